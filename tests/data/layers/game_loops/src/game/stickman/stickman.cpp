#include "game/ui/hud.h"
