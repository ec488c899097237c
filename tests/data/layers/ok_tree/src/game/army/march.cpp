#include "game/army/march.h"
#include "game/flow/bus.h"
#include "engine/core/clock.h"
