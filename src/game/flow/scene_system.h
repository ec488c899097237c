#pragma once
// SceneSystem: moves the player along the chain of scenes (logo → loading → saved level → next
// level) and starts the game flow of a level scene. One in every scene.
#include "engine/scene/reflect.h"
#include "engine/engine.h"

namespace game {

enum class SceneTypes : int32_t { Logo = 0, Loading = 1, Game = 2 };
STICKSTACK_ENUM(SceneTypes, Logo, Loading, Game)

class SceneSystem : public engine::Component {
  STICKSTACK_COMPONENT(SceneSystem)
 public:
  static inline engine::Ref<SceneSystem> instance;

  SceneTypes sceneType = SceneTypes::Logo;
  float loadingProgress = 0;

  void Awake() override;
  void Start() override;

  // Reports the failure and reloads the active scene; the saved level stays.
  void RestartLevel();
  // Reports the completion, advances the saved level and loads the next level scene.
  void NextLevel();
  // The build index of the level to load next; skips the first level when the levels wrap round
  // after the tutorial (and saves that skip). -1 when the build has no level scene.
  int SceneToLoad();

  static void Reflect(engine::TypeBuilder<SceneSystem>& b);

 private:
  engine::Routine StartLoadingScreen();
  engine::Routine LoadGameSceneAsync();
  int LevelSceneCount() const;
};

// Index into the build list of saved level `level` among `levelScenes` level scenes.
int LevelBuildIndex(int level, int levelScenes);

}  // namespace game
