#pragma once
// Content: the build list, scene and template files, physics layer names.
//
// A scene file:     {"objects": [OBJECT, ...]}           (the scene's name is the file's stem)
// An OBJECT:        {"name": "Army", "tag": "Untagged", "layer": "Default", "active": true,
//                    "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//                    "components": [{"type": "Rigidbody", "isKinematic": true}, ...],
//                                  (any component also takes "enabled": false)
//                    "children": [OBJECT, ...]}
// A template file:  one OBJECT, or a group of objects {"objects": [OBJECT, ...]} (a level's
//                   managers and camera rig), either with
//                   "expects": [{"name": "PlayerStickmanArmy", "components": ["PlayerStickmanArmy"]}]:
//                   the objects of the scene that uses the template which its fields name.
// A template instance inside a scene or template:
//                   {"template": "templates/army.json", "name": ..., "position": ..., (any OBJECT
//                    key but components overrides the template's root)
//                    "overrides": [{"object": "Body/Head", "component": "Rigidbody",
//                                   "fields": {...}, "add": false}],
//                    "children": [OBJECT, ...] (appended)}
//                   An instance of a group places the group's objects where it stands and takes
//                   only "template" and "overrides" (whose "object" starts with one of them).
// Field values name other objects by name or "/"-path (searched in the enclosing template
// instance first, then in the whole scene) and templates by their path in the content folder.
//
// The work is split by job: content_files.cpp (build list, layers, reading files),
// content_parse.cpp (JSON to specs), scene_builder.cpp (specs to objects), content_check.cpp
// (--check).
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
  bool operator==(const ContentError&) const = default;
};

// What a content file may be: no larger than this, and nested (arrays and objects) no deeper;
// the deepest shipped file is 16 deep, and a hierarchy of the 64 levels of children that a file
// may hold takes about 130.
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
inline constexpr int kMaxJsonDepth = 256;
// The numbers of an object's position, rotation (degrees) and scale: beyond this a float has lost
// the precision the game needs (steps of 1/128 unit at 100,000), and the physics' squared lengths
// come near overflow.
inline constexpr float kMaxTransformValue = 100000;
// How deep objects stand below the top of a scene or template, template instances' own
// hierarchies included.
inline constexpr int kMaxHierarchyDepth = 64;
// What one scene or template file may make: its JSON's values and the characters of its strings
// and keys, with those of every template instance it copies (instances of instances multiply, so
// that a small file could otherwise ask for more than the memory holds). The largest shipped
// level comes to about 67,000, a scene at the limit (some 6,000 stickmen) builds in under 2 s.
inline constexpr size_t kMaxContentSize = 10000000;

// Parses JSON text of a content file. Besides what is not JSON, it refuses values nested deeper
// than kMaxJsonDepth and numbers beyond a double, naming the line ("line 3: ..."). Returns false
// with `error` set.
bool ParseContentJson(const std::string& text, nlohmann::json& out, std::string& error);
// Reads and parses the file at `path` (cannot open, larger than kMaxContentFileBytes, or refused
// by ParseContentJson: false with `error` set).
bool ReadContentFile(const std::string& path, nlohmann::json& out, std::string& error);

struct ComponentSpec {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  // Fields set by a template instance's override: the file that wrote them (for errors; the
  // others come from the object's own file).
  std::map<std::string, std::string> overriddenIn = {};
};

// An object that a template's fields name but that the scene using the template provides.
struct ExpectedObject {
  std::string name;                     // a name or "/"-path
  std::vector<std::string> components;  // component types it must carry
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
  std::string file;           // the file that wrote this object (for errors)
  bool instanceRoot = false;  // the root of a template instance: references look inside first
  // A group template: no object of its own; its children stand where the group stands.
  bool group = false;
  // On a template's root: what it expects of the scene that uses it, its nested instances' too.
  std::vector<ExpectedObject> expects = {};
  // On a template's root: its size (see kMaxContentSize), which each instance copies, and how
  // deep its objects stand below the root.
  size_t size = 0;
  int height = 0;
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
  // The build index of the scene file `file` (a content path, or one from the working
  // directory), -1 when the build list does not hold that file.
  int BuildIndexOfFile(const std::string& file) const;
  // The name content gives a file named from the working directory: its path in the content
  // folder when it lies inside, else its absolute path.
  std::string PathOf(const std::string& fileFromWorkingDir) const;

  bool ParseScene(const std::string& file, SceneSpec& out, std::vector<ContentError>& errors);
  std::shared_ptr<const ObjectSpec> LoadTemplate(const std::string& file, std::vector<ContentError>& errors);
  // Forgets every template read so far, and the animator controllers, clips and materials, so that
  // the next load reads their files again (a level reloaded while it is being designed). What a
  // live scene already holds stays as it is.
  void DropCaches();

  // Stages every object of `spec`, checks every field and reference, and only then brings the
  // objects to life in `scene`. On any error nothing is created.
  // `beforeAdopt` runs after the checks, just before the first hook (the engine tears the old
  // scene down there).
  bool BuildScene(const SceneSpec& spec, Scene& scene, std::vector<ContentError>& errors,
                  const std::function<void()>& beforeAdopt = {});
  // Creates an instance of a one-object template in a live scene.
  SceneObject* Instantiate(const ObjectSpec& spec, Scene& scene, const Vec3& position, const Quat& rotation,
                           SceneObject* parent, std::vector<ContentError>& errors);

  // Loads every scene of the build list, and `moreScenes`, with every template they use, and
  // every template under templates/ on its own, without running anything; returns every error
  // found, each once. A template's references to the objects it expects of its user are checked
  // in each scene that uses it; on its own, everything else about it is.
  std::vector<ContentError> CheckAll(Scene& scratch, const std::vector<std::string>& moreScenes = {});

  LayerTable layers;

 private:
  struct BuildEntry {
    std::string name;
    std::string file;
  };
  std::string Resolve(const std::string& file) const;
  bool ReadJson(const std::string& file, nlohmann::json& out, std::vector<ContentError>& errors) const;
  void CheckScene(const std::string& file, Scene& scratch, std::vector<ContentError>& errors);
  void CheckTemplateAlone(const std::string& file, Scene& scratch, std::vector<ContentError>& errors);

  std::string dir_;
  std::vector<BuildEntry> scenes_;
  std::map<std::string, std::shared_ptr<const ObjectSpec>> templates_;
  std::vector<std::string> loadingTemplates_;  // to refuse a template that includes itself
};

}  // namespace engine
