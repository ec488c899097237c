#include "engine/engine.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/frame_stages.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
thread_local Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  previous_ = g_current;
  g_current = this;
  log.SetEcho(options_.echoLog);
  physicsFactory = [this](Scene& scene) { return MakeBulletWorld(*this, scene); };
  random.Seed(options_.seed);
  if (options_.prefsPath.empty()) {
    prefs.OpenInMemory();
  } else {
    prefs.Open(options_.prefsPath, &log);
    std::filesystem::path p(options_.prefsPath);
    analytics.SetEventsFile((p.parent_path() / (p.stem().string() + ".events.jsonl")).string(), &log);
  }
  std::vector<ContentError> errors;
  if (!options_.contentDir.empty() && !content.Open(options_.contentDir, errors))
    for (auto& e : errors) log.Warning("content: " + e.ToString());
}

Engine::~Engine() {
  scene_.reset();
  asyncScene_.reset();
  tweens.KillAll();
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine: create an engine::Engine before using components");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// --- scenes -------------------------------------------------------------------------------------

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= content.SceneCount()) {
    log.Warning("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build (" +
                std::to_string(content.SceneCount()) + " scenes)");
    return;
  }
  pendingLoad_ = buildIndex;
  // Outside a frame the load happens now, unless a load is already building (a creation hook
  // asking for another scene): that one finishes first.
  if (!inFrame_ && !loading_) RunPendingLoad();
}

void Engine::LoadScene(const std::string& name) {
  int index = content.BuildIndexOf(name);
  if (index < 0) {
    log.Warning("LoadScene: no scene named \"" + name + "\" in the build");
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  op->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= content.SceneCount()) {
    log.Warning("LoadSceneAsync: build index " + std::to_string(buildIndex) + " is not in the build");
    op->failed = true;
    return op;
  }
  asyncLoad_ = op;
  return op;
}

namespace {
// Raises a flag for the lifetime of a scope: a load under way.
struct LoadingScope {
  explicit LoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingScope() { flag_ = false; }
  bool& flag_;
};
}  // namespace

bool Engine::BuildAndSwitch(const std::string& file, const std::string& name, int buildIndex) {
  LoadingScope loading(loading_);
  std::vector<ContentError> errors;
  SceneSpec spec;
  auto next = std::make_unique<Scene>(*this, name, buildIndex);
  if (physicsFactory) next->SetPhysics(physicsFactory(*next));
  // The old scene goes only once the new one has passed every check.
  bool ok = content.ParseScene(file, spec, errors) &&
            content.BuildScene(spec, *next, errors, [this] { SwitchTo(nullptr); });
  if (!ok) {
    for (auto& e : errors) log.Warning("scene not loaded: " + e.ToString());
    return false;
  }
  scene_ = std::move(next);
  physicsAccumulator_ = 0;
  return true;
}

bool Engine::LoadNow(int buildIndex) {
  return BuildAndSwitch(content.SceneFile(buildIndex), content.SceneName(buildIndex), buildIndex);
}

bool Engine::LoadSceneFile(const std::string& path, int buildIndex) {
  if (!BuildAndSwitch(path, std::filesystem::path(path).stem().string(), buildIndex)) return false;
  // As after a load from the build list: one that its hooks asked for follows it.
  if (pendingLoad_ && !inFrame_) RunPendingLoad();
  return true;
}

Scene& Engine::NewEmptyScene(const std::string& name) {
  // A load asked for by the old scene's teardown hooks waits for the end of the next frame: it
  // must not replace the scene handed back here.
  LoadingScope loading(loading_);
  SwitchTo(nullptr);
  scene_ = std::make_unique<Scene>(*this, name, -1);
  if (physicsFactory) scene_->SetPhysics(physicsFactory(*scene_));
  physicsAccumulator_ = 0;
  return *scene_;
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
  scene_.reset();  // disables and destroys every component of the old scene
  scene_ = std::move(next);
}

void Engine::RunPendingLoad() {
  if (pendingLoad_) {
    // A creation hook of the new scene may ask for yet another load; run those in turn.
    for (int guard = 0; pendingLoad_ && guard < 16; ++guard) {
      int index = *pendingLoad_;
      pendingLoad_.reset();
      asyncLoad_.reset();  // a synchronous load wins over a background one
      LoadNow(index);
    }
    return;
  }
  if (!asyncLoad_) return;
  // The background load takes three frames, as a real one would take a while: reading the file,
  // checking it, building it.
  auto op = asyncLoad_;
  if (op->progress < 0.9f) {
    op->progress = op->progress < 0.5f ? 0.5f : 0.9f;
    return;
  }
  asyncLoad_.reset();
  if (LoadNow(op->buildIndex)) {
    op->progress = 1.0f;
    op->done = true;
  } else {
    op->failed = true;
  }
}

// --- the loop -----------------------------------------------------------------------------------

void Engine::RunPhysics() {
  if (time.timeScale <= 0) return;
  physicsAccumulator_ += time.deltaTime;
  if (physicsAccumulator_ > time.maximumDeltaTime) physicsAccumulator_ = time.maximumDeltaTime;
  const float frameDelta = time.deltaTime;
  const float step = time.fixedDeltaTime;
  while (physicsAccumulator_ + 1e-6 >= step && scene_) {
    time.inFixedStep = true;
    time.deltaTime = step;
    {
      StageScope hooks(FrameStage::Hooks);
      scene_->RunFixedUpdates();
    }
    if (ScenePhysics* p = scene_->Physics()) p->Step(step);
    physicsAccumulator_ -= step;
  }
  time.inFixedStep = false;
  time.deltaTime = frameDelta;
}

void Engine::Frame(float dt, const std::function<void()>& draw) {
  inFrame_ = true;
  pointer.BeginFrame();
  social.Tick();
  time.frameCount++;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.unscaledTime += dt;
  time.time += time.deltaTime;

  // The stage scopes only time the frame when a benchmark asks (see core/frame_stages.h).
  if (scene_) {
    StageScope hooks(FrameStage::Hooks);
    scene_->RunStarts();                   // 1
  }
  if (scene_) RunPhysics();                // 2
  {
    StageScope hooks(FrameStage::Hooks);
    if (scene_) scene_->RunUpdates();      // 3
    tweens.Advance(time.deltaTime, dt);    // 3
    if (scene_) {
      scene_->Routines().ResumeFrame();    // 4
      scene_->RunScheduledCalls();         // 4
      scene_->RunLateUpdates();            // 5
    }
  }
  if (scene_) scene_->FlushDestroyed();    // 6
  if (draw) draw();                        // 7
  if (scene_) {
    StageScope hooks(FrameStage::Hooks);
    scene_->Routines().ResumeEndOfFrame();  // 8
  }
  inFrame_ = false;
  RunPendingLoad();                        // 9
}

}  // namespace engine
