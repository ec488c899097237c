#include "view/frame_clock.h"

#include <cmath>

namespace view {

int FrameClock::Advance(double realSeconds) {
  if (realSeconds > 0) accumulator_ += realSeconds;
  // A hair of slack so that a display running at exactly the game's rate does not alternate
  // between zero and two frames on rounding noise.
  const double slack = frameSeconds_ * 1e-3;
  int due = static_cast<int>(std::floor((accumulator_ + slack) / frameSeconds_));
  if (due > maxFrames_) {
    accumulator_ = 0;
    return maxFrames_;
  }
  accumulator_ -= due * frameSeconds_;
  if (accumulator_ < 0) accumulator_ = 0;
  return due;
}

}  // namespace view
