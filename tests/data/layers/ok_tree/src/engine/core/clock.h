#pragma once
#include <vector>

#include "engine/core/units.h"
