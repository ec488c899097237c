/*
 * Drives the scene chain with one component per scene: Start branches on sceneType, and the logo
 * and loading routines wait, then load the scene that takes over. The prefs carry the saved level
 * and the tutorial flag from scene to scene. LevelBuildIndex folds the saved level onto the level
 * scenes, so the levels repeat once they run out. NextLevel reports first, then advances the saved
 * level, then asks SceneToLoad for an index, which may advance it once more.
 */
#include "game/flow/scene_system.h"

#include <limits>
#include <string>

#include "game/flow/event_manager.h"
#include "game/flow/level_report.h"

namespace game {

namespace {
constexpr const char* kLevelToLoad = "LevelToLoad";
constexpr const char* kTutorialPassed = "TutorialPassed";
constexpr float kSplashSeconds = 1.5f;

// The saved level one further on. Only a hand-edited prefs file reaches the largest int; going
// past it would wrap to a negative level, so the level stays there instead.
int AdvancedLevel(int level) {
  if (level == std::numeric_limits<int>::max()) {
    engine::GetLog().Warning(std::string("SceneSystem: \"") + kLevelToLoad + "\" is " + std::to_string(level) +
                             ", the largest level it can hold; it stays there");
    return level;
  }
  return level + 1;
}
}  // namespace

// levelScenes must be above zero, as a remainder by zero is undefined; the callers here check the
// count first.
int LevelBuildIndex(int level, int levelScenes) {
  // A hand-edited prefs file may hold a negative level; keep the index inside the levels.
  int m = level % levelScenes;
  if (m < 0) m += levelScenes;
  // Two scenes come before the levels in the build list. With 5 level scenes, level 7 gives 2 + 2
  // = 4, and level -1 gives 4 + 2 = 6.
  return m + 2;
}

void SceneSystem::Reflect(engine::TypeBuilder<SceneSystem>& b) {
  b.REFLECT_FIELD(sceneType)
      .REFLECT_STATE(loadingProgress)
      .REFLECT_METHOD(RestartLevel)
      .REFLECT_METHOD(NextLevel);
}

void SceneSystem::Awake() { instance = this; }

int SceneSystem::LevelSceneCount() const { return engine::Get().SceneCountInBuild() - 2; }

void SceneSystem::Start() {
  switch (sceneType) {
    case SceneTypes::Logo:
      StartRoutine(StartLoadingScreen());
      break;
    case SceneTypes::Loading:
      StartRoutine(LoadGameSceneAsync());
      if (engine::GetPrefs().GetInt(kLevelToLoad, 0) == 0) engine::GetPrefs().SetInt(kTutorialPassed, 1);
      break;
    case SceneTypes::Game:
      EventManager::OnSceneStartEvent();
      break;
    default:
      break;
  }
}

engine::Routine SceneSystem::StartLoadingScreen() {
  co_await engine::WaitSeconds{kSplashSeconds};
  engine::Get().LoadScene(1);
}

engine::Routine SceneSystem::LoadGameSceneAsync() {
  co_await engine::WaitSeconds{kSplashSeconds};
  const int n = LevelSceneCount();
  if (n <= 0) {
    engine::GetLog().Warning("SceneSystem: the build has no level scene to load");
    co_return;
  }
  // The saved level is used as it stands: the skip of the first level belongs to SceneToLoad, so
  // loading the same save again does not advance it.
  const int level = engine::GetPrefs().GetInt(kLevelToLoad, 0);
  auto load = engine::Get().LoadSceneAsync(LevelBuildIndex(level, n));
  while (load->progress < 1.0f) {
    if (load->failed) co_return;  // the engine has logged why; stay on the loading screen
    loadingProgress = load->progress;
    co_await engine::EndOfFrame{};
  }
}

int SceneSystem::SceneToLoad() {
  engine::Prefs& prefs = engine::GetPrefs();
  const int n = LevelSceneCount();
  if (n <= 0) {
    engine::GetLog().Warning("SceneSystem: the build has no level scene to load");
    return -1;
  }
  const int level = prefs.GetInt(kLevelToLoad, 0);
  // With 5 level scenes and the flag set, saved level 5 maps back to index 2, so 6 is saved and
  // index 3 is returned.
  if (LevelBuildIndex(level, n) == 2 && prefs.GetInt(kTutorialPassed, 0) == 1)
    prefs.SetInt(kLevelToLoad, AdvancedLevel(level));
  return LevelBuildIndex(prefs.GetInt(kLevelToLoad, 0), n);
}

void SceneSystem::NextLevel() {
  if (LevelReport* report = LevelReport::Current())
    report->SDKLevelEnd();
  else
    engine::GetLog().Warning("SceneSystem: no SDKManager in the scene; the level completion is not reported");
  engine::Prefs& prefs = engine::GetPrefs();
  // Saved before the index is checked, so the completion counts even when there is no level scene
  // to load.
  prefs.SetInt(kLevelToLoad, AdvancedLevel(prefs.GetInt(kLevelToLoad, 0)));
  const int index = SceneToLoad();
  if (index >= 0) engine::Get().LoadScene(index);
}

void SceneSystem::RestartLevel() {
  if (LevelReport* report = LevelReport::Current())
    report->SDKLevelDeath();
  else
    engine::GetLog().Warning("SceneSystem: no SDKManager in the scene; the level failure is not reported");
  engine::Get().LoadScene(engine::Get().ActiveScene()->Name());
}

}  // namespace game
