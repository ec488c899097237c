#include "engine/scene/loader.h"
#include "view/overlay.h"
#include "runner/options.h"
