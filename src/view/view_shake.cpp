/*
 * Turns recent shakes into one small, fading offset of the drawn camera. Apply collects the new
 * shakes, drops the spent ones and asks Offset for their sum at the current game time, then shifts
 * the view matrix and the position together. Offset reads just the game time and the stored
 * shakes, so the same moment gives the same answer.
 */
#include "view/view_shake.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace view {

engine::Vec2 ViewShake::Offset(double now) const {
  engine::Vec2 sum(0);
  for (const engine::ViewShake& s : shakes_) {
    const float t = static_cast<float>(now - s.time);
    if (t < 0 || t >= kSeconds) continue;
    // The square makes the shake die away quickly: halfway through, at 0.175 s, a quarter of the
    // strength is left.
    const float fade = (1 - t / kSeconds) * (1 - t / kSeconds);
    // Two unrelated frequencies on each axis: a jolt, not a swing.
    const float w = 2 * engine::kPi * t;
    const engine::Vec2 wobble(0.75f * std::sin(w * 23 + 0.3f) + 0.25f * std::sin(w * 41 + 1.1f),
                              0.75f * std::sin(w * 19 + 2.0f) + 0.25f * std::sin(w * 37 + 0.7f));
    sum += wobble * (s.strength * fade * 0.70710678f);  // |wobble| < √2
  }
  const float length = glm::length(sum);
  return length > kMost ? sum * (kMost / length) : sum;
}

void ViewShake::Apply(engine::Engine& engine, CameraView& camera) {
  const double now = engine.time.time;
  engine.effects.TakeShakes(taken_);
  shakes_.insert(shakes_.end(), taken_.begin(), taken_.end());
  // A shake stamped up to a second ahead of the clock is kept, and Offset skips it until its time
  // comes.
  std::erase_if(shakes_, [now](const engine::ViewShake& s) { return now - s.time >= kSeconds || now < s.time - 1; });
  if (shakes_.empty()) return;
  const engine::Vec2 d = Offset(now);
  // The view's rows are the camera's right, up and backward axes in the world.
  const engine::Vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
  const engine::Vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
  // Moving the camera by +d moves the world by -d in view space, hence the translation on the
  // left; the position takes the same step along world axes so that the two agree.
  camera.view = glm::translate(engine::Mat4(1.0f), engine::Vec3(-d.x, -d.y, 0)) * camera.view;
  camera.position += right * d.x + up * d.y;
}

}  // namespace view
