#pragma once
// SceneBuilder: turns specs into detached objects, then sets their fields once every object
// exists, so that references can point anywhere in the tree. Nothing lives until the caller
// hands the staged objects to a scene (Scene::Adopt); a builder dropped before that creates
// nothing. Used by Content, and by StagedScene for checks that look at what a file makes.
//
// A reference names an object by name or "/"-path. It is looked up in the template instance
// that holds the field first (every object of a group instance), then among all staged objects
// in file order, then in the live scene; when a template is checked alone, the objects it
// expects of its user stand in last.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/object.h"

namespace engine {

// What a build is for; it decides what a failed reference says.
struct BuildPurpose {
  std::string sceneFile;       // a scene: an error in a template's field names the scene too
  bool templateAlone = false;  // a template by itself: its expected objects stand in
};

class SceneBuilder {
 public:
  SceneBuilder(Content& content, Scene& scene, std::vector<ContentError>& errors, BuildPurpose purpose = {});

  // Stages `spec` (an object, or each member of a group) under `parent`; the objects it places
  // at that level are appended to `placed`.
  void Stage(const ObjectSpec& spec, SceneObject* parent, std::vector<SceneObject*>* placed = nullptr);
  // Stands in for the objects `templateSpec` expects of the scene that uses it, each with a
  // component of every type it must carry; found after the template's own objects.
  void StageStandIns(const ObjectSpec& templateSpec);
  // Loads every field of every staged component; errors go to the builder's list.
  void LoadFields();

  std::vector<std::unique_ptr<SceneObject>>& Staged() { return staged_; }
  // The spec each staged object was made from: entry i made Staged()[i].
  const std::vector<const ObjectSpec*>& StagedSpecs() const { return stagedSpecs_; }

 private:
  // The objects of one template instance (one root, or the members of a group): references of
  // its fields look here first.
  struct Instance {
    std::vector<SceneObject*> roots;
  };
  struct Pending {
    Component* component;
    const ComponentSpec* cs;
    const ObjectSpec* spec;
    std::string path;
    const Instance* instance;
  };

  void StageIn(const ObjectSpec& spec, SceneObject* parent, Instance* instance, const std::string& parentPath,
               std::vector<SceneObject*>* placed);
  SceneObject* Find(const Instance* instance, const std::string& name) const;
  // Said after a field's error when a reference in it named no object.
  std::string MissHint(const std::string& fieldFile) const;

  Content& content_;
  Scene& scene_;
  std::vector<ContentError>& errors_;
  BuildPurpose purpose_;
  std::vector<std::unique_ptr<SceneObject>> staged_;
  std::vector<const ObjectSpec*> stagedSpecs_;
  std::vector<std::unique_ptr<SceneObject>> standIns_;
  std::deque<Instance> instances_;  // a deque: Pending keeps pointers into it
  std::vector<Pending> pending_;
};

}  // namespace engine
