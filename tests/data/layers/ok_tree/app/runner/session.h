#pragma once
#include "game/army/march.h"
// #include "runner/never.h" is only a comment
