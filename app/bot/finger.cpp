#include "bot/finger.h"

#include <cmath>

namespace bot {

using engine::PointerEvent;
using engine::Vec2;

void Finger::Reset() {
  held_ = false;
  position_ = {0.5f, 0.5f};
  idleFrames_ = 0;
}

PointerEvent Finger::Press(const FingerWish& wish) {
  // Low for a drag up, high for a drag down: room for many transfers before the edge.
  const float y = wish.transfer == FingerWish::Transfer::Up     ? 0.2f
                  : wish.transfer == FingerWish::Transfer::Down ? 0.8f
                                                                : 0.5f;
  held_ = true;
  idleFrames_ = 0;
  position_ = {0.5f, y};
  return {PointerEvent::Down, position_};
}

std::array<PointerEvent, 2> Finger::Tap(const Vec2& at) {
  held_ = false;
  idleFrames_ = 0;
  position_ = at;
  return {PointerEvent{PointerEvent::Down, at}, PointerEvent{PointerEvent::Up, at}};
}

PointerEvent Finger::Lift() {
  held_ = false;
  idleFrames_ = 0;
  return {PointerEvent::Up, position_};
}

std::optional<PointerEvent> Finger::Next(const FingerWish& wish, const ControlSight& control, bool accepting,
                                         float axisScale, float dt) {
  const bool wants = wish.steer != 0 || wish.transfer != FingerWish::Transfer::None;
  // A press the controller does not see would leave it an old anchor: press only when it reads.
  if (!held_) return wants && accepting ? std::optional<PointerEvent>(Press(wish)) : std::nullopt;
  if (!wants) {
    if (++idleFrames_ >= kIdleFramesBeforeLift) return Lift();
    return std::nullopt;
  }
  idleFrames_ = 0;
  // While the controller does not read, the finger keeps still, so that nothing builds up.
  if (!accepting) return std::nullopt;

  const Vec2 anchor = control.anchor;
  Vec2 p = position_;
  if (wish.transfer == FingerWish::Transfer::Up)
    p.y = anchor.y + control.up + kOvershoot;
  else if (wish.transfer == FingerWish::Transfer::Down)
    p.y = anchor.y - control.down - kOvershoot;

  if (wish.steer != 0 && control.sensitivity > 0 && axisScale > 0 && dt > 0) {
    const float side = wish.steer > 0 ? 1.0f : -1.0f;
    float x = p.x + wish.steer / (axisScale * control.sensitivity * dt);
    const float fromAnchor = glm::length(Vec2(x, p.y) - anchor);
    const bool insideNow = glm::length(Vec2(p.x, p.y) - anchor) <= control.sideways;
    // A movement that ends within reach of the anchor steers nothing: first go to the edge of
    // that reach on the side to steer to (which steers nothing either), then steer from there.
    if (fromAnchor <= control.sideways && insideNow) {
      const float dy = p.y - anchor.y;
      const float reach = control.sideways * control.sideways - dy * dy;
      x = anchor.x + side * (reach > 0 ? std::sqrt(reach) - kOvershoot : 0.0f);
    }
    p.x = x;
  }
  if (p.x < kEdge || p.x > 1 - kEdge || p.y < kEdge || p.y > 1 - kEdge) return Lift();
  if (p == position_) return std::nullopt;
  position_ = p;
  return PointerEvent{PointerEvent::Move, p};
}

}  // namespace bot
