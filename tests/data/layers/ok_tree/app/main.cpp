#include "runner/session.h"
#include "view/window.h"
