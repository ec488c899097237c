#pragma once
// The level designer's reload: the window's F5 reads the scene being played from disk again,
// with every template, material, clip and animator controller it uses, and starts it afresh. A
// file the loader refuses leaves the running scene as it is, and its errors are kept for the
// screen and written to the log. A level that loads but breaks a level rule (see
// game/rules/level_rules.h) starts anyway, with the problems shown, as --check would name them.
//
// A reload is a designer's tool: it is not part of a --record recording, which could not replay
// it (the files it read have changed since).
#include <string>
#include <vector>

#include "engine/engine.h"

namespace view {

struct ReloadResult {
  bool reloaded = false;
  std::string file;                 // the scene file read again (empty when there was none)
  std::vector<std::string> errors;  // why the file was refused: the old scene goes on
  std::vector<std::string> rules;   // the level rules the reloaded level breaks
};

// Reloads the active scene: a scene of the build list from its file there, any other from
// `sceneFile` (the --scene file) when it is the file the scene was opened from.
ReloadResult ReloadActiveScene(engine::Engine& engine, const std::string& sceneFile);

}  // namespace view
