// The screens of a level on the shipped screens and end-of-level templates: the cost of a game
// frame while the coin counter's sprites fly (its heaviest moment: every sprite is three tweens),
// and of flattening the win screen for the window with the sprites in flight.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/flow/event_manager.h"
#include "game/level/end_level_manager.h"
#include "game/register.h"
#include "game/ui/ui_manager.h"

namespace {

struct Screens {
  std::unique_ptr<engine::Engine> engine;
  std::filesystem::path file;
  ~Screens() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
};

// A level of the screens and the end area, won with `coins` coins over a grid of 15, the next
// button pressed: (coins div 15) × 10 + 5 sprites take off.
std::unique_ptr<Screens> WonLevel(int coins) {
  auto s = std::make_unique<Screens>();
  s->file = std::filesystem::temp_directory_path() / ("stickstack_screens_bench_" + std::to_string(coins) + ".json");
  std::ofstream(s->file) << R"({"objects": [
    {"name": "SaveManager", "components": [{"type": "SaveManager"}]},
    {"template": "templates/screens.json"},
    {"template": "templates/level_end.json"}]})";
  game::RegisterAll();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  s->engine = std::make_unique<engine::Engine>(o);
  s->engine->pointer.screenSize = {1080, 1920};
  if (!s->engine->LoadSceneFile(s->file.string())) return nullptr;
  engine::Scene& scene = *s->engine->ActiveScene();
  game::EventManager::OnSceneStartEvent();
  game::EventManager::SpawnEndLevelCoins();
  for (int i = 0; i < 4; ++i) s->engine->Frame(1.0f / 60);
  game::EndLevelManager::Instance->IncreaseCoinCount(coins);
  game::EndLevelManager::Instance->IncreaseCoinMultiplier();
  game::EventManager::OnWinEvent();
  for (int i = 0; i < 200; ++i) s->engine->Frame(1.0f / 60);
  engine::PressButton(scene, "NextButton");
  return s;
}

void BM_FrameDuringTheCoinShower(benchmark::State& state) {
  const int coins = static_cast<int>(state.range(0));
  int sprites = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = WonLevel(coins);
    if (!s) {
      state.SkipWithError("the screens scene does not load");
      return;
    }
    sprites = s->engine->ActiveScene()->FindFirst<game::UIManager>()->CoinSpriteCount();
    state.ResumeTiming();
    // The sprites' whole flight: 0.7 s of frames.
    for (int i = 0; i < 42; ++i) s->engine->Frame(1.0f / 60);
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["sprites"] = sprites;
  state.counters["frames"] = benchmark::Counter(42, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FrameDuringTheCoinShower)->Arg(96)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WinScreenDrawList(benchmark::State& state) {
  auto s = WonLevel(static_cast<int>(state.range(0)));
  if (!s) {
    state.SkipWithError("the screens scene does not load");
    return;
  }
  for (int i = 0; i < 15; ++i) s->engine->Frame(1.0f / 60);  // mid-flight
  size_t items = 0;
  for (auto _ : state) {
    auto list = engine::CollectUiDrawList(*s->engine->ActiveScene());
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_WinScreenDrawList)->Arg(96)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
