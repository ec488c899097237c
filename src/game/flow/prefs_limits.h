#pragma once
// The values the game can use for the prefs keys it reads. A prefs file is the player's to edit
// (or to break), so what comes from it is clamped to these before the game sees it.
#include "engine/core/prefs.h"

namespace game {

// The highest saved level read from a file. The game adds to it (NextLevel one, a skipped first
// level one more, the level number it reports one again); a billion levels below the top of the
// int range, no run can climb far enough to overflow it.
inline constexpr int kMaxLevelToLoad = 1'000'000'000;

// Declares the ranges on `prefs`; values already read are clamped at once.
void LimitPrefsKeys(engine::Prefs& prefs);

}  // namespace game
