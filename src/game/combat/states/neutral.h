#pragma once
// Neutral: the state every enemy army falls back to. It does nothing, so the army stands; its
// safe-check routine ends at once. The army makes its own.
#include "game/combat/states/base_state.h"

namespace game {

class Neutral : public BaseState {
  STICKSTACK_COMPONENT(Neutral)
 public:
  static void Reflect(engine::TypeBuilder<Neutral>& b) { b.Inherit<BaseState>(); }
};

}  // namespace game
