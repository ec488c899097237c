#include "engine/scene/loader.h"
#include "game/army/stickman_army.h"
#include "view/view.h"
  #  include "runner/session.h"
