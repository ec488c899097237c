#pragma once
#include "game/flow/bus.h"
