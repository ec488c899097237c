#pragma once
// What the level rules share: the staged level under check, where its problems go, and small
// lookups over objects that are staged but not alive (their hierarchy, layers and components).
#include <set>
#include <string>
#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/staged_scene.h"

namespace game::rules {

// Writes problems of one staged file (a level, or a template staged on its own).
class RuleReport {
 public:
  RuleReport(const engine::StagedScene& staged, std::vector<engine::ContentError>& into)
      : staged_(staged), into_(into) {}

  // A problem of the file as a whole: something it lacks.
  void File(const std::string& message) const;
  // A problem of an object; `key` is an object key ("layer", "tag") or empty.
  void Object(const engine::SceneObject& o, const std::string& key, const std::string& message) const;
  // A problem of where an object stands (one too many, in the wrong place), in the file that put it there.
  void Placement(const engine::SceneObject& o, const std::string& message) const;
  // A problem of one field of a component, named "Type.field", in the file that set the field.
  void Field(const engine::Component& c, const std::string& field, const std::string& message) const;

  const engine::StagedScene& Staged() const { return staged_; }

 private:
  const engine::StagedScene& staged_;
  std::vector<engine::ContentError>& into_;
};

struct LevelCheck {
  engine::Content& content;
  engine::Scene& scratch;
  const engine::StagedScene& level;
  RuleReport report;
  std::vector<engine::ContentError>& problems;
  // Each stickman template is looked at once per level, however many armies spawn from it.
  std::set<std::string> stickmanTemplatesChecked = {};
};

// The parts of the rules (one file each).
void CheckLevelObjects(LevelCheck& check);
void CheckArmies(LevelCheck& check);
void CheckLooseStickmen(LevelCheck& check);
void CheckObstacles(LevelCheck& check);
// The template an army spawns its stickmen from, staged on its own.
void CheckStickmanTemplate(LevelCheck& check, const std::string& templateFile);

// --- lookups --------------------------------------------------------------------------------------

// The name of the object's layer in physics.json.
std::string LayerName(const engine::Content& content, const engine::SceneObject& o);
// "Name" in quotes with its "/"-path, for messages.
std::string Quoted(const engine::SceneObject& o);
// The last child whose own active flag is on, or nullptr.
engine::SceneObject* LastActiveChild(const engine::SceneObject& o);
engine::SceneObject* FirstActiveChild(const engine::SceneObject& o);
// Every component of type T on the staged objects, in file order (active or not: a rule about
// how a thing is built holds whether or not it starts switched on).
template <class T>
std::vector<T*> AllOf(const engine::StagedScene& staged) {
  std::vector<T*> out;
  for (auto& o : staged.Objects())
    for (T* c : o->GetComponents<T>()) out.push_back(c);
  return out;
}
// The first component of type T on `o` or below it, depth first, inactive objects included.
template <class T>
T* FirstBelow(const engine::SceneObject& o) {
  return o.GetComponentInChildren<T>(true);
}

}  // namespace game::rules
