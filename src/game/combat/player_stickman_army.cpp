/*
 * Turns the army's position into level progress and its contacts into recruits or fights. OnStart
 * records the track's two ends once, and LateUpdate measures against them in each frame in which
 * the army can move, calling OnWin at the finish. Trigger entries are sorted by tag, and
 * bIsInCombat keeps a second enemy from starting a fight inside the first.
 */
#include "game/combat/player_stickman_army.h"

#include "engine/physics/collider.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/flow/event_manager.h"

namespace game {

// A mismatched id costs nothing; only a success uses up a place. From a count of 3, three matching
// calls succeed and the fourth is refused.
bool PlayerStickmanArmy::TakeRevivedStickman(int enemyId) {
  if (acceptEnemyStickmanCount == 0 || prevEnemyID != enemyId) return false;
  --acceptEnemyStickmanCount;
  return true;
}

void PlayerStickmanArmy::Reflect(engine::TypeBuilder<PlayerStickmanArmy>& b) {
  b.Inherit<StickmanArmy>()
      .REFLECT_STATE(startPosition)
      .REFLECT_STATE(endPosititon)
      .REFLECT_STATE(distanceToTravel)
      .REFLECT_STATE(bIsInCombat)
      .REFLECT_FIELD(sendToBattleDelay)
      .REFLECT_FIELD(sendToBattleDuration)
      .REFLECT_FIELD(sendToAttackTowerDelay)
      .REFLECT_FIELD(sendToAttackTowerDuration)
      .REFLECT_FIELD(combatDistanceOffset)
      .REFLECT_FIELD(combatEndDistanceMulti)
      .REFLECT_STATE(currentEnemyStickmanCount)
      .REFLECT_FIELD(crownScaleAmount)
      .REFLECT_FIELD(crownScaleDuration)
      .REFLECT_FIELD(crownMovementDuration)
      .REFLECT_FIELD(crownRotationAmount)
      .REFLECT_FIELD(crownToCointAmount)
      .Range(0, 1000)
      .REFLECT_STATE(crownParticleParent)
      .REFLECT_STATE(currentEnemy)
      .REFLECT_STATE(prevEnemyID)
      .REFLECT_STATE(acceptEnemyStickmanCount)
      .REFLECT_STATE(bAcceptEnemyStickman);
}

void PlayerStickmanArmy::OnStart() {
  // Read before the base start, which may change the answer. A repeated start must not move
  // startPosition, or progress would be measured from the wrong place.
  const bool first = !IsBuilt();
  StickmanArmy::OnStart();
  if (!first) return;
  startPosition = Object().Position();
  if (engine::SceneObject* finish = GetScene().Find("Finish")) {
    endPosititon = finish->Position();
  } else {
    // Without a finish the level cannot be won by distance; the progress is then not reported.
    engine::GetLog().Warning("PlayerStickmanArmy: the scene has no object named \"Finish\"");
    // Equal ends make distanceToTravel 0, which CalculateDistancePercent tests before dividing.
    endPosititon = startPosition;
  }
  distanceToTravel = endPosititon.z - startPosition.z;
  for (const ObjectList* list : {&stickmanOnGround, &stickmanOnTower})
    for (auto& s : *list)
      if (s) s->SetTag("PlayerStickman");
  // The effect is found by position as the army's last child, so the order of the children matters
  // here.
  const int children = Object().ChildCount();
  crownParticleParent = children > 0 ? Object().Child(children - 1) : nullptr;
}

void PlayerStickmanArmy::LateUpdate() {
  MoveArmy();
  // Read once: the finish stops the army inside the progress check, and the tower still wobbles in
  // that frame.
  if (!bCanMove) return;
  CalculateDistancePercent();
  if (bAllowWobble) WobbleTower();
}

void PlayerStickmanArmy::CalculateDistancePercent() {
  if (distanceToTravel == 0) return;
  // A start at z 2 and a finish at z 102 give 0.5 at z 52. The value is not clamped, so the last
  // report can exceed 1; it goes out before the win begins.
  const float p = (Object().Position().z - startPosition.z) / distanceToTravel;
  NotifyUI(p);
  if (p >= 1) OnWin();
}

void PlayerStickmanArmy::NotifyUI(float p) { EventManager::NotifyUIEvent(p); }

void PlayerStickmanArmy::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Object();
  // Unlike an enemy army, the player's takes a loose stickman whatever state it is in.
  if (o.CompareTag("Stickman")) {
    AddStickmanToArmyViaCollison(o);
  } else if (o.CompareTag("EnemyStickmanArmy") && !bIsInCombat) {
    InitializeCombat(o);
  }
}

}  // namespace game
