// The animator's per-frame cost for a full army: 300 stickmen bodies, each running its clip.
// Reports heap allocations per frame too (they should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/anim.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "support/allocation_counter.h"

using bench_support::g_allocations;

namespace {

struct Army {
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::Animator*> animators;
  std::vector<engine::SkinnedMeshRenderer*> meshes;
};

Army MakeArmy(int count) {
  engine::RegisterAnimation();
  engine::RegisterRender();
  Army army;
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  army.engine = std::make_unique<engine::Engine>(o);
  std::vector<engine::ContentError> errors;
  auto spec = army.engine->content.LoadTemplate("templates/stickman_body.json", errors);
  engine::Scene& scene = army.engine->NewEmptyScene();
  const char* states[] = {"Run", "CarryRun", "CarryIdle1", "TowerTopIdle", "Dance", "Wave"};
  for (int i = 0; i < count; ++i) {
    auto* body = scene.Instantiate(*spec, {float(i % 20), 0, float(i / 20)}, engine::IdentityQuat());
    auto* a = body->GetComponentInChildren<engine::Animator>();
    a->Play(states[i % 6]);
    army.animators.push_back(a);
    army.meshes.push_back(body->GetComponentInChildren<engine::SkinnedMeshRenderer>());
  }
  army.engine->Frame(1.0f / 60);
  return army;
}

void BM_Animators300(benchmark::State& state) {
  Army army = MakeArmy(300);
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = g_allocations;
    for (engine::Animator* a : army.animators) a->Update();
    allocations += g_allocations - before;
    ++frames;
  }
  state.counters["allocs/frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_Animators300)->Unit(benchmark::kMicrosecond);

// What the window would do per frame for the same army: every body's capsules in world space.
void BM_Capsules300(benchmark::State& state) {
  Army army = MakeArmy(300);
  std::vector<engine::WorldCapsule> capsules;
  capsules.reserve(300 * 12);
  for (auto _ : state) {
    for (engine::Animator* a : army.animators) a->Update();  // dirty the transforms as a frame would
    capsules.clear();
    for (engine::SkinnedMeshRenderer* m : army.meshes) m->AppendCapsules(capsules);
    benchmark::DoNotOptimize(capsules.data());
  }
}
BENCHMARK(BM_Capsules300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
