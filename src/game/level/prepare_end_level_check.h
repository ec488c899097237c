#pragma once
// PrepareEndLevelCheck: the trigger at the start of the end-of-level area. The first collider
// that enters it has the coins laid out (OnPrepareEndLevel); then it switches itself off for the
// rest of the level.
#include "engine/engine.h"

namespace game {

class PrepareEndLevelCheck : public engine::Component {
  STICKSTACK_COMPONENT(PrepareEndLevelCheck)
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::TypeBuilder<PrepareEndLevelCheck>&) {}
};

}  // namespace game
