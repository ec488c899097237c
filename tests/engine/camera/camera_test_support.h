#pragma once
// An engine on the game's content (for the camera rig's animator controller) with an empty
// scene, and a few frames at a time.
#include "engine/anim/anim.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace camtest {

inline engine::EngineOptions QuietOptions() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  return o;
}

// The camera rig's controller: states "StartCamera" (the default), "PlayCamera", "DeathCamera".
inline constexpr const char* kCameraController = "anim/camera.controller.json";

inline constexpr float kDt = 1 / 60.0f;

inline void RunSeconds(engine::Engine& e, float seconds, float dt = kDt) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) e.Frame(dt);
}

}  // namespace camtest
