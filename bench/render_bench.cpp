// CPU cost of drawing a crowd: 300 animated stickmen rendered offscreen. Reports the time spent
// reading the scene into the draw list (prepare) and issuing the GL calls (submit) per frame, and
// the number of draw calls, which must not grow with the crowd.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/engine.h"
#include "view/gl_context.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view/skeleton_drawer.h"

namespace {

using engine::Vec3;

// A stickman's bone hierarchy by hand, shaped like the game's: Body/Rig/Hips/...
engine::SceneObject* AddStickman(engine::Scene& scene, const Vec3& at) {
  auto* root = scene.CreateObject("Stickman");
  auto* body = scene.CreateObject("Body", root);
  auto* rig = scene.CreateObject("Rig", body);
  auto bone = [&](const char* name, engine::SceneObject* parent, Vec3 local) {
    auto* b = scene.CreateObject(name, parent);
    b->SetLocalPosition(local);
    return b;
  };
  auto* hips = bone("Hips", rig, {0, 0.9f, 0});
  auto* spine = bone("Spine", hips, {0, 0.35f, 0});
  bone("Head", spine, {0, 0.3f, 0});
  auto* ual = bone("UpperArm.L", spine, {-0.18f, 0.25f, 0});
  bone("LowerArm.L", ual, {0, -0.3f, 0});
  auto* uar = bone("UpperArm.R", spine, {0.18f, 0.25f, 0});
  bone("LowerArm.R", uar, {0, -0.3f, 0});
  auto* ull = bone("UpperLeg.L", hips, {-0.1f, 0, 0});
  bone("LowerLeg.L", ull, {0, -0.45f, 0});
  auto* ulr = bone("UpperLeg.R", hips, {0.1f, 0, 0});
  bone("LowerLeg.R", ulr, {0, -0.45f, 0});
  // Children are made at the world origin; the stickman moves once it is whole.
  root->SetPosition(at);
  return rig;
}

// A run cycle's worth of swinging limbs, so that every bone's world transform is dirty each frame
// as it is under the animator.
void Animate(std::vector<engine::SceneObject*>& rigs, float t) {
  for (size_t i = 0; i < rigs.size(); ++i) {
    const float phase = t * 8.0f + static_cast<float>(i) * 0.37f;
    const float swing = std::sin(phase) * 40.0f;
    engine::SceneObject* rig = rigs[i];
    for (const char* arm : {"Hips/UpperLeg.L", "Hips/Spine/UpperArm.R"})
      if (auto* b = rig->FindChild(arm)) b->SetLocalEulerAngles({swing, 0, 0});
    for (const char* arm : {"Hips/UpperLeg.R", "Hips/Spine/UpperArm.L"})
      if (auto* b = rig->FindChild(arm)) b->SetLocalEulerAngles({-swing, 0, 0});
    if (auto* hips = rig->FindChild("Hips")) hips->SetLocalPosition({0, 0.9f + std::abs(std::sin(phase)) * 0.05f, 0});
  }
}

void BM_Render300Stickmen(benchmark::State& state) {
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
  options.contentDir = "";
  options.echoLog = false;
  engine::Engine engine(options);
  engine::Scene& scene = engine.NewEmptyScene("Crowd");
  auto* track = scene.CreateObject("Track");
  (void)track;
  std::vector<engine::SceneObject*> rigs;
  for (int i = 0; i < count; ++i)
    rigs.push_back(AddStickman(scene, Vec3((i % 20 - 10) * 0.6f, 0, (i / 20) * 0.8f)));

  view::Presenter presenter;
  view::Offscreen target;
  if (!presenter.Init(*context, error) || !target.Resize(spec.width, spec.height, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double prepare = 0, submit = 0;
  int drawCalls = 0, stickmen = 0;
  float t = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Animate(rigs, t += 1.0f / 60);
    target.Bind();
    state.ResumeTiming();
    presenter.Draw(engine, target.Width(), target.Height());
    state.PauseTiming();
    glFinish();  // the GPU's (or the software rasteriser's) work is not the CPU cost measured here
    state.ResumeTiming();
    prepare += presenter.Stats().prepareMs;
    submit += presenter.Stats().submitMs;
    drawCalls = presenter.Stats().drawCalls;
    stickmen = presenter.Stats().stickmen;
    ++frames;
  }
  view::Offscreen::Unbind();
  state.counters["prepare_ms"] = prepare / static_cast<double>(frames);
  state.counters["submit_ms"] = submit / static_cast<double>(frames);
  state.counters["draw_calls"] = drawCalls;
  state.counters["stickmen"] = stickmen;
  state.SetLabel(context->RendererName());
}

}  // namespace

BENCHMARK(BM_Render300Stickmen)->Arg(300)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
