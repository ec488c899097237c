// The window's keys and its line of help read the buttons on screen.
#include "view/key_buttons.h"

#include <gtest/gtest.h>

#include "game/ui/screens_game.h"

namespace {

TEST(KeyButtons, AKeyQueuesAClickOnItsButtonAndTheHintNamesIt) {
  screens_test::ScreensGame g;
  std::vector<std::string> clicks;
  auto queue = [&](const std::string& name) { clicks.push_back(name); };
  EXPECT_EQ(view::KeyHint(g.S()), "Space: play    drag: steer, stack and spread    Esc: pause");
  // The hint names Space, yet Return also reaches the start button; Q matches no button and queues
  // nothing, so the list below holds one name.
  EXPECT_TRUE(view::PressKeyButton(g.E(), "Return", queue));
  EXPECT_FALSE(view::PressKeyButton(g.E(), "Q", queue));
  EXPECT_EQ(clicks, std::vector<std::string>{"StartButton"});
  EXPECT_TRUE(g.Screen("StartCanvas")->ActiveSelf()) << "queued, not pressed: the session presses it";

  // This click really presses the button, so the start screen's help goes and Space finds nothing
  // to press until the lose event offers a retry.
  g.Click("StartButton");
  EXPECT_EQ(view::KeyHint(g.S()), "") << "no help over the run";
  EXPECT_FALSE(view::PressKeyButton(g.E(), "Space", queue));
  game::EventManager::OnLoseEvent();
  EXPECT_EQ(view::KeyHint(g.S()), "Space: try again    drag: steer, stack and spread    Esc: pause");
}

}  // namespace
