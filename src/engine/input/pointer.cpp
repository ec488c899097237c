#include "engine/input/pointer.h"

namespace engine {

void Pointer::BeginFrame() {
  down_ = false;
  up_ = false;
  bool transitioned = false;
  while (!queue_.empty()) {
    const PointerEvent& e = queue_.front();
    const bool isTransition = (e.kind == PointerEvent::Down && !held_) || (e.kind == PointerEvent::Up && held_);
    if (isTransition && transitioned) break;  // the next press or release waits a frame
    position_ = e.viewport;
    if (e.kind == PointerEvent::Down && !held_) {
      down_ = held_ = true;
      // A finger lands somewhere new: the jump there is not a sideways movement.
      lastFramePosition_ = position_;
      transitioned = true;
    } else if (e.kind == PointerEvent::Up && held_) {
      up_ = true;
      held_ = false;
      transitioned = true;
    }
    queue_.pop_front();
  }
  axisX_ = (position_.x - lastFramePosition_.x) * axisScale;
  lastFramePosition_ = position_;
}

void Pointer::Reset() {
  queue_.clear();
  down_ = held_ = up_ = false;
  axisX_ = 0;
}

}  // namespace engine
