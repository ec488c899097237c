// What the bot sees of the screens: where a tap reaches each button, and that its tap, as
// pointer events, presses the button the way a player's does.
#include "bot/sight.h"

#include <gtest/gtest.h>

#include "bot/finger.h"
#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec2;

struct Clicks : engine::Component {
  STICKSTACK_COMPONENT(Clicks)
  int starts = 0, nexts = 0;
  void OnClickStartGame() { ++starts; }
  void OnClickNext() { ++nexts; }
  static void Reflect(engine::TypeBuilder<Clicks>& b) {
    b.REFLECT_METHOD(OnClickStartGame).REFLECT_METHOD(OnClickNext);
  }
};

// A start button low on the screen; a next button under a panel that has a button of its own; a
// tutorial button switched off; a try-again button that is not interactable.
struct BotSight : ::testing::Test {
  testing_support::TempDir dir;
  engine::Engine e{uitest::QuietOptions()};
  Clicks* clicks = nullptr;
  void SetUp() override {
    engine::RegisterUi();
    engine::Register<Clicks>();
    e.pointer.screenSize = {1080, 1920};
    const std::string path = uitest::WriteScene(dir, "screens", R"(
      {"name": "UIManager", "components": [{"type": "Clicks"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "StartButton", "position": [0, -560, 0], "components": [{"type": "RectNode", "size": [620, 200]},
          {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}]},
        {"name": "NextButton", "position": [0, 300, 0], "components": [{"type": "RectNode", "size": [400, 200]},
          {"type": "Button", "target": "UIManager", "operation": "OnClickNext"}]},
        {"name": "Cover", "position": [0, 300, 0], "components": [{"type": "RectNode", "size": [500, 300]},
          {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}]},
        {"name": "TutorialButton", "active": false, "components": [{"type": "RectNode", "size": [400, 200]},
          {"type": "Button", "target": "UIManager", "operation": "OnClickNext"}]},
        {"name": "TryAgainButton", "position": [0, -200, 0], "components": [{"type": "RectNode", "size": [400, 200]},
          {"type": "Button", "target": "UIManager", "operation": "OnClickNext", "interactable": false}]}]})");
    ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
    clicks = e.ActiveScene()->FindFirst<Clicks>();
    e.Frame(uitest::kDt);  // the canvas lays itself out
  }
};

TEST_F(BotSight, SeesWhereATapReachesEachButtonAndNoneThatATapCannotPress) {
  const bot::Sight s = bot::Look(e, uitest::kDt);
  ASSERT_TRUE(s.startButton);
  // Canvas units from the centre, y up; the viewport from the bottom-left.
  EXPECT_NEAR(s.startButton->x, 0.5f, 1e-4f);
  EXPECT_NEAR(s.startButton->y, 0.5f - 560.0f / 1920.0f, 1e-4f);
  EXPECT_FALSE(s.nextButton) << "a panel above it takes the tap";
  EXPECT_FALSE(s.tutorialButton) << "switched off";
  EXPECT_FALSE(s.tryAgainButton) << "not interactable";
}

TEST_F(BotSight, ATapOfTheFingerPressesTheButtonOnce) {
  const bot::Sight s = bot::Look(e, uitest::kDt);
  ASSERT_TRUE(s.startButton);
  bot::Finger finger;
  for (const engine::PointerEvent& ev : finger.Tap(*s.startButton)) e.pointer.Queue(ev);
  EXPECT_FALSE(finger.Held());
  for (int i = 0; i < 4; ++i) e.Frame(uitest::kDt);
  EXPECT_EQ(clicks->starts, 1);
  EXPECT_EQ(clicks->nexts, 0);
}

TEST_F(BotSight, AButtonOffTheScreenIsNotSeen) {
  e.ActiveScene()->Find("StartButton")->SetLocalPosition({0, -1500, 0});
  e.Frame(uitest::kDt);
  EXPECT_FALSE(bot::Look(e, uitest::kDt).startButton);
}

}  // namespace
