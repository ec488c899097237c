#pragma once
#include "game/army/army.h"
