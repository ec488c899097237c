// The window's loop end to end: mouse events in a real window go to the session as pointer input,
// `--record` writes them as an input script, and `--headless --input` of that script reaches the
// same state dump. The "player" is a list of SDL events pushed at given frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "runner/input_script.h"
#include "runner/session.h"
#include "support/json_file.h"
#include "view/view.h"
#include "view_test_support.h"

namespace {

// The test's own mouse. The X server's pointer also sends events (Xvfb puts it at the screen's
// centre, where the centred window is, and a loaded machine delivers them late, in the middle of
// a pushed drag): a filter lets only this mouse's events through.
constexpr Uint32 kTestMouse = 7;

int OnlyTheTestMouse(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_MOUSEMOTION:
      return e->motion.which == kTestMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e->button.which == kTestMouse;
    default:
      return 1;
  }
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = kTestMouse;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.which = kTestMouse;
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
  }
  return e;
}

TEST(WindowLoop, RecordedInputReplaysHeadlessToTheSameDump) {
  if (!viewtest::HaveDisplay())
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
  const std::string dir = ::testing::TempDir() + "/stickstack_window_loop_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);

  runner::Options options;
  options.content = STICKSTACK_CONTENT_DIR;
  options.prefs = dir + "/prefs_window.json";
  options.record = dir + "/recorded.jsonl";
  options.dumpState = dir + "/window.json";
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
  long frame = 0;
  host.step = [&](const std::function<void()>& draw) {
    ++frame;
    // Once the level's start screen is up (the logo and the loading scene take three seconds),
    // the start key, a drag across the window, then the window is closed.
    SDL_Event e{};
    if (frame == 1) SDL_SetEventFilter(OnlyTheTestMouse, nullptr);
    if (frame == 200) {
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = SDLK_SPACE;
      e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    }
    if (frame == 210) e = Mouse(SDL_MOUSEBUTTONDOWN, 135, 240);
    if (frame == 220) e = Mouse(SDL_MOUSEMOTION, 202, 120);
    if (frame == 230) e = Mouse(SDL_MOUSEBUTTONUP, 202, 120);
    if (frame == 240) e.type = SDL_QUIT;
    if (e.type) SDL_PushEvent(&e);
    session->Step(draw);
  };
  host.queuePointer = [&](const engine::PointerEvent& e) { session->QueuePointer(e); };
  host.queueCall = [&](const std::string& call) { session->QueueCall(call); };
  host.queueClick = [&](const std::string& name) { session->QueueClick(name); };
  ASSERT_EQ(view::RunWindow(window, host), 0);
  SDL_SetEventFilter(nullptr, nullptr);
  ASSERT_TRUE(session->Finish(error)) << error;
  EXPECT_GE(frame, 240);

  std::vector<runner::InputAction> recorded;
  ASSERT_FALSE(runner::ReadInputScript(options.record, recorded).has_value());
  ASSERT_EQ(recorded.size(), 4u);
  // The start key presses the start screen's button, recorded as a click on it.
  EXPECT_EQ(recorded[0].kind, runner::InputAction::Click);
  EXPECT_EQ(recorded[0].text, "StartButton");
  recorded.erase(recorded.begin());
  const engine::PointerEvent::Kind kinds[] = {engine::PointerEvent::Down, engine::PointerEvent::Move,
                                              engine::PointerEvent::Up};
  const engine::Vec2 at[] = {{0.5f, 0.5f}, {202.0f / 270, 0.75f}, {202.0f / 270, 0.75f}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorded[i].kind, runner::InputAction::Pointer);
    EXPECT_EQ(recorded[i].pointer.kind, kinds[i]) << "line " << i + 1;
    EXPECT_NEAR(recorded[i].pointer.viewport.x, at[i].x, 1e-3) << "line " << i + 1;
    EXPECT_NEAR(recorded[i].pointer.viewport.y, at[i].y, 1e-3) << "line " << i + 1;
    if (i > 0) {
      EXPECT_GT(recorded[i].t, recorded[i - 1].t) << "each on its own frame boundary, in order";
    }
  }

  // The replay in a process of its own, as a player's recording is replayed.
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.9f", session->Now());
  const std::string headlessDump = dir + "/headless.json";
  const std::string command = std::string("'") + STICKSTACK_BINARY + "' --headless --content '" +
                              STICKSTACK_CONTENT_DIR + "' --prefs '" + dir + "/prefs_headless.json' --input '" +
                              options.record + "' --seconds " + seconds + " --dump-state '" + headlessDump + "' > '" +
                              dir + "/headless.txt' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  nlohmann::json a = testing_support::ReadJsonFile(options.dumpState), b = testing_support::ReadJsonFile(headlessDump);
  EXPECT_EQ(a["frame"], b["frame"]);
  EXPECT_EQ(a, b) << "the window's run and its headless replay end in the same state";
}

}  // namespace
