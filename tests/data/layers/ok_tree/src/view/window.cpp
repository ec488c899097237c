#include <SDL.h>
#include <epoxy/gl.h>
#include "game/army/march.h"
#include "view/window.h"
