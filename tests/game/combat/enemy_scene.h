#pragma once
// Small scenes of a player army, enemy armies and blocks, for the tests of the enemy army and its
// behaviour states.
//
//   EnemyScene s(EnemyObject({{"combatPreference", "Basic"}}), Block("Wall", "Obstacle", {0, 0.5f, 12}));
//   auto* enemy = s.Enemy();
#include <string>
#include <vector>

#include "engine/render/skinned_mesh_renderer.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/aggresive.h"
#include "game/combat/states/basic.h"
#include "game/combat/states/defensive.h"
#include "game/combat/states/neutral.h"
#include "support/army_scene.h"

namespace enemy_test {

using testing_support::json;

// An enemy army at `position`, with its containers under names of its own (so that a player army
// and other enemies can stand in the same scene) and an object "<name>States" that carries the
// three states the scene sets. `states` adds fields by state type: {"Aggresive": {...}}. By
// default the army does not act (NONE) and has neither stickmen nor a crown.
inline json EnemyObject(const json& fields = json::object(), const json& states = json::object(),
                        const std::string& name = "Enemy", engine::Vec3 position = {0, 0, 10}) {
  json army = {{"type", "EnemyStickmanArmy"},
               {"combatPreference", "NONE"},
               {"stickmanTemplate", "templates/stickman.json"},
               {"groundParent", name + "Ground"},
               {"towerParent", name + "Tower"},
               {"crownParent", name + "Crown"},
               {"stickmenParent", name + "Stickmen"},
               {"addStickmanDuration", 0.1},
               {"basicState", name + "States"},
               {"defensiveState", name + "States"},
               {"aggresiveState", name + "States"}};
  for (auto& [k, v] : fields.items()) army[k] = v;
  json stateComponents = json::array();
  for (const char* type : {"Basic", "Defensive", "Aggresive"}) {
    json c = {{"type", type}, {"layerMask", {"Obstacle", "StepObstacle"}}};
    if (states.contains(type))
      for (auto& [k, v] : states[type].items()) c[k] = v;
    stateComponents.push_back(c);
  }
  return {{"name", name},
          {"tag", "EnemyStickmanArmy"},
          {"position", {position.x, position.y, position.z}},
          {"components",
           {army,
            {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
            {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.5}}}},
          {"children",
           {{{"name", name + "Ground"}},
            {{"name", name + "Tower"}},
            {{"name", name + "Stickmen"}},
            {{"name", name + "Crown"}},
            {{"name", name + "States"}, {"components", stateComponents}}}}};
}

// The player's army at `position`, standing until a test moves it.
inline json PlayerObject(engine::Vec3 position = {0, 0, 0}, const json& fields = json::object()) {
  json o = testing_support::ArmyObject(fields, "PlayerStickmanArmy", "Player");
  o["position"] = {position.x, position.y, position.z};
  return o;
}

// A solid box on `layer` centred at `position`.
inline json Block(const std::string& name, const std::string& layer, engine::Vec3 position,
                  engine::Vec3 size = {0.6f, 1, 0.6f}) {
  return {{"name", name},
          {"layer", layer},
          {"position", {position.x, position.y, position.z}},
          {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}

class EnemyScene {
 public:
  // The player's army at the origin, then `objects` and a finish far ahead; the scene-start build
  // runs.
  template <class... Objects>
  explicit EnemyScene(const Objects&... objects) {
    scene_.Load({PlayerObject(), json(objects)..., json{{"name", "Finish"}, {"position", {0, 0, 200}}}});
  }

  testing_support::ArmyScene& S() { return scene_; }
  game::PlayerStickmanArmy* Player() { return scene_.First<game::PlayerStickmanArmy>(); }
  game::EnemyStickmanArmy* Enemy(const std::string& name = "Enemy") {
    engine::SceneObject* o = scene_.Find(name);
    return o ? o->GetComponent<game::EnemyStickmanArmy>() : nullptr;
  }
  void Frames(int n = 1) { scene_.Frames(n); }
  void Seconds(float s) { scene_.Seconds(s); }
  void PlacePlayer(engine::Vec3 p) { Player()->Object().SetPosition(p); }

  // Log lines (info and warnings) since the start, in order.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (auto& e : scene_.Engine().log.Entries()) out.push_back(e.text);
    return out;
  }
  int CountLines(const std::string& text) {
    int n = 0;
    for (auto& l : Lines()) n += l == text ? 1 : 0;
    return n;
  }

 private:
  testing_support::ArmyScene scene_;
};

// Whether the body of every stickman of the army is drawn.
inline std::vector<bool> BodiesShown(const game::StickmanArmy& army) {
  std::vector<bool> out;
  for (const auto* list : {&army.stickmanOnGround, &army.stickmanOnTower})
    for (auto& s : *list)
      if (s)
        if (auto* body = s->GetComponentInChildren<engine::SkinnedMeshRenderer>()) out.push_back(body->Enabled());
  return out;
}

}  // namespace enemy_test
