#pragma once
// PlayerArmyLink: the player's army as a stickman sees it. The armies stand on the stickman unit
// (they place, move and count stickmen), so a stickman reaches the player's army only through this
// interface, which PlayerStickmanArmy implements: a fallen crown wearer has the crown moved on, and
// a beaten enemy's stickman that rises waits to be taken in and runs over.
#include "engine/scene/object.h"

namespace game {

class PlayerArmyLink {
 public:
  // The crown moves on to the head of the tower's top stickman: its wearer fell.
  virtual void MoveCrownOn() = 0;
  // The army has not lost.
  virtual bool IsArmyAlive() const = 0;
  // Out of a fight and taking in the stickmen of the army it beat.
  virtual bool AcceptsRevivedStickmen() const = 0;
  // Takes in one risen stickman of the enemy army `enemyId`; false when the army beat another army
  // last or has taken in as many as it will.
  virtual bool TakeRevivedStickman(int enemyId) = 0;
  // Where a risen stickman runs.
  virtual engine::SceneObject& ArmyObject() = 0;

 protected:
  ~PlayerArmyLink() = default;
};

}  // namespace game
