/*
 * Fills the type registry in three steps: the engine's types, the game's component types in one
 * list, then the event raises. The level rules look types up by name in the same registry, so this
 * list also decides which of their checks apply.
 */
#include "game/register.h"

#include "engine/register_engine.h"
#include "engine/scene/operations.h"
#include "engine/scene/reflect.h"
#include "game/army/stickman_army.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_check.h"
#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/combat/states/aggresive.h"
#include "game/combat/states/basic.h"
#include "game/combat/states/defensive.h"
#include "game/combat/states/neutral.h"
#include "game/flow/camera_manager.h"
#include "game/flow/event_manager.h"
#include "game/flow/save_manager.h"
#include "game/flow/scene_system.h"
#include "game/combat/tower_framing.h"
#include "game/level/obstacle.h"
#include "game/level/obstacle_collision.h"
#include "game/level/coin.h"
#include "game/level/coin_spawner.h"
#include "game/level/end_level_manager.h"
#include "game/level/prepare_end_level_check.h"
#include "game/level/tower_collision.h"
#include "game/level/track.h"
#include "game/stickman/stickman.h"
#include "game/ui/loading_screen.h"
#include "game/ui/sdk_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/tutorial_manager.h"
#include "game/ui/sound_settings.h"

namespace game {

void RegisterAll() {
  // If this call or the next one throws, the steps after it do not run and their types or raises
  // stay unregistered.
  engine::RegisterEngineTypes();
  // Taking a type out can silence a level rule as well: CheckRequiredTypes skips a name the
  // registry does not know, so without PlayerCheck here a level lacking one is no longer reported.
  engine::Register<
      // flow
      SceneSystem, SaveManager, LevelManager, CameraManager, TowerFraming,
      // stickman and army
      Stickman, StickmanArmy, PlayerStickmanArmy, PlayerController,
      // combat
      EnemyStickmanArmy, Basic, Aggresive, Defensive, Neutral, PlayerCheck,
      // level objects
      Track, Obstacle, ObstacleCollision, TowerCollision, PrepareEndLevelCheck, CoinSpawner, Coin,
      EndLevelManager,
      // interface
      UIManager, TutorialManager, LoadingScreen, SoundSettings,
      // services
      SDKManager>();
  // The event raises without arguments, callable by name like any component's operations.
  EventManager::RegisterRaises();
}

}  // namespace game
