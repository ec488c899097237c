#pragma once
// EnemyStickmanArmy: an army that waits on the track until the player's army comes within
// activationDistance, then shows its stickmen and acts by the behaviour state its combatPreference
// names (Basic, Neutral, Defensive, Aggresive; NONE never acts). Once the player has run past it,
// or when the level is won or lost, it falls back to the neutral state and stands.
//
// The basic, defensive and aggressive states are components that the scene places on an object
// of the army (with their tuning values) and names in the fields below; the neutral state is a
// component the army adds to its own object when it is created.
#include <cstdint>

#include "game/army/stickman_army.h"
#include "game/combat/enemy_combat_preferences.h"

namespace game {

class PlayerStickmanArmy;
class BaseState;
class Neutral;
class Defensive;
class Aggresive;
class Basic;

class EnemyStickmanArmy final : public StickmanArmy {
  STICKSTACK_COMPONENT(EnemyStickmanArmy)
 public:
  EEnemyCombatPreferences combatPreference = EEnemyCombatPreferences::Basic;
  float activationDistance = 10;
  float horizontalRayInterval = 1;
  float horizontalMovementClamp = 5;
  int32_t horizontalRayAmount = 4;
  float distanceBetweenRays = 1;
  float rayLength = 1;
  float horizontalMovementMinClampX = 5;
  engine::Ref<PlayerStickmanArmy> playerStickmanArmy;
  engine::Ref<BaseState> currentState;
  engine::Ref<Neutral> neutralState;
  engine::Ref<Defensive> defensiveState;
  engine::Ref<Aggresive> aggresiveState;
  engine::Ref<Basic> basicState;
  // While false the current state is no longer updated.
  bool bCanUpdate = true;

  float HorizontalMovementMaxClampX() const { return horizontalMovementClamp; }
  float ActivationDistance() const { return activationDistance; }

  // Falls back to the neutral state and stops the army's body.
  void ResetEnemy();
  // Shows or hides the bodies of every stickman of the army; colliders, logic and crown stay.
  void ShowHideAllStickmen(bool bShow);

  // --- hooks ----------------------------------------------------------------------------------
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Runs the current state's step.
  void FixedUpdate() override;
  // A live loose stickman that touches the army joins it.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<EnemyStickmanArmy>& b);

 protected:
  void OnStart() override;

 private:
  engine::Routine ActivationDistanceCheck();
  void SetInitialState();
  void SetState(BaseState* newState);
  // The state object combatPreference names, or nullptr for NONE.
  BaseState* PreferredState() const;
  void MarkAsEnemy(engine::SceneObject& stickman) const;
};

}  // namespace game
