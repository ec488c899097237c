#pragma once
// The behaviour an enemy army takes when the player's army comes near.
#include "engine/scene/reflect.h"

namespace game {

enum class EEnemyCombatPreferences { Basic = 0, Neutral = 1, Defensive = 2, Aggresive = 3, NONE = 4 };
STICKSTACK_ENUM(EEnemyCombatPreferences, Basic, Neutral, Defensive, Aggresive, NONE)

}  // namespace game
