/*
 * Plays the game's scene flow from the logo scene onward and checks the active scene, the saved
 * prefs and the analytics events. Build index 0 is the logo, 1 the loading scene, and the level
 * scenes start at 2. SceneChain writes the content and prefs to disk, creates the engine over them
 * and loads scene 0; from there the tests advance frames and call SceneSystem through its static
 * instance. The saved "LevelToLoad" keeps counting past the last level scene, and the scene to
 * load is found by wrapping it. The last test drives SaveManager alone in an empty scene.
 */
#include "game/flow/scene_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "game/flow/save_manager.h"
#include "game/register.h"
#include "game/ui/sdk_manager.h"
#include "support/flow_content.h"

namespace {

using testing_support::TempDir;

// A game started from the logo scene over a content folder with `levels` level scenes.
class SceneChain {
 public:
  // The order matters: the files must be on disk and the components registered before the engine
  // is created and scene 0 is loaded. `prefs` seeds integer values only.
  explicit SceneChain(int levels, const std::map<std::string, int>& prefs = {}) {
    testing_support::WriteFlowContent(dir_, levels);
    dir_.Write("prefs.json", nlohmann::json{{"ints", prefs}, {"floats", nlohmann::json::object()}}.dump());
    game::RegisterAll();
    engine::EngineOptions o;
    o.contentDir = dir_.File("content");
    o.prefsPath = dir_.File("prefs.json");
    o.echoLog = false;
    engine_ = std::make_unique<engine::Engine>(o);
    engine_->LoadScene(0);
  }
  engine::Engine& E() { return *engine_; }
  void RunSeconds(double s) {
    // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
    // loses no frame: 3.2 s is 192 frames, 0.2 s is 12.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine_->Frame(1.0f / 60);
  }
  int BuildIndex() const { return engine_->ActiveScene()->BuildIndex(); }
  // From the logo to the first level: two splashes of 1.5 s and the background load.
  void ReachLevel() { RunSeconds(3.2); }
  // Runs one frame after the request, so that the change of scene has taken effect when a test
  // reads the build index.
  void NextLevel() {
    game::SceneSystem::instance->NextLevel();
    engine_->Frame(1.0f / 60);
  }
  bool Has(const std::string& key) const { return engine_->prefs.HasKey(key); }
  // The fallback is a value that no test expects, so a missing key fails a comparison instead of
  // passing for 0.
  int Int(const std::string& key) const { return engine_->prefs.GetInt(key, -999); }

 private:
  // Declared before engine_ and therefore destroyed after it: the folder outlives the engine that
  // uses its files.
  TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST(SceneSystem, FirstStartLoadsTheFirstLevelAndPassesTheTutorial) {
  SceneChain game(3);
  // The first splash lasts 1.5 s, so the logo is still active after 1 s and has been left after 2
  // s.
  game.RunSeconds(1.0);
  EXPECT_EQ(game.BuildIndex(), 0);
  game.RunSeconds(1.0);
  EXPECT_EQ(game.BuildIndex(), 1);
  EXPECT_EQ(game.Int("TutorialPassed"), 1);
  game.ReachLevel();
  EXPECT_EQ(game.BuildIndex(), 2);
  // The first start leaves this key unset; the first NextLevel below writes 1.
  EXPECT_FALSE(game.Has("LevelToLoad"));
  EXPECT_TRUE(game.E().log.Contains("event debug"));
  game.NextLevel();
  EXPECT_EQ(game.Int("LevelToLoad"), 1);
  EXPECT_EQ(game.BuildIndex(), 3);
}

TEST(SceneSystem, ASavedLevelIsLoadedAndTheTutorialFlagLeftAlone) {
  SceneChain game(10, {{"LevelToLoad", 5}});
  game.ReachLevel();
  game.RunSeconds(0.2);
  // Saved level 5 is the sixth level scene, at index 2 + 5 = 7.
  EXPECT_EQ(game.BuildIndex(), 7);
  EXPECT_FALSE(game.Has("TutorialPassed"));
}

TEST(SceneSystem, LoadingProgressIsCopiedWhileTheLevelLoads) {
  SceneChain game(2);
  game.RunSeconds(2.0);
  ASSERT_EQ(game.BuildIndex(), 1);
  float seen = 0;
  // Limited to 300 frames, so a load that never ends fails the check below instead of hanging the
  // test.
  for (int i = 0; i < 300 && game.BuildIndex() == 1; ++i) {
    // Read before the frame, while the loop's condition has just shown that the loading scene is
    // still active.
    seen = std::max(seen, game::SceneSystem::instance->loadingProgress);
    game.E().Frame(1.0f / 60);
  }
  EXPECT_EQ(game.BuildIndex(), 2);
  EXPECT_GT(seen, 0.0f);  // a partial progress was copied before the level replaced the scene
  EXPECT_LT(seen, 1.0f);
}

// A saved state and what a single NextLevel has to make of it. The expected index is 2 +
// expectedLevel % levels, for example 2 + 11 % 10 = 3.
struct WrapCase {
  int levels;
  int tutorialPassed;  // -1: absent
  int savedLevel;
  int expectedLevel;
  int expectedIndex;
};

class SceneSystemWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(SceneSystemWrap, NextLevelAtTheLastLevel) {
  const WrapCase& c = GetParam();
  std::map<std::string, int> prefs{{"LevelToLoad", c.savedLevel}};
  // A negative value leaves the key out, so that an absent flag and a flag of 0 are tested apart.
  if (c.tutorialPassed >= 0) prefs["TutorialPassed"] = c.tutorialPassed;
  SceneChain game(c.levels, prefs);
  game.ReachLevel();
  game.RunSeconds(0.2);
  game.NextLevel();
  EXPECT_EQ(game.Int("LevelToLoad"), c.expectedLevel);
  EXPECT_EQ(game.BuildIndex(), c.expectedIndex);
}

// With ten levels, 9 goes to 10, which wraps to the tutorial scene. If the flag is 1, a second
// step makes it 11. With one level each number wraps to that scene, so both steps are taken each
// time and 4 becomes 6. From the largest int less one, the first step reaches the limit and the
// second stays there.
INSTANTIATE_TEST_SUITE_P(Cases, SceneSystemWrap,
                         ::testing::Values(WrapCase{10, 1, 9, 11, 3},   // wraps and skips the tutorial level
                                           WrapCase{10, -1, 9, 10, 2},  // flag absent: the first level again
                                           WrapCase{10, 0, 9, 10, 2},   // flag 0: the same
                                           WrapCase{1, 1, 4, 6, 2},     // one level: two steps each time
                                           WrapCase{3, 1, 0, 1, 3},
                                           // a hand-edited largest int stays there, in both steps
                                           WrapCase{10, 1, std::numeric_limits<int>::max(),
                                                    std::numeric_limits<int>::max(), 9},
                                           WrapCase{1, 1, std::numeric_limits<int>::max() - 1,
                                                    std::numeric_limits<int>::max(), 2}),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores, so
                           // the -1 is spelled as "Absent" instead of printed with its minus sign.
                           const WrapCase& c = info.param;
                           return "Levels" + std::to_string(c.levels) + "Saved" + std::to_string(c.savedLevel) +
                                  "Flag" +
                                  (c.tutorialPassed < 0 ? std::string("Absent") : std::to_string(c.tutorialPassed));
                         });

TEST(SceneSystem, TheWorkedExampleWithTwelveScenes) {
  SceneChain game(10);
  game.ReachLevel();
  EXPECT_EQ(game.BuildIndex(), 2);
  std::vector<int> indexes, levels;
  // Nine calls lead from index 2 to 11. The tenth steps over level 10, since 10 % 10 is the
  // tutorial, so the saved level jumps from 9 to 11 and index 2 does not come back.
  for (int i = 0; i < 12; ++i) {
    game.NextLevel();
    indexes.push_back(game.BuildIndex());
    levels.push_back(game.Int("LevelToLoad"));
  }
  EXPECT_EQ(indexes, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 4, 5}));
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}));
}

TEST(SceneSystem, OneLevelSceneReloadsItEveryTime) {
  SceneChain game(1);
  game.ReachLevel();
  // A missing saved level counts as 0, and the first start has set the tutorial flag, so each call
  // takes two steps.
  for (int expected : {2, 4, 6}) {
    game.NextLevel();
    EXPECT_EQ(game.BuildIndex(), 2);
    EXPECT_EQ(game.Int("LevelToLoad"), expected);
  }
}

TEST(SceneSystem, RestartReloadsTheSameSceneAndKeepsThePrefs) {
  SceneChain game(4, {{"LevelToLoad", 2}, {"TutorialPassed", 1}, {"Coins", 40}});
  game.ReachLevel();
  game.RunSeconds(0.2);
  ASSERT_EQ(game.BuildIndex(), 4);
  const auto before = game.E().prefs.ToJson();
  // The build index is the same before and after a restart, so an object's id has to tell the new
  // scene from the old one.
  const long objectsBefore = game.E().ActiveScene()->Objects().front()->Id();
  game::SceneSystem::instance->RestartLevel();
  game.RunSeconds(0.1);
  EXPECT_EQ(game.BuildIndex(), 4);
  EXPECT_NE(game.E().ActiveScene()->Objects().front()->Id(), objectsBefore);  // a fresh scene
  EXPECT_EQ(game.E().prefs.ToJson(), before);
  auto& events = game.E().analytics.Events();
  // The checks below read the last two events, so the list must be long enough first.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2].status, engine::ProgressionStatus::Fail);
  // Reported level numbers count from 1 and are padded to three digits: saved level 2 is
  // Level_003.
  EXPECT_EQ(events[events.size() - 2].name, "Level_003");
  EXPECT_EQ(events.back().status, engine::ProgressionStatus::Start);
  EXPECT_EQ(events.back().name, "Level_003");
}

TEST(SceneSystem, NextLevelReportsCompletionBeforeAdvancing) {
  SceneChain game(10, {{"LevelToLoad", 4}, {"TutorialPassed", 1}});
  game.ReachLevel();
  game.RunSeconds(0.2);
  game.NextLevel();
  auto& events = game.E().analytics.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2].status, engine::ProgressionStatus::Complete);
  // Saved level 4 is reported as Level_005. Had the saved level advanced first, the completion
  // would carry the name of the next level.
  EXPECT_EQ(events[events.size() - 2].name, "Level_005");
  EXPECT_EQ(events.back().name, "Level_006");
  EXPECT_TRUE(game.E().log.Contains("Event Debug LevelCompleted Level_005"));
}

TEST(SceneSystem, TheLargestSavedLevelStaysWithAWarningAndIsReportedOneHigher) {
  const int largest = std::numeric_limits<int>::max();
  SceneChain game(10, {{"LevelToLoad", largest}, {"TutorialPassed", 1}});
  game.ReachLevel();
  game.RunSeconds(0.2);
  // 2147483647 % 10 is 7, and 2 + 7 = 9.
  ASSERT_EQ(game.BuildIndex(), 9);
  game.NextLevel();
  EXPECT_EQ(game.Int("LevelToLoad"), largest);
  EXPECT_TRUE(game.E().log.Contains(
      "SceneSystem: \"LevelToLoad\" is 2147483647, the largest level it can hold; it stays there"));
  auto& events = game.E().analytics.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2].status, engine::ProgressionStatus::Complete);
  // One more than an int can hold, so the number has to be formed in a wider type. Both events
  // carry it because the saved level did not move.
  EXPECT_EQ(events[events.size() - 2].name, "Level_2147483648");
  EXPECT_EQ(events.back().name, "Level_2147483648");
}

TEST(SaveManager, ASecondLiveManagerRemovesItsOwnObject) {
  game::RegisterAll();
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& s = e.NewEmptyScene();
  auto* first = s.CreateObject("first")->AddComponent<game::SaveManager>();
  engine::SceneObject* secondObject = s.CreateObject("second");
  secondObject->AddComponent<game::SaveManager>();
  // The second manager's object is gone only after a frame has run; the first stays the instance.
  e.Frame(1.0f / 60);
  EXPECT_EQ(game::SaveManager::Instance.Get(), first);
  EXPECT_EQ(s.Find("second"), nullptr);
  s.Destroy(&first->Object());
  e.Frame(1.0f / 60);
  // Destroying the holder empties the instance, which lets a later manager take its place.
  EXPECT_FALSE(game::SaveManager::Instance);
  auto* third = s.CreateObject("third")->AddComponent<game::SaveManager>();
  // No frame has run since the component was added, so it becomes the instance at once.
  EXPECT_EQ(game::SaveManager::Instance.Get(), third);
  // The type of the value selects how it is stored: true becomes the integer 1, 2.5f goes to the
  // floats and 7 to the integers.
  third->SetSaveValues(true, "Flag");
  third->SetSaveValues(2.5f, "Speed");
  third->SetSaveValues(7, "Coins");
  EXPECT_EQ(e.prefs.GetInt("Flag"), 1);
  EXPECT_FLOAT_EQ(e.prefs.GetFloat("Speed"), 2.5f);
  EXPECT_EQ(e.prefs.GetInt("Coins"), 7);
}

}  // namespace
