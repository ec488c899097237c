#pragma once
// Basic: runs from the moment it is entered, dodges obstacles sideways by the ray fan, raises its
// tower when something that is not an obstacle lies ahead, and lowers it when an obstacle is
// about to hit the top of the tower.
#include "game/combat/states/base_state.h"

namespace game {

class Basic : public BaseState {
  STICKSTACK_COMPONENT(Basic)
 public:
  void Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) override;
  void Update() override;
  void MovementHorizontal() override;
  void MovementVertical() override;
  engine::Routine HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) override;

  static void Reflect(engine::TypeBuilder<Basic>& b) { b.Inherit<BaseState>(); }
};

}  // namespace game
