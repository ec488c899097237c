#pragma once
// Frame time. Inside a physics step `deltaTime` reads as the step's duration.
namespace engine {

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
