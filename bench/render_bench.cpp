// CPU cost of drawing a crowd: 300 animated stickmen (the game's body template, running) on a strip
// of ground, rendered offscreen. Reports the time spent reading the scene into the draw list
// (prepare: shadows included) and issuing the GL calls (submit) per frame, and the number of draw
// calls, which must not grow with the crowd; also the game's own frame (simulate) and the CPU time
// of a shown frame (simulate + prepare). The "Effects" run adds what a busy moment of a level draws
// besides: the scenery along the ground, two knock-out bursts a frame (about a thousand particles
// alive) and the crown's fountain.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/anim/anim.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "support/allocation_counter.h"
#include "view/gl_context.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view/scene_drawer.h"

using bench_support::g_allocations;

namespace {

void RenderCrowd(benchmark::State& state, bool effects) {
  const int count = static_cast<int>(state.range(0));
  view::WindowSpec spec;
  spec.hidden = true;
  spec.vsync = false;
  spec.msaaSamples = 0;
  std::string error;
  auto context = view::GlContext::Create(spec, error);
  if (!context) {
    state.SkipWithError(("no OpenGL 3.3 context, nothing measured: " + error).c_str());
    return;
  }
  engine::EngineOptions options;
  options.contentDir = STICKSTACK_CONTENT_DIR;
  options.echoLog = false;
  engine::Engine engine(options);
  engine::RegisterAnimation();
  engine::RegisterRender();
  engine::Scene& scene = engine.NewEmptyScene("Crowd");
  std::vector<engine::ContentError> errors;
  auto body = engine.content.LoadTemplate("templates/stickman_body.json", errors);
  if (!body) {
    state.SkipWithError("the stickman body template does not load");
    return;
  }
  std::vector<engine::SceneObject*> crowd;
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at(static_cast<float>(i % 20 - 10) * 0.5f, 0, 3 + static_cast<float>(i / 20) * 0.7f);
    if (auto* o = scene.Instantiate(*body, at, engine::IdentityQuat())) {
      crowd.push_back(o);
      if (auto* animator = o->GetComponentInChildren<engine::Animator>()) animator->Play("Run");
    }
  }
  // The ground they run on, where their shadows fall.
  engine::SceneObject* ground = scene.CreateObject("Ground");
  ground->SetLayer(engine.content.layers.IndexOf("Ground"));
  ground->SetPosition({0, -0.1f, 10});
  auto* strip = ground->AddComponent<engine::MeshRenderer>();
  strip->size = {12, 0.2f, 60};
  if (effects) {
    scene.CreateObject("Scenery")->AddComponent<engine::Scenery>();
    engine::SceneObject* crown = scene.CreateObject("CrownEffect");
    crown->SetPosition({0, 4, 8});
    auto* fountain = crown->AddComponent<engine::ParticleEmitter>();
    fountain->rate = 45;
    fountain->burst = 60;
    engine.effects.SetListening(true);
  }
  view::Presenter presenter;
  view::Offscreen target;
  if (!presenter.Init(*context, error) || !target.Resize(spec.width, spec.height, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  target.Bind();
  view::SceneDrawer drawer;  // the preparation alone, for its allocations
  view::DrawList list;
  const float aspect = static_cast<float>(target.Width()) / static_cast<float>(target.Height());
  double prepare = 0, submit = 0, simulate = 0;
  long frames = 0, prepareAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The game's frame is timed on its own: the animators fix their poses there, and the bones
    // are worked out when the drawing reads them, so the poses' cost is in prepare_ms.
    const auto t0 = std::chrono::steady_clock::now();
    engine.Frame(1.0f / 60);
    simulate += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (effects && !crowd.empty())
      for (int b = 0; b < 2; ++b) {
        const engine::SceneObject* hit = crowd[static_cast<size_t>(frames * 2 + b) % crowd.size()];
        engine.effects.Burst(engine::Effect::Knockout, hit->Position() + engine::kUp);
      }
    state.ResumeTiming();
    presenter.Draw(engine, target.Width(), target.Height());
    state.PauseTiming();
    glFinish();  // the rasteriser's work is not the CPU cost measured here
    const long before = g_allocations.load();
    drawer.Gather(*engine.ActiveScene(), aspect, list);
    if (frames > 0) prepareAllocations += g_allocations.load() - before;  // the first frame warms up
    state.ResumeTiming();
    prepare += presenter.Stats().prepareMs;
    submit += presenter.Stats().submitMs;
    ++frames;
  }
  view::Offscreen::Unbind();
  state.counters["simulate_ms"] = simulate / static_cast<double>(frames);
  // What a shown frame costs the CPU: the game's frame and preparing its draws (goal: <= 4 ms).
  state.counters["cpu_frame_ms"] = (simulate + prepare) / static_cast<double>(frames);
  state.counters["prepare_ms"] = prepare / static_cast<double>(frames);
  state.counters["submit_ms"] = submit / static_cast<double>(frames);
  state.counters["draw_calls"] = presenter.Stats().drawCalls;
  state.counters["stickmen"] = presenter.Stats().stickmen;
  state.counters["instances"] = static_cast<double>(presenter.Stats().instances);
  state.counters["shadows"] = static_cast<double>(presenter.LastDrawList().Shadows().size());
  state.counters["particles"] = static_cast<double>(presenter.LastDrawList().Particles().size());
  state.counters["prepare_allocs"] =
      frames > 1 ? static_cast<double>(prepareAllocations) / static_cast<double>(frames - 1) : 0;
  state.SetLabel(context->RendererName());
}

}  // namespace

void BM_RenderStickmen(benchmark::State& state) { RenderCrowd(state, false); }
void BM_RenderStickmenEffects(benchmark::State& state) { RenderCrowd(state, true); }

BENCHMARK(BM_RenderStickmen)->Arg(300)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStickmenEffects)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
