#pragma once
// The primary pointer (mouse button 1 or the first finger). The window or an input script queues
// events; they are applied at frame boundaries, at most one press or release per frame, so that a
// press and a release that arrive together are seen as two frames.
#include <deque>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum Kind { Down, Move, Up };
  Kind kind = Move;
  Vec2 viewport{0, 0};  // 0,0 bottom-left, 1,1 top-right
};

class Pointer {
 public:
  void Queue(const PointerEvent& e) { queue_.push_back(e); }
  // Applies the events queued since the last frame; called by the frame loop.
  void BeginFrame();
  void Reset();

  bool ButtonDown() const { return down_; }  // went down this frame
  bool Button() const { return held_; }      // held (also in the frame it went down)
  bool ButtonUp() const { return up_; }      // released this frame
  Vec2 ViewportPosition() const { return position_; }
  Vec2 ScreenPosition() const { return position_ * screenSize; }
  Vec2 ScreenToViewport(const Vec2& screen) const { return screen / screenSize; }
  // The horizontal pointer axis: sideways movement since the last frame, in viewport widths
  // times `axisScale`; 0 when the pointer did not move sideways.
  float AxisX() const { return axisX_; }

  Vec2 screenSize{1080, 1920};
  float axisScale = 100.0f;

 private:
  std::deque<PointerEvent> queue_;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 position_{0.5f, 0.5f};
  Vec2 lastFramePosition_{0.5f, 0.5f};
  float axisX_ = 0;
};

}  // namespace engine
