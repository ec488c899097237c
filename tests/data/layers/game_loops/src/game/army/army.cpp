#include "game/combat/fight.h"
#include "game/flow/bus.h"
