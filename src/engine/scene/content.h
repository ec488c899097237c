#pragma once
// Content: the build list, scene and template files, physics layer names.
//
// A scene file:     {"objects": [OBJECT, ...]}           (the scene's name is the file's stem)
// An OBJECT:        {"name": "Army", "tag": "Untagged", "layer": "Default", "active": true,
//                    "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//                    "components": [{"type": "Rigidbody", "isKinematic": true}, ...],
//                                  (any component also takes "enabled": false)
//                    "children": [OBJECT, ...]}
// A template file:  one OBJECT.
// A template instance inside a scene or template:
//                   {"template": "templates/army.json", "name": ..., "position": ..., (any OBJECT
//                    key but components overrides the template's root)
//                    "overrides": [{"object": "Body/Head", "component": "Rigidbody",
//                                   "fields": {...}, "add": false}],
//                    "children": [OBJECT, ...] (appended)}
// Field values name other objects by name or "/"-path (searched in the enclosing template
// instance first, then in the whole scene) and templates by their path in the content folder.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Scene;
class SceneObject;

struct ContentError {
  std::string file;
  std::string object;  // "/"-path of the object, empty for file-level errors
  std::string field;   // "Component.field" or an object key, empty when none applies
  std::string message;
  std::string ToString() const;
};

struct ComponentSpec {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  // Fields set by a template instance's override: the file that wrote them (for errors; the
  // others come from the object's own file).
  std::map<std::string, std::string> overriddenIn = {};
};

struct ObjectSpec {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
  std::string file;             // the file that wrote this object (for errors)
  bool instanceRoot = false;    // the root of a template instance: references look inside first
};

struct SceneSpec {
  std::string name;
  std::string file;
  std::vector<ObjectSpec> objects;
};

// 32 named physics layers and which pairs collide.
struct LayerTable {
  std::string names[32];
  uint32_t masks[32];
  LayerTable();
  int IndexOf(const std::string& name) const;  // -1 when unknown
  bool Collides(int a, int b) const { return (masks[a] >> b) & 1u; }
  uint32_t MaskOf(int layer) const { return masks[layer]; }
};

class Content {
 public:
  // Reads build.json and physics.json of `dir`. Returns false with `errors` filled when either is
  // missing or broken.
  bool Open(const std::string& dir, std::vector<ContentError>& errors);
  const std::string& Dir() const { return dir_; }

  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& SceneName(int buildIndex) const { return scenes_.at(static_cast<size_t>(buildIndex)).name; }
  const std::string& SceneFile(int buildIndex) const { return scenes_.at(static_cast<size_t>(buildIndex)).file; }
  int BuildIndexOf(const std::string& sceneName) const;  // -1 when not in the build

  bool ParseScene(const std::string& file, SceneSpec& out, std::vector<ContentError>& errors);
  std::shared_ptr<const ObjectSpec> LoadTemplate(const std::string& file, std::vector<ContentError>& errors);

  // Stages every object of `spec`, checks every field and reference, and only then brings the
  // objects to life in `scene`. On any error nothing is created.
  // `beforeAdopt` runs after the checks, just before the first hook (the engine tears the old
  // scene down there).
  bool BuildScene(const SceneSpec& spec, Scene& scene, std::vector<ContentError>& errors,
                  const std::function<void()>& beforeAdopt = {});
  // Creates an instance of a template in a live scene.
  SceneObject* Instantiate(const ObjectSpec& spec, Scene& scene, const Vec3& position, const Quat& rotation,
                           SceneObject* parent, std::vector<ContentError>& errors);

  // Loads every scene of the build list and every template under templates/ without running
  // anything; returns every error found.
  std::vector<ContentError> CheckAll(Scene& scratch);

  LayerTable layers;

 private:
  struct BuildEntry {
    std::string name;
    std::string file;
  };
  std::string Resolve(const std::string& file) const;
  bool ReadJson(const std::string& file, nlohmann::json& out, std::vector<ContentError>& errors) const;
  bool ParseObject(const nlohmann::json& j, const std::string& file, const std::string& path, ObjectSpec& out,
                   std::vector<ContentError>& errors, int depth);

  std::string dir_;
  std::vector<BuildEntry> scenes_;
  std::map<std::string, std::shared_ptr<const ObjectSpec>> templates_;
  std::vector<std::string> loadingTemplates_;  // to refuse a template that includes itself
};

}  // namespace engine
