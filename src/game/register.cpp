#include "game/register.h"

#include "engine/anim/anim.h"
#include "engine/camera/camera.h"
#include "engine/render/render.h"
#include "engine/scene/reflect.h"
#include "engine/ui/ui.h"
#include "game/army/player_controller.h"
#include "game/army/stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/save_manager.h"
#include "game/flow/scene_system.h"
#include "game/level/tower_collision.h"
#include "game/level/track.h"
#include "game/stickman/stickman.h"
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
  engine::DeclareEnum<StickmanAnimState>({{"Idle", StickmanAnimState::Idle},
                                          {"Run", StickmanAnimState::Run},
                                          {"CarryRun", StickmanAnimState::CarryRun},
                                          {"CarryIdle1", StickmanAnimState::CarryIdle1},
                                          {"CarryIdle2", StickmanAnimState::CarryIdle2},
                                          {"CarryIdle3", StickmanAnimState::CarryIdle3},
                                          {"TowerTopIdle", StickmanAnimState::TowerTopIdle},
                                          {"Dance", StickmanAnimState::Dance},
                                          {"Wave", StickmanAnimState::Wave}});
  engine::RegisterComponent<Stickman>();
  engine::RegisterComponent<StickmanArmy>();
  engine::RegisterComponent<PlayerStickmanArmy>();
  engine::RegisterComponent<PlayerController>();
  engine::RegisterComponent<TowerCollision>();
  engine::RegisterComponent<Track>();
}

}  // namespace game
