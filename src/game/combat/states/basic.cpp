#include "game/combat/states/basic.h"

#include "game/combat/enemy_stickman_army.h"

namespace game {

void Basic::Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) {
  BaseState::Enter(enemy, player);
  if (enemy) enemy->StartMoving();
  bCanMove = true;
}

void Basic::Update() {
  // A reset exits this state: the moves below then find no army.
  ResetIfPlayerHasPassed();
  MovementHorizontal();
  MovementVertical();
}

void Basic::MovementHorizontal() {
  EnemyStickmanArmy* army = enemyStickmanArmy.Get();
  if (!army || !bCanMove) return;
  SidewaysStep(FreeLaneDirection(), army->horizontalMovementClamp);
}

void Basic::MovementVertical() {
  if (EnemyStickmanArmy* army = enemyStickmanArmy.Get(); army && bCanMove) army->MoveArmy();
}

engine::Routine Basic::HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) {
  // The routine runs on the army; this state may go before it does.
  const engine::Ref<BaseState> self(this);
  for (bool first = true;; first = false) {
    if (!first) horizontalMovementAxises.clear();
    if (CastRayForward()) {
      if (HitIsObstacle()) {
        CastRaysHorizontal(rayAmount, distanceBetweenRays);
      } else {
        AddToTower();
        bFormedTower = true;
      }
    }
    if (bFormedTower && CastTowerTopRay() == TowerTop::Obstacle) {
      AddToGround();
      bFormedTower = false;
    }
    co_await engine::WaitSeconds{interval};
    if (!self) co_return;
  }
}

}  // namespace game
