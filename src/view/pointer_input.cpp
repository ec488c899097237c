/*
 * Turns SDL mouse, finger and focus events into Down, Move and Up calls on the sink, with one
 * source owning the pointer from press to lift. Handle drops events from other sources, and MoveTo
 * only stores a position until Flush sends it. Press and Lift flush first, so a stored move
 * reaches the sink before the Up that ends it.
 */
#include "view/pointer_input.h"

#include <SDL.h>

#include <algorithm>

namespace view {

using engine::PointerEvent;
using engine::Vec2;

Vec2 WindowToViewport(float x, float y, int windowWidth, int windowHeight) {
  // A window of size 0 divides by 1 instead. At 800 × 600, (200, 150) becomes (0.25, 0.75), as y
  // is flipped.
  const float w = static_cast<float>(std::max(windowWidth, 1));
  const float h = static_cast<float>(std::max(windowHeight, 1));
  return {std::clamp(x / w, 0.0f, 1.0f), std::clamp(1.0f - y / h, 0.0f, 1.0f)};
}

namespace {
// SDL gives finger positions normalised to the window, top-left origin.
Vec2 FingerToViewport(float x, float y) { return {std::clamp(x, 0.0f, 1.0f), std::clamp(1.0f - y, 0.0f, 1.0f)}; }
}  // namespace

void PointerInput::Handle(const SDL_Event& e, int windowWidth, int windowHeight) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; the finger cases below handle
      // those touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (source_ == Source::None)
        Press(Source::Mouse, WindowToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                              windowWidth, windowHeight));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return;
      MoveTo(
          WindowToViewport(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowWidth, windowHeight));
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || source_ != Source::Mouse) return;
      Lift(WindowToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowWidth, windowHeight));
      return;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      if (source_ == Source::None)
        Press(Source::Finger, FingerToViewport(e.tfinger.x, e.tfinger.y), e.tfinger.fingerId);
      return;
    case SDL_FINGERMOTION:
      // A second finger has another id, so it cannot move or lift the pointer the first one holds.
      if (source_ != Source::Finger || e.tfinger.fingerId != finger_) return;
      MoveTo(FingerToViewport(e.tfinger.x, e.tfinger.y));
      return;
    case SDL_FINGERUP:
      if (source_ != Source::Finger || e.tfinger.fingerId != finger_) return;
      Lift(FingerToViewport(e.tfinger.x, e.tfinger.y));
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Release();
      return;
    default:
      return;
  }
}

void PointerInput::Press(Source source, Vec2 at, int64_t finger) {
  Flush();
  source_ = source;
  finger_ = finger;
  last_ = at;
  sink_({PointerEvent::Down, at});
}

void PointerInput::MoveTo(Vec2 at) {
  // A still pointer sends nothing. When a move already waits, storing the same position again
  // changes nothing.
  if (at == last_ && !pendingMove_) return;
  pendingMove_ = at;
  last_ = at;
}

void PointerInput::Lift(Vec2 at) {
  Flush();
  // Cleared before the sink is called, so Held() is already false when the game hears of the Up.
  source_ = Source::None;
  last_ = at;
  sink_({PointerEvent::Up, at});
}

void PointerInput::Flush() {
  if (!pendingMove_) return;
  sink_({PointerEvent::Move, *pendingMove_});
  pendingMove_.reset();
}

void PointerInput::Release() {
  if (source_ != Source::None) Lift(last_);
}

}  // namespace view
