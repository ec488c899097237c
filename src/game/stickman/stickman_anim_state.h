#pragma once
// The animation states of a stickman. A state is selected by its value: the position of its
// trigger in the stickman animator's parameter list.
#include "engine/scene/reflect.h"
#include <cstdint>

namespace game {

enum class StickmanAnimState : int32_t {
  Idle = 0,
  Run = 1,
  CarryRun = 2,
  CarryIdle1 = 3,
  CarryIdle2 = 4,
  CarryIdle3 = 5,
  TowerTopIdle = 6,
  Dance = 7,
  Wave = 8,
};
STICKSTACK_ENUM(StickmanAnimState, Idle, Run, CarryRun, CarryIdle1, CarryIdle2, CarryIdle3, TowerTopIdle, Dance, Wave)

}  // namespace game
