#pragma once
// Frame time. Inside a physics step `deltaTime` reads as the step's duration.
namespace engine {

// Waits, scheduled calls and tweens compare summed frame times with their length. Frame times are
// floats (1/50 s is a little short of 0.02), so over thousands of frames the sum falls behind by
// a few microseconds; without a tolerance a 10 s wait at 50 frames a second would end a frame
// late. 10 us is far below any frame.
inline constexpr double kTimeEpsilon = 1e-5;

struct Time {
  float deltaTime = 0;          // scaled; the fixed step inside physics hooks
  float unscaledDeltaTime = 0;  // real frame length
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real seconds since start
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333333f;  // at most this much scaled time of physics steps per frame
  float timeScale = 1;
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
