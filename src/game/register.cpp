#include "game/register.h"

#include "engine/anim/anim.h"
#include "engine/camera/camera.h"
#include "engine/render/render.h"
#include "engine/scene/reflect.h"
#include "engine/ui/ui.h"
#include "game/flow/save_manager.h"
#include "game/flow/scene_system.h"
#include "game/ui/sdk_manager.h"

namespace game {

void RegisterGameComponents() {
  engine::RegisterAnimation();
  engine::RegisterRender();
  engine::RegisterCamera();
  engine::RegisterUi();
  engine::DeclareEnum<SceneTypes>({{"Logo", SceneTypes::Logo}, {"Loading", SceneTypes::Loading}, {"Game", SceneTypes::Game}});
  engine::DeclareEnum<SDKSceneType>(
      {{"Logo", SDKSceneType::Logo}, {"Loading", SDKSceneType::Loading}, {"Game", SDKSceneType::Game}});
  engine::RegisterComponent<SceneSystem>();
  engine::RegisterComponent<SaveManager>();
  engine::RegisterComponent<LevelManager>();
  engine::RegisterComponent<SDKManager>();
}

}  // namespace game
