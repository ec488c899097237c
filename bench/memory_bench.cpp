// Memory over many level loads: the fixture level of level_bench (a 120-stickman army among the
// shipped obstacles) is loaded again and again in one engine, each time played for a second so
// that the army is built, runs and meets its springs. The resident size after 100 loads must
// stay within 5 % of that after 10: a load that leaks (objects, Bullet bodies, routines, tweens,
// clips held by a dead scene) shows as steady growth.
//
// Counters: rss_after_10_mb, rss_after_100_mb, and growth (their ratio, goal <= 1.05).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "game/flow/event_manager.h"
#include "game/register.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Resident set size in bytes, from /proc/self/statm.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void LevelLoads(benchmark::State& state) {
  const std::string fixture =
      (std::filesystem::path(STICKSTACK_CONTENT_DIR) / ".." / "bench" / "data" / "level_bench.json").string();
  double after10 = 0, after100 = 0;
  for (auto _ : state) {
    engine::EngineOptions o;
    o.contentDir = STICKSTACK_CONTENT_DIR;
    o.echoLog = false;
    engine::Engine e(o);
    game::RegisterAll();
    for (int load = 1; load <= 100; ++load) {
      if (!e.LoadSceneFile(fixture)) {
        state.SkipWithError("the fixture level did not load");
        return;
      }
      for (int f = 0; f < 60; ++f) {
        if (f == 10) game::EventManager::StartGameEvent();
        e.Frame(kDt);
      }
      if (load == 10) after10 = ResidentBytes();
      if (load == 100) after100 = ResidentBytes();
    }
  }
  state.counters["rss_after_10_mb"] = after10 / (1024.0 * 1024.0);
  state.counters["rss_after_100_mb"] = after100 / (1024.0 * 1024.0);
  state.counters["growth"] = after10 > 0 ? after100 / after10 : 0;
}

BENCHMARK(LevelLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
