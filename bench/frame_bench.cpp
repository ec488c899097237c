// One frame of the loop over a scene of N objects, each with a component whose per-frame hook
// runs and one routine waiting a long time: the steady cost of a level's many small components.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/engine.h"

namespace {

engine::Routine WaitLong() {
  for (;;) co_await engine::WaitSeconds{1e6f};
}

struct Spinner : engine::Component {
  STICKSTACK_COMPONENT(Spinner)
  float angle = 0;
  void Start() override { StartRoutine(WaitLong()); }
  void Update() override { angle += 90.0f * engine::DeltaTime(); }
};

void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& scene = e.NewEmptyScene("Bench");
  for (int i = 0; i < n; ++i) scene.CreateObject("Spinner_" + std::to_string(i))->AddComponent<Spinner>();
  e.Frame(1.0f / 60);  // first frames and routine starts out of the way
  if (scene.Routines().Count() != static_cast<size_t>(n)) state.SkipWithError("routines did not start");

  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) e.Frame(1.0f / 60);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();

  state.counters["ns/object"] = ns / (static_cast<double>(state.iterations()) * n);
  state.counters["objects"] = n;
  benchmark::DoNotOptimize(scene.Find("Spinner_0")->GetComponent<Spinner>()->angle);
}

BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
