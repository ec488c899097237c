#include "game/level/door.h"
