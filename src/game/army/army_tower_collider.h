#pragma once
// ArmyTowerCollider: what an army asks of the trigger box over its tower once it has built its
// tower slots: bind itself to the army and size itself over the slots. The box (TowerCollision)
// is a level object, and the level objects stand on the army; this is the army's side of their
// meeting, so that the army never needs to know the level objects.
namespace game {

class StickmanArmy;

class ArmyTowerCollider {
 public:
  virtual void Init(StickmanArmy* parentStickman) = 0;

 protected:
  ~ArmyTowerCollider() = default;
};

}  // namespace game
