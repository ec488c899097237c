#pragma once
// Defensive: waits until the player's army is within defenceDistance, then raises its tower and
// runs, moving sideways away from the player's line. It keeps the tower up and lowers it only when
// an obstacle is about to hit the top of the tower; with nothing ahead it raises it again.
#include "game/combat/states/base_state.h"

namespace game {

class Defensive : public BaseState {
  STICKSTACK_COMPONENT(Defensive)
 public:
  float defenceDistance = 5;
  bool bIsObstacleAhead = false;
  // Safe-check passes left in which the army makes no sideways move.
  int32_t safetyCheckCounter = 0;
  float axis = 0;

  void Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) override;
  void Update() override;
  void MovementHorizontal() override;
  void MovementVertical() override;
  engine::Routine HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) override;

  static void Reflect(engine::TypeBuilder<Defensive>& b);
};

}  // namespace game
