// The level's own objects: one player army, the objects the game finds by name ("Finish",
// "LevelEnd" with the coins and the staircase), and the checks and managers it finds by type.
//
//   RequiredTypes    a table by type name: a type this build does not register is not asked for
//   PlayerArmy       exactly one
//   Finish, LevelEnd active objects of those names; the coins under child 2 of "LevelEnd"
//   Staircase        child 1 of the end-level manager's parent, its colliders on the end-step layer
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/combat/player_stickman_army.h"
#include "game/level/coin_spawner.h"
#include "game/level/end_level_manager.h"
#include "game/rules/level_check.h"

namespace game::rules {

namespace {

struct RequiredType {
  const char* type;
  const char* why;
  bool triggerBox;  // its object needs a box collider set as a trigger
};

// What the game finds by type in a level, and why. By name, so that a type that is not in this
// build is not asked for: the rule starts to hold the day the type is registered.
constexpr RequiredType kRequiredTypes[] = {
    {"PlayerCheck", "the player army plays the end of the level from its trigger on", true},
    {"PrepareEndLevelCheck", "crossing its trigger lays out the end-of-level coins", true},
    {"EndLevelManager", "it counts the level's coins and the staircase's multiplier", false},
    {"SaveManager", "it saves the coins and the level reached", false},
    {"SDKManager", "it sends the level's progression events", false},
};

// The first enabled component of that type (or a derived one) on an active object, as the game's
// lookups by type find it once the level runs.
engine::Component* FindLive(const engine::StagedScene& level, const std::string& type) {
  for (auto& o : level.Objects()) {
    if (!engine::StagedScene::ActiveInHierarchy(*o)) continue;
    for (auto& c : o->Components())
      if (c->Enabled() && c->Type().IsA(type)) return c.get();
  }
  return nullptr;
}

void CheckTriggerBox(const RuleReport& report, const engine::Component& c) {
  const engine::SceneObject& o = c.Object();
  const std::string what = c.Type().name + " works by the trigger on its own object";
  auto* box = o.GetComponent<engine::BoxCollider>();
  if (!box)
    report.Object(o, "components", what + ", and " + Quoted(o) + " has no BoxCollider");
  else if (!box->isTrigger)
    report.Field(*box, "isTrigger", what + ": its BoxCollider must be set as a trigger");
}

void CheckRequiredTypes(LevelCheck& check) {
  for (const RequiredType& r : kRequiredTypes) {
    if (!engine::ComponentRegistry::Get().Find(r.type)) continue;
    engine::Component* found = FindLive(check.level, r.type);
    if (!found) {
      check.report.File(std::string("the level has no ") + r.type + " on an active object: " + r.why);
      continue;
    }
    if (r.triggerBox) CheckTriggerBox(check.report, *found);
  }
}

void CheckPlayerArmy(LevelCheck& check) {
  const auto armies = AllOf<PlayerStickmanArmy>(check.level);
  if (armies.empty()) {
    check.report.File(
        "the level has no PlayerStickmanArmy: a level is played by one player army, which the input steers and "
        "the camera, the screens and the enemies follow");
    return;
  }
  for (size_t i = 1; i < armies.size(); ++i)
    check.report.Placement(armies[i]->Object(),
                           "a second PlayerStickmanArmy (the first is " + Quoted(armies[0]->Object()) +
                               "): a level has one player army, and the game follows only the first");
}

void CheckFinish(LevelCheck& check) {
  if (!check.level.Find("Finish"))
    check.report.File("no active object named \"Finish\": the player army measures its progress along the level to it");
}

void CheckLevelEnd(LevelCheck& check) {
  const engine::SceneObject* levelEnd = check.level.Find("LevelEnd");
  if (!levelEnd) {
    check.report.File("no active object named \"LevelEnd\": the win screen counts the level's coins under its child 2");
    return;
  }
  const engine::SceneObject* coins = levelEnd->Child(2);
  if (!coins) {
    check.report.Object(*levelEnd, "children",
                        "\"LevelEnd\" has " + std::to_string(levelEnd->ChildCount()) +
                            " children: the win screen counts the level's coins under its child 2");
    return;
  }
  for (CoinSpawner* spawner : AllOf<CoinSpawner>(check.level)) {
    const engine::SceneObject* parent = spawner->coinsParent.Get();
    if (parent == coins) continue;
    const std::string where = parent ? "under " + Quoted(*parent) : "at the top of the scene";
    check.report.Field(*spawner, "coinsParent",
                       "the coins go " + where + ", but the win screen counts them under " + Quoted(*coins) +
                           " (child 2 of \"LevelEnd\")");
  }
}

void CheckStaircase(LevelCheck& check) {
  const int stepLayer = check.content.layers.IndexOf("EndLevelStepObstacle");
  for (EndLevelManager* manager : AllOf<EndLevelManager>(check.level)) {
    const engine::SceneObject* parent = manager->Object().Parent();
    const engine::SceneObject* steps = parent ? parent->Child(1) : nullptr;
    if (!steps) {
      check.report.Object(manager->Object(), "",
                          "the staircase of end steps, which EndLevelManager labels, is child 1 of its parent, and " +
                              (parent ? Quoted(*parent) + " has no child 1" : std::string("it has no parent")));
      continue;
    }
    for (engine::Collider* collider : steps->GetComponentsInChildren<engine::Collider>(true)) {
      const engine::SceneObject& o = collider->Object();
      if (o.Layer() == stepLayer) continue;
      check.report.Object(o, "layer",
                          "a collider of the end staircase on layer \"" + LayerName(check.content, o) +
                              "\": the end steps are on \"EndLevelStepObstacle\", where a stickman stays dancing "
                              "and the coin multiplier rises");
    }
  }
}

}  // namespace

void CheckLevelObjects(LevelCheck& check) {
  CheckPlayerArmy(check);
  CheckFinish(check);
  CheckLevelEnd(check);
  CheckStaircase(check);
  CheckRequiredTypes(check);
}

}  // namespace game::rules
