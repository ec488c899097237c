#include "game/combat/player_check.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/combat/player_stickman_army.h"

namespace game {

void PlayerCheck::Reflect(engine::TypeBuilder<PlayerCheck>& b) { b.REFLECT_STATE(playerStickmanArmy); }

void PlayerCheck::OnTriggerEnter(engine::Collider& other) {
  // Only the player army's colliders count (the army, its tower box, its stickmen); anything else
  // that wanders in is none of the check's business.
  PlayerStickmanArmy* army = other.Object().GetComponentInParent<PlayerStickmanArmy>();
  if (!army) return;
  playerStickmanArmy = army;
  army->bIsPlayingEndLevel = true;
  army->bAllowWobble = false;
  army->bRestrictInput = true;
  army->hitResponseDelay = 0;
  army->towerSlideDuration = 0;
  army->defaultSlideWaitDelay = 0;
  army->slideWaitDelay = 0;
  army->slideWaitDelayDecrement = 0;
  army->stepHitCleanUpDelay = 0;
  // Every collider of the army enters in turn. The first starts the climb; while it runs, the
  // next ones must not clear the busy flag under it and start a second climb beside it, which
  // would lift the tower twice for one climber and lose a stickman from the lists.
  if (climb_ != 0 && GetScene().Routines().IsRunning(climb_)) return;
  army->bWaitingToFinish = false;
  climb_ = StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
}

void PlayerCheck::OnTriggerExit(engine::Collider& other) {
  if (!other.Object().GetComponentInParent<PlayerStickmanArmy>()) return;
  if (PlayerStickmanArmy* army = playerStickmanArmy.Get()) army->bRestrictInput = false;
  playerStickmanArmy.Reset();
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game
