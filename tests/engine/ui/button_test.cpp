/*
 * Checks how a button finds and calls its operation, using small scenes written as JSON and loaded
 * into a real engine. A press goes from the button to its target object, then to a component there
 * that has reflected a method under the operation's name. The tests start it by object name, by
 * calling Press, or by queued pointer events that the next frame handles. Counters in the
 * receiving components show which one was called, and refusals are compared by their reason text.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec2;

struct Screens : engine::Component {
  STICKSTACK_COMPONENT(Screens)
  int starts = 0;
  void OnClickStartGame() { ++starts; }
  static void Reflect(engine::TypeBuilder<Screens>& b) { b.REFLECT_METHOD(OnClickStartGame); }
};

// Offers the same operation name as Screens, so that only the button's component field can tell
// the two apart.
struct Other : engine::Component {
  STICKSTACK_COMPONENT(Other)
  int starts = 0;
  void OnClickStartGame() { ++starts; }
  static void Reflect(engine::TypeBuilder<Other>& b) { b.REFLECT_METHOD(OnClickStartGame); }
};

// A start screen: a 400 × 200 button at the canvas centre calling UIManager's start operation.
struct Buttons : ::testing::Test {
  // Declared before the engine, so the folder is removed only after the engine is destroyed.
  testing_support::TempDir dir;
  engine::Engine e{uitest::QuietOptions()};
  Screens* screens = nullptr;
  engine::Button* button = nullptr;
  // The component types are registered before the load because the scene text refers to them by
  // name. One test calls this again for each of its cases, so it must be repeatable; every run
  // replaces the scene and both pointers.
  void SetUp() override {
    engine::RegisterUi();
    engine::Register<Screens>();
    engine::Register<Other>();
    e.pointer.screenSize = {1080, 1920};
    const std::string path = uitest::WriteScene(dir, "buttons", R"(
      {"name": "UIManager", "components": [{"type": "Screens"}]},
      {"name": "StartCanvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "StartButton", "components": [{"type": "RectNode", "size": [400, 200]}, {"type": "Image"},
          {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}]}]},
      {"name": "HiddenButton", "active": false, "components": [{"type": "RectNode"},
          {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}]})");
    ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
    screens = e.ActiveScene()->FindFirst<Screens>();
    button = e.ActiveScene()->Find("StartButton")->GetComponent<engine::Button>();
  }
  // Positions are fractions of the screen. Down and Up each get a frame of their own, so the press
  // is handled before the release arrives.
  void Tap(Vec2 downViewport, Vec2 upViewport) {
    e.pointer.Queue({engine::PointerEvent::Down, downViewport});
    e.Frame(uitest::kDt);
    e.pointer.Queue({engine::PointerEvent::Up, upViewport});
    e.Frame(uitest::kDt);
  }
};

TEST_F(Buttons, PressByNameCallsTheOperation) {
  std::string reason;
  EXPECT_TRUE(engine::PressButton(*e.ActiveScene(), "StartButton", &reason)) << reason;
  EXPECT_EQ(screens->starts, 1);
  EXPECT_EQ(button->PressCount(), 1);
}

TEST_F(Buttons, PressByNameRefusesWithAReason) {
  struct Case {
    const char* name;
    std::function<void(Buttons&)> arrange;
    const char* reason;
  };
  // The reason is matched as a part of the full message. OnClickStart is the beginning of the real
  // operation name, so that row also shows that a name must match whole.
  const Case cases[] = {
      {"HiddenButton", nullptr, "the button \"HiddenButton\" is inactive"},
      {"Nobody", nullptr, "no object named \"Nobody\""},
      {"UIManager", nullptr, "\"UIManager\" has no Button"},
      {"StartButton", [](Buttons& t) { t.button->interactable = false; }, "button \"StartButton\" is not interactable"},
      {"StartButton", [](Buttons& t) { t.button->Object().SetActive(false); },
       "the button \"StartButton\" is inactive"},
      {"StartButton", [](Buttons& t) { t.button->operation = "OnClickStart"; },
       "\"UIManager\" has no component with a public operation \"OnClickStart\""},
      {"StartButton", [](Buttons& t) { t.button->component = "Other"; }, "\"UIManager\" has no Other component"},
      {"StartButton", [](Buttons& t) { t.button->target = nullptr; }, "no target object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reason);
    SetUp();  // a fresh scene for every case
    // Has to follow SetUp, since it changes the button of the scene just loaded; before it, the
    // change would be lost with the old scene.
    if (c.arrange) c.arrange(*this);
    std::string reason;
    EXPECT_FALSE(engine::PressButton(*e.ActiveScene(), c.name, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(screens->starts, 0);
  }
}

// Screens was on the object first and has the operation too, so its count of 0 proves that the
// type name decided and not the order of the components.
TEST_F(Buttons, ANamedComponentTypePicksTheReceiver) {
  Other* other = e.ActiveScene()->Find("UIManager")->AddComponent<Other>();
  button->component = "Other";
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(other->starts, 1);
  EXPECT_EQ(screens->starts, 0);
}

// The button spans pixels 340..740 × 860..1060 of the 1080 × 1920 screen.
TEST_F(Buttons, APointerTapThatStartsAndEndsOnTheButtonPressesIt) {
  // Release need not be at the same point: 0.6 × 1080 = 648 is still within 340..740. The 0.9 and
  // 0.1 used below are pixels 972 and 108, both outside.
  Tap({0.5f, 0.5f}, {0.6f, 0.52f});
  EXPECT_EQ(screens->starts, 1);
  Tap({0.5f, 0.5f}, {0.9f, 0.5f});  // slid off before letting go
  Tap({0.1f, 0.5f}, {0.5f, 0.5f});  // started elsewhere
  EXPECT_EQ(screens->starts, 1);
  button->Object().SetLocalScale({0, 0, 1});  // popped out: nothing to hit
  Tap({0.5f, 0.5f}, {0.5f, 0.5f});
  EXPECT_EQ(screens->starts, 1);
}

TEST(ButtonScene, BadWiringIsNamedInTheLog) {
  engine::RegisterUi();
  engine::Engine e(uitest::QuietOptions());
  testing_support::TempDir dir;
  const std::string path = uitest::WriteScene(dir, "bad_button", R"(
      {"name": "UIManager"},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "NextButton", "components": [{"type": "RectNode"},
          {"type": "Button", "target": "UIManager", "operation": "InitNextLevelProcess"}]},
        {"name": "Loose", "components": [{"type": "Image"}]}]})");
  // Bad wiring does not make the load fail; it only leaves warnings. The frame run next lets those
  // raised at load and those raised on the first frame both reach the log.
  ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
  e.Frame(uitest::kDt);
  const std::string log = uitest::Warnings(e);
  EXPECT_NE(log.find("button \"NextButton\": \"UIManager\" has no component with a public operation "
                     "\"InitNextLevelProcess\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Image on \"Loose\" has no RectNode beside it and is not drawn"), std::string::npos) << log;
}

}  // namespace
