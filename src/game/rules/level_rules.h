#pragma once
// The level rules: what the game needs of a level scene beyond what the loader checks. A level
// that loads can still be one the game cannot play: no player army, no "Finish" to run to, an
// enemy whose preferred state was never given, a door without the part that swings, a stickman
// template without its ragdoll. `stickstack --check` runs these on every level of the build list
// after the loader's own checks, so that such a level is refused before anyone plays it.
//
// Each problem names the file that set the value to blame (the level, or the template it uses),
// the object's "/"-path and the field, and says what the game does with it. The rules, by part:
//   level_object_rules.cpp  the level's objects: one player army, "Finish", "LevelEnd" and its
//                           coins and staircase, the checks and managers the game finds by type
//   army_rules.cpp          every army: ground slots, stickman template, tower box, an enemy's
//                           preferred state and tag
//   stickman_rules.cpp      the stickman template of each army and every loose stickman
//   obstacle_rules.cpp      the child paths and parts each kind of obstacle moves
#include <string>
#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/scene.h"

namespace game {

// The problems of the level scene `sceneFile` of `content`; `scratch` only numbers the objects,
// which never come to life. A file the loader refuses is left to the loader's own errors.
std::vector<engine::ContentError> CheckLevel(engine::Content& content, engine::Scene& scratch,
                                             const std::string& sceneFile);
// The problems of every level of the build list (build index 2 on), each reported once.
std::vector<engine::ContentError> CheckLevels(engine::Content& content, engine::Scene& scratch);

}  // namespace game
