#include "game/army/army.h"
