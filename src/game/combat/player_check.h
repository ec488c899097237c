#pragma once
// PlayerCheck: the trigger a few units before the end of the level. The player army that enters
// it plays the end of the level from then on: losing its last stickman counts as a win, the tower
// stops wobbling, hit responses and slides happen without delay, and every ground stickman climbs
// onto the tower for the end steps. The player's drags are held from the first entry to the first
// exit, after which the check switches itself off.
#include "engine/engine.h"
#include "engine/routine/routine.h"

namespace game {

class PlayerStickmanArmy;

class PlayerCheck : public engine::Component {
  STICKSTACK_COMPONENT(PlayerCheck)
 public:
  // The army found on the last entry; none after an exit.
  engine::Ref<PlayerStickmanArmy> playerStickmanArmy;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<PlayerCheck>& b);

 private:
  // The climb of the ground stickmen onto the tower, run on this component.
  engine::RoutineId climb_ = 0;
};

}  // namespace game
