#include "game/register.h"

#include "engine/register_engine.h"
#include "engine/scene/reflect.h"
#include "game/army/player_controller.h"
#include "game/army/stickman_army.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/save_manager.h"
#include "game/flow/scene_system.h"
#include "game/level/obstacle.h"
#include "game/level/obstacle_collision.h"
#include "game/level/tower_collision.h"
#include "game/level/track.h"
#include "game/stickman/stickman.h"
#include "game/ui/sdk_manager.h"
#include "game/ui/sound_settings.h"

namespace game {

void RegisterAll() {
  engine::RegisterEngineTypes();
  engine::Register<
      // flow
      SceneSystem, SaveManager, LevelManager,
      // stickman and army
      Stickman, StickmanArmy, PlayerStickmanArmy, PlayerController,
      // level objects
      Track, Obstacle, ObstacleCollision, TowerCollision,
      // services
      SDKManager,
      // screens
      SoundSettings>();
}

}  // namespace game
