#pragma once
// TowerCollision: the trigger box that stands over an army's tower and reports what the tower runs
// into. It is sized once, at the army's build, over every tower slot the army made.
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "game/army/army_tower_collider.h"

namespace game {

class StickmanArmy;

class TowerCollision : public engine::Component, public ArmyTowerCollider {
  STICKSTACK_COMPONENT(TowerCollision)
 public:
  // Binds the army and the box, takes the army's hit delay and sizes the box.
  void Init(StickmanArmy* parentStickman) override;
  void SetColliderBounds();

  StickmanArmy* StickmanArmyScript() const { return stickmanArmyScript.Get(); }
  engine::BoxCollider* TowerCollider() const { return towerCollider.Get(); }
  float HitDelay() const { return hitDelay; }

  static void Reflect(engine::TypeBuilder<TowerCollision>& b);

 private:
  engine::Ref<StickmanArmy> stickmanArmyScript;
  engine::Ref<engine::BoxCollider> towerCollider;
  float hitDelay = 0;
};

}  // namespace game
