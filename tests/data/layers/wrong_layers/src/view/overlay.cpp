#include "game/ui/screens.h"
#include "runner/session.h"
