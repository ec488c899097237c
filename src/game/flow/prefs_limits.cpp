#include "game/flow/prefs_limits.h"

namespace game {

void LimitPrefsKeys(engine::Prefs& prefs) {
  // The saved level is never negative (it only grows from 0).
  prefs.Limit("LevelToLoad", 0, kMaxLevelToLoad);
}

}  // namespace game
