#pragma once
// Turns real time into whole fixed frames of the game. Real time that the game cannot catch up
// with (a stall, a breakpoint, a slow software renderer) is dropped rather than run later in a
// burst, so one displayed frame never runs more than `maxFramesPerTick` game frames.
namespace view {

class FrameClock {
 public:
  explicit FrameClock(double frameSeconds, int maxFramesPerTick = 4)
      : frameSeconds_(frameSeconds), maxFrames_(maxFramesPerTick) {}

  // Adds `realSeconds` of wall-clock time; returns how many fixed frames are due now.
  int Advance(double realSeconds);
  // Seconds until the next frame is due.
  double UntilNext() const { return frameSeconds_ - accumulator_; }
  double FrameSeconds() const { return frameSeconds_; }
  void Reset() { accumulator_ = 0; }

 private:
  double frameSeconds_;
  int maxFrames_;
  double accumulator_ = 0;
};

}  // namespace view
