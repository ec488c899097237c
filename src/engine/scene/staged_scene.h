#pragma once
// StagedScene: a scene file, or a template, built as the loader builds it (every object made, every
// field loaded, every reference resolved) but never brought to life: no hook runs and no scene owns
// the objects. It is for checks that look at what a file makes rather than at how it is written,
// such as the game's rules for its levels.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/object.h"

namespace engine {

class SceneBuilder;

class StagedScene {
 public:
  StagedScene() = default;
  ~StagedScene();
  StagedScene(const StagedScene&) = delete;
  StagedScene& operator=(const StagedScene&) = delete;

  // Stages the scene file `file` of `content`; `scratch` only numbers the objects. Returns false,
  // with the loader's own errors, when the loader would refuse the file (then nothing is staged).
  bool StageFile(Content& content, const std::string& file, Scene& scratch, std::vector<ContentError>& errors);
  // Stages the template `file` on its own, with a stand-in for each object it expects of the scene
  // that uses it (those are not among Objects()).
  bool StageTemplate(Content& content, const std::string& file, Scene& scratch, std::vector<ContentError>& errors);

  const std::string& File() const { return file_; }
  // Every staged object in file order, each parent before its children.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  // What Scene::Find will give once the scene lives: the first object of that name, in file order,
  // that is active together with all its ancestors.
  SceneObject* Find(std::string_view name) const;
  // A staged object is not yet told whether its ancestors are active; this asks them.
  static bool ActiveInHierarchy(const SceneObject& o);
  // The object's "/"-path from the top of the file, as content errors name objects.
  static std::string PathOf(const SceneObject& o);
  // The file that wrote the object, or, given a component and one of its fields, the file that set
  // that field (a template instance's override sets it in the file holding the instance).
  std::string FileOf(const SceneObject& o, const Component* component = nullptr, const std::string& field = "") const;
  // The file that set one of the object's own keys ("tag", "layer", "active", ...): for an instance
  // of a template whose value differs from the template's, the file that holds the instance.
  std::string FileOfKey(const SceneObject& o, const std::string& key) const;
  // The file that put the object where it stands: for an instance of a template, the file that
  // holds the instance; for any other object, the file that wrote it.
  std::string FileThatPlaced(const SceneObject& o) const;

 private:
  bool Take(SceneBuilder& builder, bool ok);
  void Clear();
  const ObjectSpec* SpecOf(const SceneObject& o) const;

  Content* content_ = nullptr;
  std::string file_;
  SceneSpec scene_;                             // the specs the objects were made from stay here...
  std::shared_ptr<const ObjectSpec> template_;  // ...or here
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<const ObjectSpec*> specs_;  // entry i made objects_[i]
};

}  // namespace engine
