#include "game/level/tower_collision.h"

#include "game/army/stickman_army.h"

namespace game {

void TowerCollision::Reflect(engine::TypeBuilder<TowerCollision>& b) {
  b.REFLECT_STATE(stickmanArmyScript)
      .REFLECT_STATE(towerCollider)
      .REFLECT_STATE(hitDelay);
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

}  // namespace game
