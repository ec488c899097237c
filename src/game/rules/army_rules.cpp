// Every army of the level, the player's and each enemy's: the starting stickmen fit the ground
// slots and have a template to spawn from; the tower box is a trigger on the layer its side's
// contacts know; an enemy has the state object its preference picks, its own, and the tag the
// player army fights.
#include <map>
#include <string>

#include "engine/physics/box_collider.h"
#include "game/army/stickman_army.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/aggresive.h"
#include "game/combat/states/basic.h"
#include "game/combat/states/defensive.h"
#include "game/level/tower_collision.h"
#include "game/rules/level_check.h"

namespace game::rules {

namespace {

void CheckGroundSlots(const RuleReport& report, const StickmanArmy& army) {
  const int slots = army.groundPositionAmountInCircle * army.groundPositionCircleAmount;
  if (army.startGroundAmount <= slots) return;
  report.Field(army, "startGroundAmount",
               std::to_string(army.startGroundAmount) + " starting ground stickmen do not fit the " +
                   std::to_string(slots) + " ground slots (groundPositionAmountInCircle " +
                   std::to_string(army.groundPositionAmountInCircle) + " x groundPositionCircleAmount " +
                   std::to_string(army.groundPositionCircleAmount) + ")");
}

void CheckTemplate(LevelCheck& check, const StickmanArmy& army) {
  if (army.stickmanTemplate) {
    CheckStickmanTemplate(check, army.stickmanTemplate.path);
  } else if (army.startTowerAmount + army.startGroundAmount > 0) {
    check.report.Field(army, "stickmanTemplate",
                       "not set: the army spawns its " +
                           std::to_string(army.startTowerAmount + army.startGroundAmount) +
                           " starting stickmen from it");
  }
}

// The box the army sizes over its tower: the first TowerCollision at or below the army.
void CheckTowerBox(LevelCheck& check, const StickmanArmy& army, bool player) {
  const TowerCollision* tower = FirstBelow<TowerCollision>(army.Object());
  if (!tower) {
    check.report.Object(army.Object(), "children",
                        "no TowerCollision on the army or below it: its tower box reports what the tower runs into");
    return;
  }
  const engine::SceneObject& o = tower->Object();
  auto* box = o.GetComponent<engine::BoxCollider>();
  if (!box)
    check.report.Object(o, "components", "the TowerCollision's object has no BoxCollider: it is the tower box");
  else if (!box->isTrigger)
    check.report.Field(*box, "isTrigger", "the tower box must be a trigger: it reports, it does not push");
  const char* wanted = player ? "TowerCollider" : "EnemyTowerCollider";
  const std::string layer = LayerName(check.content, o);
  if (layer != wanted)
    check.report.Object(o, "layer",
                        std::string(player ? "the player army's" : "an enemy army's") + " tower box is on layer \"" +
                            layer + "\": the other side's tower box knows it by the layer \"" + wanted + "\"");
}

// The state field that a preference picks; nullptr for Neutral (the army makes its own) and NONE.
const char* StateFieldFor(EEnemyCombatPreferences p) {
  switch (p) {
    case EEnemyCombatPreferences::Basic:
      return "basicState";
    case EEnemyCombatPreferences::Defensive:
      return "defensiveState";
    case EEnemyCombatPreferences::Aggresive:
      return "aggresiveState";
    case EEnemyCombatPreferences::Neutral:
    case EEnemyCombatPreferences::NONE:
      break;
  }
  return nullptr;
}

class EnemyStates {
 public:
  explicit EnemyStates(const RuleReport& report) : report_(report) {}

  void Check(const EnemyStickmanArmy& army) {
    const struct {
      const char* field;
      const engine::Component* state;
    } states[] = {{"basicState", army.basicState.Get()},
                  {"defensiveState", army.defensiveState.Get()},
                  {"aggresiveState", army.aggresiveState.Get()}};
    const char* preferred = StateFieldFor(army.combatPreference);
    for (auto& s : states) {
      if (!s.state) {
        if (preferred && std::string(preferred) == s.field)
          report_.Field(
              army, s.field,
              "not set, but combatPreference " + PreferenceName(army) + " takes this state: the army would never act");
        continue;
      }
      // A state keeps the army it was entered with: two armies on one state object steer each other.
      auto [it, first] = owner_.emplace(s.state, &army);
      if (!first && it->second != &army)
        report_.Field(army, s.field,
                      "names the state object on " + Quoted(s.state->Object()) + ", which serves " +
                          Quoted(it->second->Object()) + " already: each enemy army needs states of its own");
    }
  }

 private:
  static std::string PreferenceName(const EnemyStickmanArmy& army) {
    const auto name =
        engine::EnumInfoFor<EEnemyCombatPreferences>().NameOf(static_cast<int64_t>(army.combatPreference));
    return name ? *name : "?";
  }

  const RuleReport& report_;
  std::map<const engine::Component*, const EnemyStickmanArmy*> owner_;
};

}  // namespace

void CheckArmies(LevelCheck& check) {
  for (StickmanArmy* army : AllOf<StickmanArmy>(check.level)) {
    CheckGroundSlots(check.report, *army);
    CheckTemplate(check, *army);
    CheckTowerBox(check, *army, dynamic_cast<PlayerStickmanArmy*>(army) != nullptr);
  }
  EnemyStates states(check.report);
  for (EnemyStickmanArmy* enemy : AllOf<EnemyStickmanArmy>(check.level)) {
    states.Check(*enemy);
    if (!enemy->Object().CompareTag("EnemyStickmanArmy"))
      check.report.Object(enemy->Object(), "tag",
                          "an enemy army tagged \"" + enemy->Object().Tag() +
                              "\": the player army starts a fight with what is tagged \"EnemyStickmanArmy\"");
  }
}

}  // namespace game::rules
