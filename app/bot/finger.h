#pragma once
// Finger: the bot's one finger on the screen. Each frame it is told what the bot wants of the
// army (a sideways move of so many world units, one transfer up or down) and answers with at most
// one pointer event, as the window would send it: a press, a move or a release, in viewport
// coordinates. It knows the drag rules the player controller applies: a sideways movement steers
// once the finger is far enough from where it went down, a rise or a fall beyond the current
// threshold starts a transfer and moves that anchor to the finger.
#include <array>
#include <optional>

#include "bot/sight.h"
#include "engine/input/pointer.h"

namespace bot {

struct FingerWish {
  float steer = 0;  // world units to move the army sideways this frame (+ right)
  enum class Transfer { None, Up, Down };
  Transfer transfer = Transfer::None;
};

class Finger {
 public:
  // How far past a threshold the finger goes, and how near the screen's edge it may come before
  // it lifts and lands again in the middle.
  static constexpr float kOvershoot = 0.002f;
  static constexpr float kEdge = 0.03f;
  // Frames without a wish after which the finger lifts.
  static constexpr int kIdleFramesBeforeLift = 10;

  std::optional<engine::PointerEvent> Next(const FingerWish& wish, const ControlSight& control, bool accepting,
                                           float axisScale, float dt);
  bool Held() const { return held_; }
  // A tap at a viewport point: a press there and a release, which the pointer applies a frame
  // apart.
  std::array<engine::PointerEvent, 2> Tap(const engine::Vec2& at);
  // Lifts the finger where it is.
  engine::PointerEvent Release() { return Lift(); }
  engine::Vec2 Position() const { return position_; }
  // A new scene: whatever the finger did belongs to the old one.
  void Reset();

 private:
  engine::PointerEvent Press(const FingerWish& wish);
  engine::PointerEvent Lift();

  bool held_ = false;
  engine::Vec2 position_{0.5f, 0.5f};
  int idleFrames_ = 0;
};

}  // namespace bot
