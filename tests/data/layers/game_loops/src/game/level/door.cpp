#include "game/stickman/stickman.h"
#include "game/army/army.h"
