// EnemyStickmanArmy: its start-up, the activation by distance, the switching of its behaviour
// states, the visibility of its stickmen and the recruits it takes.
#include "game/combat/enemy_stickman_army.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_query.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/aggresive.h"
#include "game/combat/states/basic.h"
#include "game/combat/states/defensive.h"
#include "game/combat/states/neutral.h"
#include "game/flow/event_manager.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
constexpr const char* kEnemyStickman = "EnemyStickman";
// More rays than this per pass would cost a frame without finding a better lane.
constexpr int kMaxRays = 64;
}  // namespace

void EnemyStickmanArmy::Reflect(engine::TypeBuilder<EnemyStickmanArmy>& b) {
  b.Inherit<StickmanArmy>()
      .REFLECT_FIELD(combatPreference)
      .REFLECT_FIELD(activationDistance)
      .REFLECT_FIELD(horizontalRayInterval)
      .REFLECT_FIELD(horizontalMovementClamp)
      .Range(0, 1e4)
      .REFLECT_FIELD(horizontalRayAmount)
      .Range(0, kMaxRays)
      .REFLECT_FIELD(distanceBetweenRays)
      .REFLECT_FIELD(rayLength)
      .REFLECT_STATE(horizontalMovementMinClampX)
      .REFLECT_STATE(playerStickmanArmy)
      .REFLECT_STATE(currentState)
      .REFLECT_STATE(neutralState)
      .REFLECT_FIELD(defensiveState)
      .REFLECT_FIELD(aggresiveState)
      .REFLECT_FIELD(basicState)
      .REFLECT_STATE(bCanUpdate)
      .REFLECT_METHOD(ResetEnemy);
}

// --- creation and subscriptions -----------------------------------------------------------------------

void EnemyStickmanArmy::Awake() {
  // The state to fall back to has no tuning of its own, so the army makes it rather than the scene.
  neutralState = Object().AddComponent<Neutral>();
}

void EnemyStickmanArmy::OnEnable() {
  StickmanArmy::OnEnable();
  EventManager::OnWin.Subscribe(this, &EnemyStickmanArmy::ResetEnemy);
  EventManager::OnLose.Subscribe(this, &EnemyStickmanArmy::ResetEnemy);
}

void EnemyStickmanArmy::OnDisable() {
  StickmanArmy::OnDisable();
  EventManager::OnWin.Unsubscribe(this, &EnemyStickmanArmy::ResetEnemy);
  EventManager::OnLose.Unsubscribe(this, &EnemyStickmanArmy::ResetEnemy);
}

// --- start-up and activation ---------------------------------------------------------------------------

void EnemyStickmanArmy::OnStart() {
  const bool first = !IsBuilt();
  StickmanArmy::OnStart();
  if (!first) return;
  playerStickmanArmy = GetScene().FindFirst<PlayerStickmanArmy>();
  for (const ObjectList* list : {&stickmanOnGround, &stickmanOnTower})
    for (const auto& s : *list)
      if (s) MarkAsEnemy(*s);
  horizontalMovementMinClampX = -horizontalMovementClamp;
  // Said now, at the level's start, rather than silently when the player comes near.
  if (!playerStickmanArmy)
    engine::GetLog().Warning("EnemyStickmanArmy on \"" + Object().Name() +
                             "\": the scene has no PlayerStickmanArmy; the enemy never activates");
  if (combatPreference != EEnemyCombatPreferences::NONE && !PreferredState()) {
    const std::string field = combatPreference == EEnemyCombatPreferences::Basic       ? "basicState"
                              : combatPreference == EEnemyCombatPreferences::Defensive ? "defensiveState"
                              : combatPreference == EEnemyCombatPreferences::Aggresive ? "aggresiveState"
                                                                                       : "neutralState";
    engine::GetLog().Warning(
        "EnemyStickmanArmy on \"" + Object().Name() + "\": combatPreference " +
        *engine::EnumInfoFor<EEnemyCombatPreferences>().NameOf(static_cast<int64_t>(combatPreference)) + " needs " +
        field + ", which is not set; the enemy will not act");
  }
  StartRoutine(ActivationDistanceCheck());
}

void EnemyStickmanArmy::MarkAsEnemy(engine::SceneObject& stickman) const {
  stickman.SetLayer(engine::Physics::NameToLayer(kEnemyStickman));
  stickman.SetTag(kEnemyStickman);
}

engine::Routine EnemyStickmanArmy::ActivationDistanceCheck() {
  while (true) {
    if (PlayerStickmanArmy* player = playerStickmanArmy.Get()) {
      // Equal counts as near.
      if (!(glm::length(Object().Position() - player->Object().Position()) > activationDistance)) break;
    }
    co_await engine::EndOfFrame{};
  }
  ShowHideAllStickmen(true);
  SetInitialState();
}

// --- states ----------------------------------------------------------------------------------------------

BaseState* EnemyStickmanArmy::PreferredState() const {
  switch (combatPreference) {
    case EEnemyCombatPreferences::Basic:
      return basicState.Get();
    case EEnemyCombatPreferences::Neutral:
      return neutralState.Get();
    case EEnemyCombatPreferences::Defensive:
      return defensiveState.Get();
    case EEnemyCombatPreferences::Aggresive:
      return aggresiveState.Get();
    case EEnemyCombatPreferences::NONE:
      break;
  }
  return nullptr;
}

void EnemyStickmanArmy::SetInitialState() {
  // NONE, or a state the scene did not give (warned of at the start): the army never acts.
  if (BaseState* state = PreferredState()) SetState(state);
}

void EnemyStickmanArmy::SetState(BaseState* newState) {
  if (!newState) return;
  if (BaseState* old = currentState.Get()) old->Exit();
  currentState = newState;
  newState->Enter(this, playerStickmanArmy.Get());
  // The routine of the state that was left is not stopped: without an army it finds nothing.
  StartRoutine(newState->HorizontalSafeCheck(horizontalRayInterval, horizontalRayAmount, distanceBetweenRays));
}

void EnemyStickmanArmy::FixedUpdate() {
  if (bCanUpdate)
    if (BaseState* state = currentState.Get()) state->Update();
}

void EnemyStickmanArmy::ResetEnemy() {
  SetState(neutralState.Get());
  if (rb) rb->SetVelocity({0, 0, 0});
}

// --- visibility and recruits ---------------------------------------------------------------------------------

void EnemyStickmanArmy::ShowHideAllStickmen(bool bShow) {
  for (const ObjectList* list : {&stickmanOnGround, &stickmanOnTower})
    for (const auto& s : *list)
      if (s)
        if (auto* body = s->GetComponentInChildren<engine::SkinnedMeshRenderer>()) body->SetEnabled(bShow);
}

void EnemyStickmanArmy::OnTriggerEnter(engine::Collider& other) {
  StickmanArmy::OnTriggerEnter(other);
  engine::SceneObject& o = other.Object();
  if (!o.CompareTag("Stickman")) return;
  Stickman* s = o.GetComponent<Stickman>();
  if (!s || s->bIsDead) return;
  AddStickmanToArmyViaCollison(o);
  // A recruit takes its army's tag when it joins; an enemy's stickmen also sit on their own layer,
  // which the tower colliders and the rays tell them apart by.
  if (o.CompareTag(kEnemyStickman)) MarkAsEnemy(o);
}

}  // namespace game
