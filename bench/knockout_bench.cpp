// A mass knock-out: 40 ground stickmen of a running player army are knocked out in one frame, so
// that 40 ragdolls switch on, are thrown by their heads and fall onto the track (the run checks
// that they lie on it), come to rest, and two seconds later are put away below it. One benchmark iteration is one whole
// run of the level, frame by frame; the figures come from the frame times of that run.
//
// Counters (milliseconds per frame, averaged over the iterations):
//   median_ms          the median frame of the run
//   knockout_ms        the frame of the knock-out (events, ragdolls switched on, the throws)
//   worst_ms           the worst frame of the run, and worst_over_median
//   worst_over_median_cpu  the same ratio in this thread's CPU time (steadier on a shared machine)
//   before_ms          frames before the knock-out (50 stickmen alive)
//   falling_ms         frames while the 40 ragdolls fall (the 2 s after the knock-out)
//   after_ms           frames once the bodies are put away (the same 10 alive, no ragdoll)
//   falling_over_after the cost of 40 falling ragdolls: the same army with and without them
//   falling_over_before the same against the frames before, with the 40 still alive
//   life_worst_over_median  the worst frame of the ragdolls' life (the knock-out frame and the
//                      two seconds after it) over that life's median: whether switching them on
//                      makes a spike of its own beyond what their simulation costs
//   falling_share_physics_step  the part of the falling frames spent in the physics step
//                      (Bullet's own step and the spring points), from a run of its own
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <vector>

#include "engine/core/frame_stages.h"
#include "engine/engine.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/register.h"
#include "game/stickman/stickman.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kTower = 10;
constexpr int kGround = 40;
constexpr float kDt = 1.0f / 60;
constexpr int kSettleFrames = 60;
constexpr int kBeforeFrames = 60;
constexpr int kFallingFrames = 120;  // the two seconds until the bodies are put away
constexpr int kAfterFrames = 60;

struct Level {
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStickmanArmy* army = nullptr;
  std::string file;
  ~Level() {
    engine.reset();
    std::filesystem::remove(file);
  }
};

// The shipped player army on the shipped track, its rings sized for the ground stickmen.
std::unique_ptr<Level> MakeLevel() {
  auto level = std::make_unique<Level>();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  level->engine = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  const json scene = {{"objects",
                       {{{"template", "templates/player_army.json"},
                         {"name", "PlayerStickmanArmy"},
                         {"overrides",
                          {{{"object", ""},
                            {"component", "PlayerStickmanArmy"},
                            {"fields",
                             {{"startTowerAmount", kTower},
                              {"startGroundAmount", kGround},
                              {"groundPositionAmountInCircle", 10},
                              {"groundPositionCircleAmount", 4},
                              {"groundPosInnerRadius", 0.7},
                              {"hitResponseDelay", 10}}}}}}},
                        // The ground from 15 behind the army to well past where it runs in the run.
                        {{"template", "templates/track.json"},
                         {"overrides", {{{"object", ""}, {"component", "Track"}, {"fields", {{"length", 400}}}}}}}}}};
  level->file = (std::filesystem::temp_directory_path() / "stickstack-knockout-bench.json").string();
  std::ofstream(level->file) << scene.dump();
  if (!level->engine->LoadSceneFile(level->file)) return nullptr;
  game::EventManager::OnSceneStartEvent();
  level->army = level->engine->ActiveScene()->FindFirst<game::PlayerStickmanArmy>();
  if (level->army) level->army->StartMoving();
  for (int i = 0; i < kSettleFrames; ++i) level->engine->Frame(kDt);
  return level;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's CPU time in milliseconds: on a shared machine a frame's wall time also counts
// the time another process held the core, which makes lone spikes of its own.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::vector<double>* g_cpuFrames = nullptr;

double TimedFrame(engine::Engine& e) {
  const auto t0 = Clock::now();
  const double c0 = CpuMs();
  e.Frame(kDt);
  if (g_cpuFrames) g_cpuFrames->push_back(CpuMs() - c0);
  return Ms(Clock::now() - t0);
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
  return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to), 0.0) /
         static_cast<double>(to - from);
}

// Knocks out every ground stickman during a frame, as a sweeping obstacle would.
struct BenchKnockOut : engine::Component {
  STICKSTACK_COMPONENT(BenchKnockOut)
  game::StickmanArmy* army = nullptr;
  bool armed = false;
  int knockedOut = 0;
  std::vector<engine::SceneObject*> heads;
  void Update() override {
    if (!armed) return;
    armed = false;
    for (size_t i = 0; i < army->stickmanOnGround.size(); ++i)
      if (engine::SceneObject* o = army->stickmanOnGround[i].Get())
        if (auto* s = o->GetComponent<game::Stickman>()) {
          s->Hit();
          ++knockedOut;
          if (engine::SceneObject* h = s->Head()) heads.push_back(h);
        }
  }
};

void MassKnockOut(benchmark::State& state) {
  double median = 0, knockout = 0, worst = 0, before = 0, falling = 0, after = 0;
  double ratioWorst = 0, ratioWorstCpu = 0, ratioFallingAfter = 0, ratioFallingBefore = 0, ratioLife = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = MakeLevel();
    if (!level || !level->army || level->army->GetGroundListCount() != kGround) {
      state.SkipWithError("the level did not build the army asked for");
      return;
    }
    engine::Engine& e = *level->engine;
    auto* knock = level->army->Object().AddComponent<BenchKnockOut>();
    knock->army = level->army;
    state.ResumeTiming();

    std::vector<double> frames, cpuFrames;
    g_cpuFrames = &cpuFrames;
    frames.reserve(kBeforeFrames + 1 + kFallingFrames + kAfterFrames);
    for (int i = 0; i < kBeforeFrames; ++i) frames.push_back(TimedFrame(e));
    knock->armed = true;
    frames.push_back(TimedFrame(e));
    bool onTheTrack = true;
    for (int i = 0; i < kFallingFrames + kAfterFrames; ++i) {
      frames.push_back(TimedFrame(e));
      // Halfway through their fall the bodies must lie on the track, not drop past its end.
      if (i == kFallingFrames * 3 / 4)
        for (engine::SceneObject* h : knock->heads) onTheTrack = onTheTrack && h->Position().y > -1;
    }

    state.PauseTiming();
    if (knock->knockedOut != kGround || static_cast<int>(knock->heads.size()) != kGround) {
      state.SkipWithError("not every ground stickman was knocked out");
      return;
    }
    if (!onTheTrack) {
      state.SkipWithError("the knocked-out bodies fell past the track instead of landing on it");
      return;
    }
    g_cpuFrames = nullptr;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double runMedian = sorted[sorted.size() / 2];
    std::sort(cpuFrames.begin(), cpuFrames.end());
    ratioWorstCpu += cpuFrames.back() / cpuFrames[cpuFrames.size() / 2];
    const size_t k = kBeforeFrames;
    std::vector<double> life(frames.begin() + static_cast<long>(k),
                             frames.begin() + static_cast<long>(k + 1 + kFallingFrames));
    std::sort(life.begin(), life.end());
    ratioLife += life.back() / life[life.size() / 2];
    const double runFalling = Mean(frames, k + 1, k + 1 + kFallingFrames);
    const double runAfter = Mean(frames, k + 1 + kFallingFrames + 5, frames.size());  // once put away
    const double runBefore = Mean(frames, 0, k);
    median += runMedian;
    knockout += frames[k];
    worst += sorted.back();
    before += runBefore;
    falling += runFalling;
    after += runAfter;
    ratioWorst += sorted.back() / runMedian;
    ratioFallingAfter += runFalling / runAfter;
    ratioFallingBefore += runFalling / runBefore;
    ++runs;
    level.reset();
    state.ResumeTiming();
  }
  const double n = std::max(runs, 1);
  state.counters["median_ms"] = median / n;
  state.counters["knockout_ms"] = knockout / n;
  state.counters["worst_ms"] = worst / n;
  state.counters["worst_over_median"] = ratioWorst / n;
  state.counters["worst_over_median_cpu"] = ratioWorstCpu / n;
  state.counters["before_ms"] = before / n;
  state.counters["falling_ms"] = falling / n;
  state.counters["after_ms"] = after / n;
  state.counters["falling_over_after"] = ratioFallingAfter / n;
  state.counters["falling_over_before"] = ratioFallingBefore / n;
  state.counters["life_worst_over_median"] = ratioLife / n;
  // The stage clock reads the time at every stage's edge: the share comes from a run of its own.
  if (auto level = MakeLevel(); level && level->army) {
    engine::Engine& e = *level->engine;
    auto* knock = level->army->Object().AddComponent<BenchKnockOut>();
    knock->army = level->army;
    for (int i = 0; i < kBeforeFrames; ++i) e.Frame(kDt);
    knock->armed = true;
    e.Frame(kDt);
    engine::FrameStageTimes stages;
    engine::AttachFrameStageTimes(&stages);
    for (int i = 0; i < kFallingFrames; ++i) e.Frame(kDt);
    engine::AttachFrameStageTimes(nullptr);
    state.counters["falling_share_physics_step"] = stages.Share(engine::FrameStage::PhysicsStep);
  }
}

BENCHMARK(MassKnockOut)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
