// A whole designed level played headless, from its start to its end, with a big player army: the
// fixture bench/data/level_bench.json (gates, doors, cylinders, a rotating thing and a blend cube
// from the shipped obstacle templates on a 200-unit track) with 20 tower and 100 ground stickmen.
// The player starts the run half a second in and drags sideways back and forth, so the army
// steers, bends its tower and meets the obstacles; the run ends when the level is won or lost.
// One iteration is one whole run.
//
// Counters:
//   realtime_factor   game seconds per wall second (the goal: 200 or more on one core)
//   realtime_factor_cpu  the same per second of this thread's CPU time (what one core would give
//                     without other processes taking turns on it)
//   game_s            game seconds the run lasted; frames, the frames it took
//   frame_us          mean wall time of a frame; median_frame_us, its median
//   stickmen_start    the army at the start; stickmen_end, at the end
//   share_*           the part of the frame spent in each stage (physics step, trigger dispatch,
//                     hooks, animation, transform sync, other), from the engine's stage clock
//
// The 20 + 400 variant gives the same figures for an army of 420 on the same level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/register.h"

#if __has_include("engine/core/frame_stages.h")
#include "engine/core/frame_stages.h"
#define LEVEL_BENCH_HAS_STAGES 1
#endif

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60;
constexpr double kStartAt = 0.5;   // seconds: the start button
constexpr double kGiveUpAt = 240;  // seconds: a level that has not ended by then is broken

// This thread's CPU time: on a shared machine the wall clock also counts the time other
// processes held the core.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string FixturePath() {
  return (std::filesystem::path(STICKSTACK_CONTENT_DIR) / ".." / "bench" / "data" / "level_bench.json").string();
}

struct Level {
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStickmanArmy* army = nullptr;
  std::string file;
  ~Level() {
    engine.reset();
    if (!file.empty()) std::filesystem::remove(file);
  }
};

// The fixture as it stands, or with the army's ground rings resized for `ground` stickmen.
std::unique_ptr<Level> LoadLevel(int ground, int perRing) {
  auto level = std::make_unique<Level>();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  level->engine = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  std::string path = FixturePath();
  if (ground > 0) {
    json scene = json::parse(std::ifstream(path));
    for (json& object : scene["objects"])
      if (object.value("template", "") == "templates/player_army.json") {
        json& fields = object["overrides"][0]["fields"];
        fields["startGroundAmount"] = ground;
        fields["groundPositionAmountInCircle"] = perRing;
        fields["groundPositionCircleAmount"] = (ground + perRing - 1) / perRing;
      }
    level->file =
        (std::filesystem::temp_directory_path() / ("stickstack-level-bench-" + std::to_string(ground) + ".json"))
            .string();
    std::ofstream(level->file) << scene.dump();
    path = level->file;
  }
  if (!level->engine->LoadSceneFile(path)) return nullptr;
  level->engine->Frame(kDt);  // the first frames: the scene-start event builds the army
  level->army = level->engine->ActiveScene()->FindFirst<game::PlayerStickmanArmy>();
  return level;
}

// The player: start, then a sideways drag back and forth, lifted now and then.
void Play(engine::Engine& e, long frame) {
  const long f = frame - static_cast<long>(kStartAt / kDt);
  if (f == 0) game::EventManager::StartGameEvent();
  if (f < 30) return;
  const float x = 0.5f + 0.25f * static_cast<float>((f / 45) % 2 == 0 ? f % 45 : 45 - f % 45) / 45.0f - 0.125f;
  if (f % 150 == 30) e.pointer.Queue({engine::PointerEvent::Down, {x, 0.5f}});
  e.pointer.Queue({engine::PointerEvent::Move, {x, 0.5f}});
  if (f % 150 == 140) e.pointer.Queue({engine::PointerEvent::Up, {x, 0.5f}});
}

// Plays the level from its start to its end; the frames it took, or -1 if it did not start and
// end in time. `frameUs` gets each frame's wall time when given.
long PlayToTheEnd(engine::Engine& e, game::PlayerStickmanArmy& army, std::vector<double>* frameUs) {
  bool started = false;
  for (long frame = 0; frame * kDt < kGiveUpAt; ++frame) {
    Play(e, frame);
    const auto f0 = Clock::now();
    e.Frame(kDt);
    if (frameUs) frameUs->push_back(std::chrono::duration<double, std::micro>(Clock::now() - f0).count());
    started = started || army.bCanMove;
    if (started && (!army.bCanMove || !army.bIsAlive)) return frame + 1;
  }
  return -1;
}

void LevelRun(benchmark::State& state) {
  const int ground = static_cast<int>(state.range(0));
  const int perRing = static_cast<int>(state.range(1));
  double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0, frames = 0, medianUs = 0, startCount = 0, endCount = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = LoadLevel(ground, perRing);
    if (!level || !level->army) {
      state.SkipWithError("the fixture level did not load");
      return;
    }
    engine::Engine& e = *level->engine;
    game::PlayerStickmanArmy& army = *level->army;
    startCount += army.GetTowerListCount() + army.GetGroundListCount();
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(kGiveUpAt / kDt));
    state.ResumeTiming();

    const auto t0 = Clock::now();
    const double cpu0 = ThreadCpuSeconds();
    const long played = PlayToTheEnd(e, army, &frameUs);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = ThreadCpuSeconds() - cpu0;

    state.PauseTiming();
    if (played < 0) {
      state.SkipWithError("the level did not start and end");
      return;
    }
    gameSeconds += static_cast<double>(played) * kDt;
    wallSeconds += wall;
    cpuSeconds += cpu;
    frames += static_cast<double>(played);
    std::sort(frameUs.begin(), frameUs.end());
    medianUs += frameUs[frameUs.size() / 2];
    endCount += army.GetTowerListCount() + army.GetGroundListCount();
    ++runs;
    level.reset();
    state.ResumeTiming();
  }
  const double n = std::max(runs, 1);
  state.counters["realtime_factor"] = gameSeconds / wallSeconds;
  state.counters["realtime_factor_cpu"] = gameSeconds / cpuSeconds;
  state.counters["game_s"] = gameSeconds / n;
  state.counters["frames"] = frames / n;
  state.counters["frame_us"] = wallSeconds * 1e6 / frames;
  state.counters["median_frame_us"] = medianUs / n;
  state.counters["stickmen_start"] = startCount / n;
  state.counters["stickmen_end"] = endCount / n;
#ifdef LEVEL_BENCH_HAS_STAGES
  // The stage clock reads the time at every stage's edge, a few per cent of a frame: the shares
  // come from one more run of their own, outside the timed ones.
  if (auto level = LoadLevel(ground, perRing); level && level->army) {
    engine::FrameStageTimes stages;
    engine::AttachFrameStageTimes(&stages);
    PlayToTheEnd(*level->engine, *level->army, nullptr);
    engine::AttachFrameStageTimes(nullptr);
    for (size_t s = 0; s < engine::kFrameStageNames.size(); ++s)
      state.counters[std::string("share_") + engine::kFrameStageNames[s]] =
          stages.Share(static_cast<engine::FrameStage>(s));
  }
#endif
}

// Ground stickmen (0: the fixture as it stands, 20 + 100), slots per ring.
BENCHMARK(LevelRun)->Args({0, 20})->Args({400, 40})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
