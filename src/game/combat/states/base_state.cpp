// BaseState: entering and leaving a state, the rays, the stacking orders and the shared steps of
// the states that move (the passing test and the sideways step).
#include "game/combat/states/base_state.h"

#include <algorithm>

#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/steering.h"

namespace game {

void BaseState::Reflect(engine::TypeBuilder<BaseState>& b) {
  // The army calls Update in its physics step; the scene must not call it once more per frame.
  b.DrivenByOwner()
      .REFLECT_STATE(enemyStickmanArmy)
      .REFLECT_STATE(playerStickmanArmy)
      .REFLECT_STATE(bCanMove)
      .REFLECT_FIELD(horizontalMovementSpeed)
      .REFLECT_FIELD(layerMask)
      .REFLECT_STATE(horizontalMovementAxises)
      .REFLECT_STATE(bIsActiveState)
      .REFLECT_FIELD(bFormedTower)
      .REFLECT_STATE(hClamp);
}

// --- entering and leaving -------------------------------------------------------------------------

void BaseState::Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) {
  // The shared steps and rays look both armies up through these references on each call, so
  // setting them here is what switches those steps on.
  enemyStickmanArmy = enemy;
  playerStickmanArmy = player;
  bIsActiveState = true;
  // The first pass of a moving state's safe-check does not clear the directions itself. Left over
  // from an earlier run, they would steer the army towards lanes that nobody has checked this
  // time.
  horizontalMovementAxises.clear();
  // Copied once at entry: a state that steers by hClamp does not see a later change to the army's
  // clamp, while Basic reads the army's own field in every step.
  hClamp = enemy ? enemy->horizontalMovementClamp : 0.0f;
}

// Emptying the references makes the rays, transfers and moves return early, so a state may exit in
// the middle of its own Update and still run the lines after it. The lane directions stay until
// the next Enter clears them.
void BaseState::Exit() {
  enemyStickmanArmy = nullptr;
  playerStickmanArmy = nullptr;
  bIsActiveState = false;
}

void BaseState::Update() {
  MovementHorizontal();
  MovementVertical();
}

bool BaseState::HasArmies() const { return enemyStickmanArmy && playerStickmanArmy; }

// --- stacking orders --------------------------------------------------------------------------------

void BaseState::AddToTower() {
  // The army runs the transfer, so that its own end stops it.
  if (EnemyStickmanArmy* army = enemyStickmanArmy.Get())
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
}

void BaseState::AddToGround() {
  if (EnemyStickmanArmy* army = enemyStickmanArmy.Get())
    army->StartRoutine(army->AddStickmanFromTowerToGroundReverseRoutineLooped());
}

engine::Routine BaseState::HorizontalSafeCheck(float /*interval*/, int32_t /*rayAmount*/,
                                               float /*distanceBetweenRays*/) {
  // The co_return makes this body a coroutine, so the army gets a routine it can run like the
  // others, which ends on its first step.
  co_return;
}

// --- rays -------------------------------------------------------------------------------------------

bool BaseState::CastRay(const engine::Vec3& rayOrigin) {
  // Cleared before the early return, so that after a miss or without an army HitIsObstacle finds
  // no collider and cannot answer from an older ray.
  hitInfo = {};
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  if (!army) return false;
  return engine::Physics::Raycast(rayOrigin, engine::kForward, army->rayLength, layerMask.value, hitInfo);
}

bool BaseState::CastRayForward() {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  // False also means "no army" or "not active", so a caller that acts on a clear way must check
  // the army itself.
  if (!army || !bIsActiveState) return false;
  return CastRay(army->Object().Position() + engine::kUp * (army->stickmanHeight * 0.5f));
}

void BaseState::CastRaysHorizontal(int32_t rayAmount, float distanceBetweenRays) {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  if (!army || !bIsActiveState) return;
  const engine::Vec3 p = army->Object().Position();
  for (float laneX : steering::FanLanes(rayAmount, distanceBetweenRays)) {
    const engine::Vec3 origin{laneX, p.y + army->stickmanHeight * 0.5f, p.z};
    if (!CastRay(origin)) horizontalMovementAxises.insert(steering::LaneDirection(origin.x, p.x));
  }
}

BaseState::TowerTop BaseState::CastTowerTopRay() {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  if (!army) return TowerTop::NotCast;
  const int top = army->GetTowerListCount() - 1;
  // A tower of one gives top = 0 and is left to the forward ray; a tower of two gives slot 1. The
  // upper check keeps the index valid when the tower counts more stickmen than there are slots.
  if (top < 1 || top >= static_cast<int>(army->towerPositions.size())) return TowerTop::NotCast;
  const engine::SceneObject* slot = army->towerPositions[static_cast<size_t>(top)].Get();
  if (!slot) return TowerTop::NotCast;
  if (!CastRay(slot->Position() + engine::kUp * (army->stickmanHeight * 0.5f))) return TowerTop::Clear;
  return HitIsObstacle() ? TowerTop::Obstacle : TowerTop::OtherHit;
}

bool BaseState::HitIsObstacle() const {
  if (!hitInfo.collider) return false;
  // The ray's mask may take in other layers too, so a hit alone does not mean an obstacle.
  return hitInfo.collider->Object().Layer() == engine::Physics::NameToLayer("Obstacle");
}

float BaseState::FreeLaneDirection() const {
  // The set is sorted in ascending order, so {-1, +1} gives -1.
  return horizontalMovementAxises.empty() ? 0.0f : *horizontalMovementAxises.begin();
}

// --- the steps of the states that move ----------------------------------------------------------------

bool BaseState::ResetIfPlayerHasPassed() {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  PlayerStickmanArmy* player = playerStickmanArmy.Get();
  if (!army || !player) return false;
  if (!steering::PlayerHasPassed(player->Object().Position(), army->Object().Position(), army->activationDistance))
    return false;
  army->ShowHideAllStickmen(false);
  army->bCanUpdate = false;
  // When this returns, the state has exited and its references are empty; callers must look the
  // army up again before using it.
  army->ResetEnemy();
  return true;
}

// At speed 2 and a step of 0.02 s, direction -1 moves the army by 0.04. The clamp also runs for
// direction 0, so an army outside the bound is set back to its edge.
void BaseState::SidewaysStep(float direction, float bound) {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  if (!army) return;
  engine::SceneObject& o = army->Object();
  o.Translate(o.Right() * (direction * horizontalMovementSpeed * engine::DeltaTime()));
  engine::Vec3 p = o.Position();
  // Not std::clamp: a bound below zero must not be undefined behaviour.
  p.x = std::min(std::max(p.x, -bound), bound);
  o.SetPosition(p);
}

void BaseState::BeginDodgingPass(std::set<float>& axises, int32_t& safetyCheckCounter, bool& bIsObstacleAhead) {
  axises.clear();
  // Counted down before the new hold is set, or a fresh 2 would lose a pass at once. An obstacle
  // seen in pass 1 sets 2 in pass 2, which falls to 1 in pass 3 and to 0 in pass 4, where moves
  // resume. An obstacle seen in every pass keeps renewing the hold.
  if (safetyCheckCounter > 0) --safetyCheckCounter;
  if (bIsObstacleAhead) {
    bIsObstacleAhead = false;
    safetyCheckCounter = 2;
  }
}

}  // namespace game
