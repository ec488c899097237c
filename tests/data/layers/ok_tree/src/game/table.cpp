#include "game/army/march.h"
#include "game/flow/bus.h"
