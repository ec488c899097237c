#pragma once
// Where a frame's time goes, for benchmarks and profiling runs. Nothing is timed until a
// FrameStageTimes is attached on the thread; then every StageScope charges the time spent inside
// it to its stage. A scope inside another stops the outer one's clock, so each stage gets only
// its own time (the animators' time is not also counted as hooks) and the stages add up to the
// time measured, with what no scope claims under Other.
#include <array>
#include <chrono>
#include <cstddef>

namespace engine {

enum class FrameStage : int {
  Other,            // the frame loop itself, destruction, loads, anything unclaimed
  PhysicsStep,      // Bullet's step, joint drives, ragdoll drives
  TriggerDispatch,  // finding trigger entries and exits, and their handlers
  Hooks,            // components' hooks, routines, scheduled calls, tweens
  Animation,        // animators: transitions, clip sampling, writing the bones
  TransformSync,    // scene to Bullet before a step or query, Bullet to scene after it
  Count
};

inline constexpr std::array<const char*, static_cast<size_t>(FrameStage::Count)> kFrameStageNames = {
    "other", "physics_step", "trigger_dispatch", "hooks", "animation", "transform_sync"};

struct FrameStageTimes {
  std::array<double, static_cast<size_t>(FrameStage::Count)> seconds{};
  double Total() const;
  double Share(FrameStage s) const;  // 0..1 of the total
  void Reset() { seconds = {}; }
};

// Starts charging time on this thread to `times` (nullptr stops). Whatever runs outside any
// scope while attached counts as Other.
void AttachFrameStageTimes(FrameStageTimes* times);

class StageScope {
 public:
  explicit StageScope(FrameStage stage) {
    if (Active()) Enter(stage);
  }
  ~StageScope() {
    if (entered_) Leave();
  }
  StageScope(const StageScope&) = delete;
  StageScope& operator=(const StageScope&) = delete;

 private:
  static bool Active();
  void Enter(FrameStage stage);
  void Leave();
  FrameStage outer_ = FrameStage::Other;
  bool entered_ = false;
};

}  // namespace engine
