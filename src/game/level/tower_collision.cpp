#include "game/level/tower_collision.h"

#include <string>

#include "engine/physics/physics_query.h"
#include "game/army/stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"

namespace game {

void TowerCollision::Reflect(engine::TypeBuilder<TowerCollision>& b) {
  b.REFLECT_STATE(stickmanArmyScript).REFLECT_STATE(towerCollider).REFLECT_STATE(hitDelay).REFLECT_METHOD(GameOver);
}

void TowerCollision::Init(StickmanArmy* parentStickman) {
  stickmanArmyScript = parentStickman;
  towerCollider = GetComponent<engine::BoxCollider>();
  hitDelay = parentStickman ? parentStickman->hitResponseDelay : 0.0f;
  SetColliderBounds();
}

void TowerCollision::SetColliderBounds() {
  StickmanArmy* army = stickmanArmyScript.Get();
  engine::BoxCollider* box = towerCollider.Get();
  if (!army || !box) return;
  // From the army's foot to a stickman and a quarter above the highest slot.
  const float h = (1.25f * army->stickmanHeight + army->GetLastLocalPositionOnTower().y) * 0.5f;
  box->center = {0, h, box->center.z};
  box->size = {box->size.x, 2 * h, box->size.z};
}

void TowerCollision::OnEnable() {
  EventManager::OnWin.Subscribe(this, &TowerCollision::GameOver);
  EventManager::OnLose.Subscribe(this, &TowerCollision::GameOver);
}

void TowerCollision::OnDisable() {
  EventManager::OnWin.Unsubscribe(this, &TowerCollision::GameOver);
  EventManager::OnLose.Unsubscribe(this, &TowerCollision::GameOver);
}

void TowerCollision::OnTriggerEnter(engine::Collider& other) {
  StickmanArmy* army = stickmanArmyScript.Get();
  if (!army) return;  // not built yet: there is no army to tell
  // Taken afresh at every contact, so that a changed army value (combat, tuning) counts at once.
  hitDelay = army->hitResponseDelay;
  const std::string layer = engine::Physics::LayerToName(other.Object().Layer());
  const float stepHeight = other.Object().LocalScale().y;
  if (GetComponentInParent<PlayerStickmanArmy>()) {
    if (layer == "Obstacle" || layer == "EnemyTowerCollider" || layer == "EnemyStickman") {
      StartRoutine(EnableDisableCollider(hitDelay));
      // The drags wait until the response has repaired the tower; the response takes over from
      // any move under way.
      army->bRestrictInput = true;
      army->bWaitingToFinish = false;
    } else if (layer == "StepObstacle" || layer == "EndLevelStepObstacle") {
      StartRoutine(EnableDisableCollider(hitDelay));
      army->bStepObstacleAhead = true;
      army->aheadStepHeight = stepHeight;
    } else {
      return;
    }
  } else {
    // An enemy's tower: it meets the player's tower box, obstacles and track steps, never the
    // end-of-level staircase or the player's stickmen.
    if (layer == "TowerCollider" || layer == "Obstacle") {
      StartRoutine(EnableDisableCollider(hitDelay));
    } else if (layer == "StepObstacle") {
      StartRoutine(EnableDisableCollider(hitDelay));
      army->bStepObstacleAhead = true;
      army->bEarlyExit = true;
      army->aheadStepHeight = stepHeight;
    } else {
      return;
    }
  }
  army->StartHitResponse(hitDelay);
}

engine::Routine TowerCollision::EnableDisableCollider(float delay) {
  engine::Ref<engine::BoxCollider> box = towerCollider;
  if (box) box->SetEnabled(false);
  co_await engine::WaitSeconds{delay};
  StickmanArmy* army = stickmanArmyScript.Get();
  if (box && army && army->bIsAlive) box->SetEnabled(true);
}

void TowerCollision::GameOver() {
  StopAllRoutines();
  if (engine::BoxCollider* box = towerCollider.Get()) box->SetEnabled(false);
}

}  // namespace game
