/*
 * Splits the defence between two rhythms that share fields. Update measures the distance to the
 * player, starts the run once and moves the army, while the safe-check routine casts the rays and
 * leaves its findings in the lane directions, the obstacle flag and the pass counter.
 * MovementHorizontal reads the directions and the counter in the next physics steps, so steering
 * can lag behind the rays by up to one interval.
 */
#include "game/combat/states/defensive.h"

#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/steering.h"

namespace game {

void Defensive::Reflect(engine::TypeBuilder<Defensive>& b) {
  b.Inherit<BaseState>()
      .REFLECT_FIELD(defenceDistance)
      .REFLECT_STATE(bIsObstacleAhead)
      .REFLECT_STATE(safetyCheckCounter)
      .REFLECT_STATE(axis);
}

void Defensive::Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) {
  BaseState::Enter(enemy, player);
  engine::GetLog().Info("Defensive State Started");
}

void Defensive::Update() {
  if (HasArmies()) {
    EnemyStickmanArmy* army = enemyStickmanArmy.Get();
    const float distance = glm::length(playerStickmanArmy->Object().Position() - army->Object().Position());
    // The bCanMove test lets the engagement happen once, not in every step the player stays near.
    if (distance <= defenceDistance && !bCanMove) {
      // Engaged: the defence runs as a tower.
      bCanMove = true;
      AddToTower();
      bFormedTower = true;
      army->StartMoving();
    }
    // A reset empties the army references, so both moves below return without doing anything.
    ResetIfPlayerHasPassed();
  }
  MovementHorizontal();
  MovementVertical();
}

void Defensive::MovementHorizontal() {
  if (!HasArmies() || !bCanMove) return;
  if (safetyCheckCounter <= 0) {
    // A free lane, when the fan found one, overrides the wish to get away. With the enemy at x =
    // 0.4 and the player at 0.1 the wish is +0.3, a slow drift; from 1 unit apart it is full
    // speed.
    axis = steering::DefensiveAxis(enemyStickmanArmy->Object().Position().x, playerStickmanArmy->Object().Position().x);
    if (!horizontalMovementAxises.empty()) axis = FreeLaneDirection();
  } else {
    axis = 0;
  }
  SidewaysStep(axis, hClamp);
}

void Defensive::MovementVertical() {
  if (EnemyStickmanArmy* army = enemyStickmanArmy.Get(); army && bCanMove) army->MoveArmy();
}

engine::Routine Defensive::HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) {
  // The army runs this routine, so the state may be destroyed during the wait; the reference is
  // tested before any member is touched again.
  const engine::Ref<BaseState> self(this);
  for (bool first = true;; first = false) {
    if (!first) BeginDodgingPass(horizontalMovementAxises, safetyCheckCounter, bIsObstacleAhead);
    if (CastRayForward()) {
      // Tested before the fan, whose rays overwrite hitInfo.
      if (HitIsObstacle()) {
        CastRaysHorizontal(rayAmount, distanceBetweenRays);
        bIsObstacleAhead = true;
      } else if (!bFormedTower) {
        AddToTower();
        bFormedTower = true;
      }
    } else if (EnemyStickmanArmy* army = enemyStickmanArmy.Get()) {
      if (!bFormedTower) {
        // Nothing ahead: the tower that was lowered goes up again, once no transfer runs.
        if (!army->bWaitingToFinish) {
          AddToTower();
          bFormedTower = true;
        }
      } else if (CastTowerTopRay() == TowerTop::Obstacle) {
        engine::GetLog().Info("Tower is about to hit");
        AddToGround();
        bFormedTower = false;
      }
    }
    co_await engine::WaitSeconds{interval};
    if (!self) co_return;
  }
}

}  // namespace game
