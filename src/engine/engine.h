#pragma once
// Engine: the frame loop and the services every component reaches through engine::Get().
//
// One frame, in this order:
//   1. first-frame hooks of components enabled since the last frame
//   2. fixed physics steps by an accumulator of scaled time: physics-step hooks, the Bullet step,
//      trigger callbacks (inside a step, deltaTime reads as the step)
//   3. per-frame hooks, then tweens
//   4. routines waiting for the next frame, seconds or a condition; calls scheduled by name
//   5. after-all-per-frame hooks
//   6. objects destroyed during the frame are removed (disable hook first)
//   7. drawing (the window only, through the callback passed to Frame)
//   8. routines waiting for the end of the frame
//   9. a scene load requested during the frame: the old scene is torn down, the new one created
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/pointer.h"
#include "engine/render/effects.h"
#include "engine/scene/content.h"
#include "engine/scene/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/social.h"
#include "engine/tween/tween.h"

namespace engine {

// An asynchronous scene load: progress runs 0, 0.5, 0.9 → 1 over three frames, then the scene replaces the
// current one.
struct AsyncLoad {
  int buildIndex = -1;
  float progress = 0;
  bool done = false;
  bool failed = false;
};

struct EngineOptions {
  std::string contentDir = "content";
  std::string prefsPath;  // empty: prefs in memory only
  uint64_t seed = 1;
  bool echoLog = true;
  std::string platform = "Linux";
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread; components reach their services through it.
  static Engine& Current();
  static bool HasCurrent();

  Log log;
  Prefs prefs;
  Random random;
  Time time;
  Pointer pointer;
  TweenManager tweens;
  Analytics analytics;
  Social social;
  Audio audio{&log};
  Effects effects{&time};
  Content content;

  const EngineOptions& Options() const { return options_; }
  bool IsIOS() const { return options_.platform == "iOS"; }

  // --- scenes ---------------------------------------------------------------------------------
  Scene* ActiveScene() const { return scene_.get(); }
  int SceneCountInBuild() const { return content.SceneCount(); }
  // Loads happen at the end of the frame (step 9); with no frame under way, at once.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  // Replaces the current scene now, from a scene file outside the build list (tests, tools).
  bool LoadSceneFile(const std::string& path, int buildIndex = -1);
  // An empty scene to build by hand (tests).
  Scene& NewEmptyScene(const std::string& name = "Empty");

  // --- the loop -------------------------------------------------------------------------------
  void Frame(float dt, const std::function<void()>& draw = {});
  long FrameCount() const { return time.frameCount; }
  // Object ids are unique within one engine and count from 1, so that two runs of the same game
  // in one process number their objects alike.
  int NextObjectId() { return nextObjectId_++; }

  // How a scene's physics world is made: a fresh Bullet world by default (tests may swap it).
  std::function<std::unique_ptr<ScenePhysics>(Scene&)> physicsFactory;

 private:
  void SwitchTo(std::unique_ptr<Scene> next);
  bool LoadNow(int buildIndex);
  bool BuildAndSwitch(const std::string& file, const std::string& name, int buildIndex);
  void RunPhysics();
  void RunPendingLoad();

  EngineOptions options_;
  std::unique_ptr<Scene> scene_;
  std::optional<int> pendingLoad_;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  std::unique_ptr<Scene> asyncScene_;
  double physicsAccumulator_ = 0;
  bool inFrame_ = false;
  bool loading_ = false;
  int nextObjectId_ = 1;
  Engine* previous_ = nullptr;
};

// Shorthands for components.
inline Engine& Get() { return Engine::Current(); }
inline Log& GetLog() { return Engine::Current().log; }
inline Time& GetTime() { return Engine::Current().time; }
inline Prefs& GetPrefs() { return Engine::Current().prefs; }
inline Random& GetRandom() { return Engine::Current().random; }
inline float DeltaTime() { return Engine::Current().time.deltaTime; }

}  // namespace engine
