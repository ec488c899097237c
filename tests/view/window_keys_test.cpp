// Keys in a real window press the screens' buttons: Space the start button, F2 the tuning panel's
// toggle. Each press is recorded as a click on the button's object, and the recording replays
// headless to the same state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/ui/screens_game.h"
#include "runner/input_script.h"
#include "runner/session.h"
#include "support/json_file.h"
#include "view/view.h"
#include "view_test_support.h"

namespace {

// A press with no matching release; the zeroed event leaves the key's other fields, such as
// modifiers and repeat, at 0.
SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  return e;
}

// Gives the first object of that name, or null. The result points into the dump, which must
// outlive it.
const nlohmann::json* Object(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST(WindowKeys, KeysPressTheButtonsOnScreenAndReplayAsClicks) {
  if (!viewtest::HaveDisplay())
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
  testing_support::TempDir dir;
  runner::Options options;
  options.content = screens_test::WriteScreensContent(dir);
  // The replay gets a preferences file of its own, so nothing this run saves can leak into it.
  options.prefs = dir.File("prefs_window.json");
  options.record = dir.File("recorded.jsonl");
  options.dumpState = dir.File("window.json");
  std::string error;
  auto session = runner::Session::Open(options, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;

  view::WindowOptions window;
  window.width = 270;
  window.height = 480;
  window.vsync = false;
  view::Host host;
  host.engine = &session->GetEngine();
  host.frameSeconds = options.dt;
  // These callbacks hold the session by reference, so it must live until RunWindow returns.
  host.queuePointer = [&](const engine::PointerEvent& e) { session->QueuePointer(e); };
  host.queueClick = [&](const std::string& name) { session->QueueClick(name); };
  long frame = 0;
  // Called by the window loop once a frame; the counter serves as the script's clock, starting at
  // 1.
  host.step = [&](const std::function<void()>& draw) {
    ++frame;
    // The logo and loading scenes take some 3.1 s; then the level's start screen.
    SDL_Event e{};
    // This press must leave no trace: the recording is later required to hold exactly two actions.
    if (frame == 150) e = Key(SDLK_SPACE);  // nothing takes Space on the loading screen
    if (frame == 230) e = Key(SDLK_SPACE);
    if (frame == 240) e = Key(SDLK_F2);
    if (frame == 250) e.type = SDL_QUIT;
    // A type of 0 means nothing is due this frame. SDL copies the event, so a local one is enough.
    if (e.type) SDL_PushEvent(&e);
    session->Step(draw);
  };
  ASSERT_EQ(view::RunWindow(window, host), 0);
  // Comes before the recording and the dump are read back below.
  ASSERT_TRUE(session->Finish(error)) << error;

  std::vector<runner::InputAction> recorded;
  // A value here is a read error, so an empty result means the script parsed.
  ASSERT_FALSE(runner::ReadInputScript(options.record, recorded).has_value());
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].kind, runner::InputAction::Click);
  EXPECT_EQ(recorded[0].text, "StartButton");
  EXPECT_EQ(recorded[1].text, "PlaySettingsButton");

  const nlohmann::json a = testing_support::ReadJsonFile(options.dumpState);
  // Stops the test if either object is absent, since the next two lines dereference the results.
  ASSERT_TRUE(Object(a, "PlayCanvas") && Object(a, "DebugPanel"));
  EXPECT_TRUE((*Object(a, "PlayCanvas"))["active"].get<bool>()) << "Space started the run";
  EXPECT_TRUE((*Object(a, "DebugPanel"))["active"].get<bool>()) << "F2 opened the tuning panel";

  char seconds[32];
  // The replay runs for the session's own elapsed time, printed to nine decimals so that rounding
  // does not cost or add a frame.
  std::snprintf(seconds, sizeof seconds, "%.9f", session->Now());
  const std::string headlessDump = dir.File("headless.json");
  const std::string command = std::string("'") + STICKSTACK_BINARY + "' --headless --content '" + options.content +
                              "' --prefs '" + dir.File("prefs_headless.json") + "' --input '" + options.record +
                              "' --seconds " + seconds + " --dump-state '" + headlessDump + "' > '" +
                              dir.File("headless.txt") + "' 2>&1";
  // A non-zero status stops here, before a dump that may not exist is read. The program's output
  // goes to headless.txt in the temporary folder.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Compares the whole documents, so a difference in any dumped field fails.
  EXPECT_EQ(a, testing_support::ReadJsonFile(headlessDump))
      << "the window's run and its headless replay end in the same state";
}

}  // namespace
