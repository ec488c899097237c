// The screens on the shipped screens template: scene start, the start button, the level number,
// the progress bar, the lose screen and its restart.
#include <gtest/gtest.h>

#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/scene_system.h"
#include "game/ui/screens_game.h"

namespace {

using screens_test::ScreensGame;

// The tests in this group each build their own ScreensGame, drive it with button clicks and raised
// game events, and read the result from the active flags, scales, labels and draw list. Animations
// advance only when a test lets time pass, so a check placed straight after a click or an event
// sees a pop-in at its very beginning, and one placed 1.05 s later sees it finished.
TEST(Screens, SceneStartShowsTheStartScreenPoppingIn) {
  ScreensGame g;
  game::UIManager* ui = g.Ui();
  ASSERT_TRUE(ui) << g.Warnings();
  EXPECT_TRUE(ui->bDoOnce);
  EXPECT_TRUE(g.Screen("GameplayCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("StartCanvas")->ActiveSelf());
  EXPECT_FALSE(g.Screen("PlayCanvas")->ActiveSelf());
  EXPECT_LT(g.ScaleOf("StartPanel"), 0.5f) << "child 0 of the start screen starts from nothing";
  g.Seconds(1.05f);
  EXPECT_FLOAT_EQ(g.ScaleOf("StartPanel"), 1);
  EXPECT_FALSE(ui->toggleUI) << "the panels' shown state comes from the scene";
  EXPECT_FALSE(ui->toggleSecondUI);
  EXPECT_EQ(g.Warnings(), "");
}

TEST(Screens, TheStartButtonShowsThePlayScreenAndStartsTheRun) {
  ScreensGame g;
  auto* controller = g.S().FindFirst<game::PlayerController>();
  ASSERT_TRUE(controller);
  g.Click("StartButton");
  EXPECT_FALSE(g.Screen("StartCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("PlayCanvas")->ActiveSelf());
  EXPECT_TRUE(controller->GameStarted()) << "the game-start event reached the player's input";
  // The bar's x at zero progress; positions for other progress values are measured from it.
  EXPECT_FLOAT_EQ(g.Ui()->fillBarStartXPos, -630);
  EXPECT_LT(g.ScaleOf("TopBar"), 0.5f);
  g.Seconds(1.05f);
  EXPECT_FLOAT_EQ(g.ScaleOf("TopBar"), 1);
  EXPECT_FALSE(g.Find("StartButton")) << "the start button is gone with its screen";
}

TEST(Screens, ThePlayScreenShowsTheLevelNumberOfTheSavedIndex) {
  // The saved index counts won levels from 0; the number matches the analytics' "Level_00N".
  const std::pair<std::map<std::string, int>, const char*> cases[] = {
      {{}, "1"}, {{{"LevelToLoad", 1}}, "2"}, {{{"LevelToLoad", 2}}, "3"}, {{{"LevelToLoad", 11}}, "12"}};
  // The saved values go in through the constructor, so each case needs a game of its own. With
  // nothing saved the index counts as 0 and the label shows 1.
  for (auto& [prefs, shown] : cases) {
    SCOPED_TRACE(shown);
    ScreensGame g(prefs);
    g.Click("StartButton");
    EXPECT_EQ(g.Text("LevelNumber")->Text(), shown);
  }
}

TEST(Screens, TheProgressBarSlidesFromItsStartToZero) {
  ScreensGame g;
  g.Click("StartButton");
  engine::SceneObject* fill = g.Screen("ProgressFill");
  const float y = fill->LocalPosition().y;
  // x is -630 × (1 - p): 0.5 gives -315 and 1 gives 0. Nothing is clamped, so 1.1 runs on to 63
  // and -0.2 falls back to -756.
  const std::pair<float, float> cases[] = {{0, -630}, {0.5f, -315}, {1, 0}, {1.1f, 63}, {-0.2f, -756}};
  for (auto [p, x] : cases) {
    game::EventManager::NotifyUIEvent(p);
    EXPECT_NEAR(fill->LocalPosition().x, x, 1e-3) << "p = " << p;
    EXPECT_EQ(fill->LocalPosition().y, y);
  }
}

TEST(Screens, TheProgressBarStaysInItsFrame) {
  ScreensGame g;
  g.Click("StartButton");
  g.Seconds(1.05f);
  // No frame in between: the running army reports its own progress every frame.
  game::EventManager::NotifyUIEvent(0.25f);
  const std::vector<engine::UiDrawItem> items = engine::CollectUiDrawList(g.S());
  const engine::SceneObject* frame = g.Screen("ProgressFrame");
  // If the fill were absent from the draw list, the loop would check nothing; the flag turns that
  // into a failure.
  bool seen = false;
  for (const auto& item : items) {
    if (item.object != g.Screen("ProgressFill")) continue;
    seen = true;
    ASSERT_TRUE(item.clipped);
    const engine::UiRect r = frame->GetComponent<engine::RectNode>()->ScreenRect();
    EXPECT_NEAR(item.clip.min.x, r.min.x, 1e-3);
    EXPECT_NEAR(item.clip.size.x, r.size.x, 1e-3);
    // A quarter of the way: the fill's right end a quarter of its travel (630 units, one pixel
    // each on this screen) past the frame's left edge.
    EXPECT_NEAR(item.rect.Max().x, r.min.x + 0.25f * 630, 0.5f);
  }
  EXPECT_TRUE(seen);
}

TEST(Screens, ALossShowsTheLoseScreenAndItsButtonRestartsTheLevel) {
  // Neither saved value may change through a loss and restart; both are read again at the end.
  ScreensGame g({{"LevelToLoad", 3}, {"Coins", 40}});
  g.Click("StartButton");
  game::EventManager::OnLoseEvent();
  EXPECT_FALSE(g.Screen("PlayCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("LoseCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("WinLoseBackground")->ActiveSelf());
  EXPECT_FALSE(g.Screen("WinCanvas")->ActiveSelf());
  g.Seconds(1.05f);
  EXPECT_FLOAT_EQ(g.ScaleOf("LosePanel"), 1.2f) << "child 1 of the lose screen grows to 1.2";

  // The id is kept rather than the pointer, because the restart replaces the scene and its
  // objects.
  const int sceneObjectId = g.Find("SceneSystem")->Id();
  g.Click("TryAgainButton");
  g.Frames(2);
  EXPECT_EQ(g.S().BuildIndex(), 2) << "the same level again";
  EXPECT_NE(g.Find("SceneSystem")->Id(), sceneObjectId) << "a fresh scene";
  EXPECT_EQ(g.E().prefs.GetInt("LevelToLoad", -1), 3);
  EXPECT_EQ(g.E().prefs.GetInt("Coins", -1), 40);
  const auto& events = g.E().analytics.Events();
  // Fatal, because with fewer than two events the unsigned size() - 2 would wrap round and index
  // far out of range.
  ASSERT_GE(events.size(), 2u);
  // The Fail entry is second from the end: one more event has followed it by the time the new
  // scene is up.
  EXPECT_EQ(events[events.size() - 2].status, engine::ProgressionStatus::Fail);
  EXPECT_TRUE(g.Screen("StartCanvas")->ActiveSelf()) << "the new scene starts at its start screen";
}

TEST(Screens, SpaceAndReturnPressTheButtonOnScreen) {
  ScreensGame g;
  // A key has no fixed button; the answer depends on which screen is showing. F2 gives
  // SettingsButton before the run and PlaySettingsButton during it, and Space goes from
  // StartButton to none, then to TryAgainButton after a loss.
  const engine::Button* start = engine::ButtonForKey(g.S(), "Space");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Object().Name(), "StartButton");
  EXPECT_EQ(engine::ButtonForKey(g.S(), "Return"), start);
  EXPECT_EQ(engine::ButtonForKey(g.S(), "F2")->Object().Name(), "SettingsButton");
  g.Click("StartButton");
  EXPECT_FALSE(engine::ButtonForKey(g.S(), "Space")) << "nothing takes Space during the run";
  EXPECT_EQ(engine::ButtonForKey(g.S(), "F2")->Object().Name(), "PlaySettingsButton");
  game::EventManager::OnLoseEvent();
  EXPECT_EQ(engine::ButtonForKey(g.S(), "Space")->Object().Name(), "TryAgainButton");
}

}  // namespace
