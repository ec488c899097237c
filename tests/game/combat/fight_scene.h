#pragma once
// Small scenes of the player army "Player" and enemy armies, for the tests of the fight, the
// crowns and the end of the level. The armies stand where they are placed unless a test starts
// them, so a fight starts in the first physics step when their spheres overlap, and the
// stickmen stand where a test puts them.
//
//   FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 3}}),
//                 Enemy({{"startGroundAmount", 2}}, {0, 0, 3})});
//   f.UntilLogged("Combat Started!");
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemy_scene.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/level/end_level_manager.h"
#include "support/army_scene.h"

namespace fight_test {

using testing_support::json;

// The player army at `position`, with its crown and its crown effect (its last child), its crown
// holder scaled `crownHolderScale`.
inline json Player(const json& fields = json::object(), engine::Vec3 position = {0, 0, 0}, float crownHolderScale = 1) {
  json o = enemy_test::PlayerObject(position, fields);
  for (auto& child : o["children"])
    if (child["name"] == "Crown") child["scale"] = {crownHolderScale, crownHolderScale, crownHolderScale};
  return o;
}

// An enemy army named `name` that never acts on its own (NONE), with its crown.
inline json Enemy(const json& fields, engine::Vec3 position, const std::string& name = "Enemy") {
  json f = {{"crownTemplate", "templates/crown.json"}};
  for (auto& [k, v] : fields.items()) f[k] = v;
  return enemy_test::EnemyObject(f, json::object(), name, position);
}

// The level's coins: an end-level manager under "LevelEnd", with an empty staircase.
inline json LevelCoins() {
  return {{"name", "LevelEnd"},
          {"children",
           {{{"name", "EndLevelManager"}, {"components", {{{"type", "EndLevelManager"}}}}}, {{"name", "Steps"}}}}};
}

inline json Finish(float z) { return {{"name", "Finish"}, {"position", {0, 0, z}}}; }

class FightScene {
 public:
  // Loads the objects (a finish far ahead unless one is given) and runs the scene-start build.
  explicit FightScene(std::vector<json> objects) {
    bool hasFinish = false;
    for (auto& o : objects) hasFinish = hasFinish || (o.contains("name") && o["name"] == "Finish");
    if (!hasFinish) objects.push_back(Finish(500));
    s.Load(objects);
  }

  testing_support::ArmyScene s;

  game::PlayerStickmanArmy* Player() { return s.First<game::PlayerStickmanArmy>(); }
  game::EnemyStickmanArmy* Enemy(const std::string& name = "Enemy") {
    engine::SceneObject* o = s.Find(name);
    return o ? o->GetComponent<game::EnemyStickmanArmy>() : nullptr;
  }
  double Now() { return s.Engine().time.time; }
  long Frame() { return s.Engine().time.frameCount; }

  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : s.Engine().log.Entries()) n += e.text == text;
    return n;
  }
  // Runs frames until `done` holds (true) or `seconds` have passed (false).
  bool Until(const std::function<bool()>& done, float seconds = 10) {
    const double end = Now() + seconds;
    while (!done()) {
      if (Now() >= end) return false;
      s.Frames(1);
    }
    return true;
  }
  bool UntilLogged(const std::string& text, float seconds = 10) {
    return Until([&] { return Logged(text) > 0; }, seconds);
  }
};

// The Stickman on an entry of one of the army's lists, or nullptr.
inline game::Stickman* On(const game::StickmanArmy::ObjectList& list, size_t i) {
  return testing_support::StickmanOn(list, i);
}

// Every stickman of an army's list, in entry order.
inline std::vector<game::Stickman*> Listed(const game::StickmanArmy::ObjectList& list) {
  std::vector<game::Stickman*> out;
  for (size_t i = 0; i < list.size(); ++i)
    if (game::Stickman* st = On(list, i)) out.push_back(st);
  return out;
}

}  // namespace fight_test
