// A ground fight of 60 against 60: the player army runs into a neutral enemy army of the same
// size, and the bouts pair, send and knock out stickmen until one side has nobody left. One
// benchmark iteration is one whole run, frame by frame; the figures come from its frame times.
//
// Counters (milliseconds per frame, averaged over the iterations):
//   before_ms          frames of the run before the fight (both armies whole, nobody fighting)
//   fight_ms           frames of the fight, from "Combat Started!" to its end
//   fight_over_before  what a fight costs against a frame without one, in the same run
//   fight_worst_ms     the worst frame of the fight
//   fight_frames       how many frames the fight lasted
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <vector>

#include "engine/engine.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/register.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kGround = 60;
constexpr float kDt = 1.0f / 60;
constexpr float kEnemyZ = 30;
constexpr int kMaxFrames = 60 * 90;

// Rings for 60: six rings of ten.
json Rings() {
  return {{"startTowerAmount", 1},
          {"startGroundAmount", kGround},
          {"groundPositionAmountInCircle", 10},
          {"groundPositionCircleAmount", 6},
          {"groundPosInnerRadius", 0.7}};
}

struct Level {
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStickmanArmy* player = nullptr;
  game::EnemyStickmanArmy* enemy = nullptr;
  std::string file;
  ~Level() {
    engine.reset();
    std::filesystem::remove(file);
  }
};

std::unique_ptr<Level> MakeLevel() {
  auto level = std::make_unique<Level>();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  level->engine = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  const json scene = {
      {"objects",
       {{{"template", "templates/player_army.json"},
         {"name", "PlayerStickmanArmy"},
         {"overrides", json::array({{{"object", ""}, {"component", "PlayerStickmanArmy"}, {"fields", Rings()}}})}},
        {{"template", "templates/enemy_army_neutral.json"},
         {"name", "Enemy"},
         {"position", {0, 0, kEnemyZ}},
         {"overrides", json::array({{{"object", ""}, {"component", "EnemyStickmanArmy"}, {"fields", Rings()}}})}},
        {{"template", "templates/track.json"}, {"position", {0, 0, 80}}},
        {{"name", "Finish"}, {"position", {0, 0, 1e4}}}}}};
  level->file = (std::filesystem::temp_directory_path() / "stickstack-fight-bench.json").string();
  std::ofstream(level->file) << scene.dump();
  if (!level->engine->LoadSceneFile(level->file)) return nullptr;
  game::EventManager::OnSceneStartEvent();
  engine::Scene* s = level->engine->ActiveScene();
  level->player = s->FindFirst<game::PlayerStickmanArmy>();
  level->enemy = s->FindFirst<game::EnemyStickmanArmy>();
  if (level->player) level->player->StartMoving();
  return level;
}

double TimedFrame(engine::Engine& e) {
  const auto t0 = Clock::now();
  e.Frame(kDt);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void GroundFight60v60(benchmark::State& state) {
  double before = 0, fight = 0, ratio = 0, worst = 0, fightFrames = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = MakeLevel();
    if (!level || !level->player || !level->enemy || level->player->GetGroundListCount() != kGround ||
        level->enemy->GetGroundListCount() != kGround) {
      state.SkipWithError("the level did not build the two armies asked for");
      return;
    }
    engine::Engine& e = *level->engine;
    // A second to let the bodies settle after the build, left out of both figures.
    for (int i = 0; i < 60; ++i) e.Frame(kDt);
    state.ResumeTiming();

    std::vector<double> beforeFrames, fightFrameTimes;
    bool fought = false;
    for (int i = 0; i < kMaxFrames; ++i) {
      const bool inFight = level->player->bIsInCombat;
      if (fought && !inFight) break;  // the fight is over
      fought = fought || inFight;
      const double ms = TimedFrame(e);
      (inFight ? fightFrameTimes : beforeFrames).push_back(ms);
    }

    state.PauseTiming();
    if (fightFrameTimes.empty() || beforeFrames.empty()) {
      state.SkipWithError("the armies never fought");
      return;
    }
    const double runBefore = Mean(beforeFrames), runFight = Mean(fightFrameTimes);
    before += runBefore;
    fight += runFight;
    ratio += runFight / runBefore;
    worst += *std::max_element(fightFrameTimes.begin(), fightFrameTimes.end());
    fightFrames += static_cast<double>(fightFrameTimes.size());
    ++runs;
    level.reset();
    state.ResumeTiming();
  }
  const double n = std::max(runs, 1);
  state.counters["before_ms"] = before / n;
  state.counters["fight_ms"] = fight / n;
  state.counters["fight_over_before"] = ratio / n;
  state.counters["fight_worst_ms"] = worst / n;
  state.counters["fight_frames"] = fightFrames / n;
}

BENCHMARK(GroundFight60v60)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
