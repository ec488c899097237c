#include "engine/core/frame_stages.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct StageClock {
  FrameStageTimes* sink = nullptr;
  FrameStage current = FrameStage::Other;
  Clock::time_point since;

  // Charges the time since the last switch to the running stage and starts the next one.
  void SwitchTo(FrameStage next) {
    const Clock::time_point now = Clock::now();
    sink->seconds[static_cast<size_t>(current)] += std::chrono::duration<double>(now - since).count();
    current = next;
    since = now;
  }
};

thread_local StageClock g_clock;

}  // namespace

double FrameStageTimes::Total() const {
  double t = 0;
  for (double s : seconds) t += s;
  return t;
}

double FrameStageTimes::Share(FrameStage s) const {
  const double t = Total();
  return t > 0 ? seconds[static_cast<size_t>(s)] / t : 0;
}

void AttachFrameStageTimes(FrameStageTimes* times) {
  if (g_clock.sink) g_clock.SwitchTo(FrameStage::Other);
  g_clock.sink = times;
  g_clock.current = FrameStage::Other;
  g_clock.since = Clock::now();
}

bool StageScope::Active() { return g_clock.sink != nullptr; }

void StageScope::Enter(FrameStage stage) {
  outer_ = g_clock.current;
  entered_ = true;
  g_clock.SwitchTo(stage);
}

void StageScope::Leave() {
  // Detached meanwhile (the benchmark ended inside a scope): nothing to charge.
  if (g_clock.sink) g_clock.SwitchTo(outer_);
}

}  // namespace engine
