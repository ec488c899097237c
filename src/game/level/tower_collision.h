#pragma once
// TowerCollision: the trigger box that stands over an army's tower and reports what the tower runs
// into. It is sized once, at the army's build, over every tower slot the army made. A contact with
// an obstacle, an enemy or a step starts the army's hit response (a step also tells the army how
// high it is); the box then stays off for the army's hit delay, so that one obstacle is reported
// once. The win and the lose switch it off for good.
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/routine/routine.h"
#include "game/army/army_tower_collider.h"

namespace game {

class StickmanArmy;

class TowerCollision : public engine::Component, public ArmyTowerCollider {
  STICKSTACK_COMPONENT(TowerCollision)
 public:
  // Binds the army and the box, takes the army's hit delay and sizes the box.
  void Init(StickmanArmy* parentStickman) override;
  void SetColliderBounds();

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Stops the cool-downs and switches the box off for the rest of the level.
  void GameOver();

  StickmanArmy* StickmanArmyScript() const { return stickmanArmyScript.Get(); }
  engine::BoxCollider* TowerCollider() const { return towerCollider.Get(); }
  float HitDelay() const { return hitDelay; }

  static void Reflect(engine::TypeBuilder<TowerCollision>& b);

 private:
  // Switches the box off for `delay` seconds; a beaten army's box stays off.
  engine::Routine EnableDisableCollider(float delay);

  engine::Ref<StickmanArmy> stickmanArmyScript;
  engine::Ref<engine::BoxCollider> towerCollider;
  float hitDelay = 0;
};

}  // namespace game
