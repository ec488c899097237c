// One frame of a level with a running player army: 20 tower stickmen and 100 ground stickmen,
// then 400 ground stickmen, to show how the cost grows with the army. The frame is the whole game
// frame (physics with every spring slot and ragdoll, animators, the army's movement and wobble,
// the input), as a player's device would run it. Reported per frame and per stickman;
// ArmyScaling runs both armies side by side for the ratio of their frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/register.h"
#include "runner/session.h"

namespace {

using nlohmann::json;

struct Level {
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStickmanArmy* army = nullptr;
  std::string file;
  ~Level() {
    engine.reset();
    std::filesystem::remove(file);
  }
};

// A level scene with the shipped player army template, its rings sized for `ground` stickmen.
std::unique_ptr<Level> MakeLevel(int tower, int ground, int perRing) {
  auto level = std::make_unique<Level>();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  level->engine = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  const int rings = (ground + perRing - 1) / perRing;
  const json scene = {{"objects",
                       {{{"name", "PlayerController"}, {"components", {{{"type", "PlayerController"}}}}},
                        {{"template", "templates/player_army.json"},
                         {"name", "PlayerStickmanArmy"},
                         {"overrides",
                          {{{"object", ""},
                            {"component", "PlayerStickmanArmy"},
                            {"fields",
                             {{"startTowerAmount", tower},
                              {"startGroundAmount", ground},
                              {"groundPositionAmountInCircle", perRing},
                              {"groundPositionCircleAmount", rings},
                              {"groundPosInnerRadius", 0.8}}}}}}},
                        {{"name", "Finish"}, {"position", {0, 0, 1e4}}}}}};
  level->file = (std::filesystem::temp_directory_path() /
                 ("stickstack-army-bench-" + std::to_string(tower) + "-" + std::to_string(ground) + ".json"))
                    .string();
  std::ofstream(level->file) << scene.dump();
  if (!level->engine->LoadSceneFile(level->file)) return nullptr;
  game::EventManager::OnSceneStartEvent();
  game::EventManager::StartGameEvent();
  level->army = level->engine->ActiveScene()->FindFirst<game::PlayerStickmanArmy>();
  // Let the springs and the tower settle into their running state.
  for (int i = 0; i < 60; ++i) level->engine->Frame(1.0f / 60);
  return level;
}

void Drag(engine::Engine& e, long frame);

void ArmyFrame(benchmark::State& state) {
  const int tower = static_cast<int>(state.range(0));
  const int ground = static_cast<int>(state.range(1));
  const int perRing = static_cast<int>(state.range(2));
  auto level = MakeLevel(tower, ground, perRing);
  if (!level || !level->army || level->army->GetGroundListCount() != ground ||
      level->army->GetTowerListCount() != tower) {
    state.SkipWithError("the level did not build the army asked for");
    return;
  }
  engine::Engine& e = *level->engine;
  // A sideways drag back and forth keeps the input steering and the tower bending and wobbling.
  long frame = 0;
  for (auto _ : state) {
    Drag(e, frame);
    e.Frame(1.0f / 60);
    ++frame;
  }
  const double stickmen = tower + ground;
  state.counters["stickmen"] = stickmen;
  state.counters["per_stickman"] =
      benchmark::Counter(stickmen, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The sideways drag of ArmyFrame, for frame `frame`.
void Drag(engine::Engine& e, long frame) {
  const float x = 0.5f + 0.2f * static_cast<float>((frame / 30) % 2 == 0 ? frame % 30 : 30 - frame % 30) / 30.0f;
  if (frame % 120 == 0) e.pointer.Queue({engine::PointerEvent::Down, {x, 0.5f}});
  e.pointer.Queue({engine::PointerEvent::Move, {x, 0.5f}});
  if (frame % 120 == 90) e.pointer.Queue({engine::PointerEvent::Up, {x, 0.5f}});
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How the frame's cost grows with the army, in one run: the 20 + 100 and the 20 + 400 armies
// run side by side, a frame of one then a frame of the other, so that whatever else the machine
// does weighs on both alike. cost_ratio is the 420 army's frame over the 120 army's (the goal:
// at most 3.9, against 3.5 for the head count), in this thread's CPU time.
void ArmyScaling(benchmark::State& state) {
  auto small = MakeLevel(20, 100, 10);
  auto large = MakeLevel(20, 400, 20);
  if (!small || !large || small->army->GetGroundListCount() != 100 || large->army->GetGroundListCount() != 400) {
    state.SkipWithError("the levels did not build the armies asked for");
    return;
  }
  double smallCpu = 0, largeCpu = 0;
  long frame = 0;
  for (auto _ : state) {
    for (auto* level : {small.get(), large.get()}) {
      engine::Engine& e = *level->engine;
      Drag(e, frame);
      const double t0 = ThreadCpuSeconds();
      e.Frame(1.0f / 60);
      (level == small.get() ? smallCpu : largeCpu) += ThreadCpuSeconds() - t0;
    }
    ++frame;
  }
  state.counters["frame_120_ms"] = smallCpu * 1e3 / static_cast<double>(frame);
  state.counters["frame_420_ms"] = largeCpu * 1e3 / static_cast<double>(frame);
  state.counters["cost_ratio"] = largeCpu / smallCpu;
}

// Tower, ground, ground slots per ring (rings as many as needed).
BENCHMARK(ArmyFrame)->Args({20, 100, 10})->Args({20, 400, 20})->Unit(benchmark::kMillisecond);
BENCHMARK(ArmyScaling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
