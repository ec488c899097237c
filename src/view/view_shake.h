#pragma once
// The shake of the drawn view when the player's tower is struck (engine::Effects::Shake). It moves
// only the camera of the draw list, sideways and up in the camera's own plane, for a moment; the
// scene's camera, and so everything the game or the pointer reads from it, stays where it is. A
// recorded session therefore replays headless to the same dump, shaken or not.
#include <vector>

#include "engine/engine.h"
#include "view/draw_list.h"

namespace view {

class ViewShake {
 public:
  // Takes the engine's shakes and moves `camera` by those still under way.
  void Apply(engine::Engine& engine, CameraView& camera);
  // The offset in the camera's plane (right, up) at game time `now`.
  engine::Vec2 Offset(double now) const;

  static constexpr float kSeconds = 0.35f;  // how long one shake lasts
  static constexpr float kMost = 0.35f;     // the largest offset, however many shakes add up

 private:
  std::vector<engine::ViewShake> shakes_;
  std::vector<engine::ViewShake> taken_;  // scratch
};

}  // namespace view
