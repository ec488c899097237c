// The per-frame cost of the camera rig and the screens in a level-sized scene: 5000 other
// objects (an army's bones and slots), three virtual cameras with a brain, and a canvas of 60
// nodes; and the cost of flattening the screens for the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace {

// Declares no fields or overrides, so a filler adds to the scene's object and component counts and
// has no work of its own.
struct Filler : engine::Component {
  STICKSTACK_COMPONENT(Filler)
};

// Holding the engine by pointer lets MakeLevel return a Level by value while the engine stays put,
// so pointers into its scene remain valid.
struct Level {
  std::unique_ptr<engine::Engine> engine;
};

Level MakeLevel(int fillers) {
  engine::RegisterCamera();
  engine::RegisterUi();
  Level level;
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  level.engine = std::make_unique<engine::Engine>(o);
  engine::Scene& s = level.engine->NewEmptyScene();
  engine::SceneObject* target = s.CreateObject("PlayCameraTarget");
  for (int i = 0; i < fillers; ++i) s.CreateObject("Bone")->AddComponent<Filler>();
  engine::SceneObject* main = s.CreateObject("Main Camera");
  main->AddComponent<engine::Camera>();
  auto* brain = main->AddComponent<engine::CameraBrain>();
  // The three cameras share one target and offset and differ only in name.
  for (const char* name : {"StartCamera", "PlayCamera", "DeathCamera"}) {
    auto* v = s.CreateObject(name)->AddComponent<engine::VirtualCamera>();
    v->follow = target;
    v->lookAt = target;
    v->offset = {0, 8, -10};
    brain->states.push_back({name, v});
  }
  engine::SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // Six panels with nine items each give 6 + 54 = 60 rect nodes, not counting the canvas object.
  for (int p = 0; p < 6; ++p) {
    engine::SceneObject* panel = s.CreateObject("Panel", canvas);
    panel->AddComponent<engine::RectNode>()->size = {800, 300};
    panel->AddComponent<engine::Image>();
    for (int i = 0; i < 9; ++i) {
      engine::SceneObject* n = s.CreateObject("Item", panel);
      n->AddComponent<engine::RectNode>()->anchorMin = {0.1f * i, 0};
      n->AddComponent<engine::Label>()->text = "123";
    }
  }
  return level;
}

void BM_LevelFrameWithCameraAndScreens(benchmark::State& state) {
  Level level = MakeLevel(static_cast<int>(state.range(0)));
  engine::SceneObject* target = level.engine->ActiveScene()->Find("PlayCameraTarget");
  for (auto _ : state) {
    // Moving the shared target before each frame keeps the cameras following something; with a
    // still target the loop would time a rig at rest.
    target->Translate({0, 0, 0.1f});
    level.engine->Frame(1 / 60.0f);
  }
}
// The run without fillers is the baseline; the difference from the 5000 run is what the other
// objects add.
BENCHMARK(BM_LevelFrameWithCameraAndScreens)->Arg(0)->Arg(5000);

void BM_CollectUiDrawList(benchmark::State& state) {
  Level level = MakeLevel(static_cast<int>(state.range(0)));
  // One untimed frame runs before the loop, which then collects repeatedly from a scene that no
  // longer changes.
  level.engine->Frame(1 / 60.0f);
  for (auto _ : state) benchmark::DoNotOptimize(engine::CollectUiDrawList(*level.engine->ActiveScene()));
}
BENCHMARK(BM_CollectUiDrawList)->Arg(0)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
