/*
 * Runs the attack through two loops that meet only in shared state. Update engages the army once
 * the player is near and then moves it, while HorizontalSafeCheck looks ahead at intervals and
 * raises or lowers the tower. bFormedTower, the free lanes and safetyCheckCounter carry the
 * findings of the checks into the choice of sideways axis.
 */
#include "game/combat/states/aggresive.h"

#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/steering.h"

namespace game {

void Aggresive::Reflect(engine::TypeBuilder<Aggresive>& b) {
  b.Inherit<BaseState>()
      .REFLECT_FIELD(attackDistance)
      .REFLECT_FIELD(minApproachThreshold)
      .REFLECT_STATE(bIsObstacleAhead)
      .REFLECT_STATE(safetyCheckCounter)
      .REFLECT_STATE(axis);
}

void Aggresive::Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) {
  BaseState::Enter(enemy, player);
  engine::GetLog().Info("Aggresive State Started");
}

void Aggresive::Update() {
  if (HasArmies()) {
    EnemyStickmanArmy* army = enemyStickmanArmy.Get();
    const float distance = glm::length(playerStickmanArmy->Object().Position() - army->Object().Position());
    // bCanMove doubles as the engaged flag, so the stickmen are grounded and the army started once
    // rather than on every update within range.
    if (distance <= attackDistance && !bCanMove) {
      // Engaged: the attack runs on the ground.
      bCanMove = true;
      AddToGround();
      army->StartMoving();
    }
    ResetIfPlayerHasPassed();
  }
  // Called even when an army is missing; each movement method makes its own test.
  MovementHorizontal();
  MovementVertical();
}

void Aggresive::MovementHorizontal() {
  if (!HasArmies() || !bCanMove) return;
  if (safetyCheckCounter <= 0) {
    axis = steering::AggresiveAxis(playerStickmanArmy->Object().Position().x, enemyStickmanArmy->Object().Position().x,
                                   minApproachThreshold, bFormedTower);
    // A free lane found by the fan wins over the player's line.
    if (!horizontalMovementAxises.empty()) axis = FreeLaneDirection();
  } else {
    // A positive counter holds the army in its lane: the sideways step still runs, but with a zero
    // axis.
    axis = 0;
  }
  SidewaysStep(axis, hClamp);
}

void Aggresive::MovementVertical() {
  if (EnemyStickmanArmy* army = enemyStickmanArmy.Get(); army && bCanMove) army->MoveArmy();
}

engine::Routine Aggresive::HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) {
  const engine::Ref<BaseState> self(this);
  for (bool first = true;; first = false) {
    // The first pass skips this, as no earlier pass has left anything behind to deal with.
    if (!first) BeginDodgingPass(horizontalMovementAxises, safetyCheckCounter, bIsObstacleAhead);
    if (CastRayForward()) {
      if (HitIsObstacle()) {
        CastRaysHorizontal(rayAmount, distanceBetweenRays);
        bIsObstacleAhead = true;
      } else if (!bFormedTower) {
        // Raised only on the change from ground to tower; bFormedTower stops later passes from
        // ordering it again while the same thing lies ahead.
        AddToTower();
        bFormedTower = true;
      }
    } else if (bFormedTower && enemyStickmanArmy) {
      // Nothing ahead: back to the ground for the attack, unless the tower's top is about to hit
      // something that is not an obstacle.
      switch (CastTowerTopRay()) {
        case TowerTop::Obstacle:
          engine::GetLog().Info("Tower is about to hit");
          AddToGround();
          bFormedTower = false;
          break;
        case TowerTop::OtherHit:
          break;
        // A top ray that was not cast counts as clear, so the tower comes down.
        case TowerTop::NotCast:
        case TowerTop::Clear:
          engine::GetLog().Info("The ahead is safe attack player");
          AddToGround();
          bFormedTower = false;
          break;
      }
    }
    co_await engine::WaitSeconds{interval};
    // The component can be destroyed during the wait, so the reference is tested before the next
    // pass touches a member.
    if (!self) co_return;
  }
}

}  // namespace game
