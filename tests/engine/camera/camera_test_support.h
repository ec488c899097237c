#pragma once
// A bare engine with an empty scene, and an animator whose state a test sets by hand.
#include <string>

#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace camtest {

inline engine::EngineOptions QuietOptions() {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  return o;
}

// Stands in for the animator: the brain reads only its current state.
class StateAnimator : public engine::Animator {
  STICKSTACK_COMPONENT(StateAnimator)
 public:
  void Enter(std::string state) { currentState_ = std::move(state); }
  static void Reflect(engine::TypeBuilder<StateAnimator>&) {}
};

inline constexpr float kDt = 1 / 60.0f;

inline void RunSeconds(engine::Engine& e, float seconds, float dt = kDt) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) e.Frame(dt);
}

}  // namespace camtest
