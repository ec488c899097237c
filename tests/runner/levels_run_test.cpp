// Every level of the build list, opened on its own, started and left to run with nobody steering,
// plays out its track without a warning from the game: whatever stands on the track, its objects
// are whole and find what they look for. Nothing here depends on a level's layout, only on the
// build list, so the level design stays free to change.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/combat/player_stickman_army.h"
#include "runner/session.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// The build list's levels: everything after the logo and the loading scene.
std::vector<std::string> LevelFiles() {
  std::ifstream in(std::string(STICKSTACK_CONTENT_DIR) + "/build.json");
  const json build = json::parse(in);
  std::vector<std::string> levels;
  for (size_t i = 2; i < build["scenes"].size(); ++i) levels.push_back(build["scenes"][i].get<std::string>());
  return levels;
}

// The notes the armies and their fights write at the warning level as they play.
bool IsArmyNote(const std::string& text) {
  static const std::set<std::string> notes = {"Transfer!!!!",    "Combat Started!", "Combat Ended!",
                                              "IFFFF 2",         "IFFFF 3",         "Enemy has no men to attack",
                                              "Alive AGAIN!!!!!"};
  // A pair bout names how many pairs it chose from.
  return notes.count(text) > 0 || text.rfind("IFFFF 1 ", 0) == 0;
}

TEST(LevelsRun, EveryLevelRunsItsTrackHeadlessWithoutAWarning) {
  const std::vector<std::string> levels = LevelFiles();
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    TempDir dir;
    runner::Options o;
    o.headless = true;
    o.content = STICKSTACK_CONTENT_DIR;
    o.prefs = dir.File("prefs.json");
    o.scene = std::string(STICKSTACK_CONTENT_DIR) + "/" + level;
    std::string error;
    auto session = runner::Session::Open(o, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->Start(error)) << error;
    engine::Engine& e = session->GetEngine();

    while (session->Now() < 1) session->Step();
    auto* army = e.ActiveScene() ? e.ActiveScene()->FindFirst<game::PlayerStickmanArmy>() : nullptr;
    ASSERT_TRUE(army);
    ASSERT_GT(army->distanceToTravel, 0);
    session->QueueCall("EventManager.StartGameEvent");
    session->Step();
    ASSERT_TRUE(army->bCanMove);

    // Long enough to reach the finish at the army's base speed; a run ends sooner when it is won
    // or lost, and then the game goes on for a few seconds (falling crowns, the win's tweens).
    const double runEnd = session->Now() + army->distanceToTravel / army->longitudinalSpeed + 5;
    double stoppedAt = -1;
    while (session->Now() < runEnd && (stoppedAt < 0 || session->Now() < stoppedAt + 3)) {
      session->Step();
      if (stoppedAt < 0 && !army->bCanMove) stoppedAt = session->Now();
    }
    EXPECT_GT(army->Object().Position().z, 0.0f);
    // "Transfer!!!!" is the army's own note, at the warning level, of a tower rebuilt from the ground;
    // the fights with the level's enemies write theirs at that level too.
    for (const engine::LogEntry& l : e.log.Entries()) {
      if (l.level != engine::LogLevel::Warning) continue;
      EXPECT_TRUE(IsArmyNote(l.text)) << l.text;
    }
  }
}

}  // namespace
