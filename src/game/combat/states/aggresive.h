#pragma once
// Aggresive: waits until the player's army is within attackDistance, then runs with its stickmen
// on the ground towards the player's line. It raises its tower only when something that is not an
// obstacle lies ahead, moves away from the player's line while the tower stands, and lowers the
// tower as soon as the way ahead is clear.
#include "game/combat/states/base_state.h"

namespace game {

class Aggresive : public BaseState {
  STICKSTACK_COMPONENT(Aggresive)
 public:
  float attackDistance = 5;
  float minApproachThreshold = 1;
  bool bIsObstacleAhead = false;
  // Safe-check passes left in which the army makes no sideways move.
  int32_t safetyCheckCounter = 0;
  float axis = 0;

  void Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player) override;
  void Update() override;
  void MovementHorizontal() override;
  void MovementVertical() override;
  engine::Routine HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays) override;

  static void Reflect(engine::TypeBuilder<Aggresive>& b);
};

}  // namespace game
