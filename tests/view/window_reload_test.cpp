// F5 in a real window: a level opened from a temporary content folder is edited on disk and
// reloaded, then broken on disk and reloaded again, which leaves the edited level playing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "runner/session.h"
#include "support/flow_content.h"
#include "view/view.h"
#include "view_test_support.h"

namespace {

// SDL copies the event into its queue, so the window loop meets the key when it next polls, not
// during this call.
void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

TEST(WindowReload, F5ReadsTheEditedLevelAndARefusedEditLeavesItPlaying) {
  if (!viewtest::HaveDisplay())
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
  testing_support::TempDir dir;
  testing_support::WriteFlowContent(dir, 1);
  const std::string level = dir.File("content/scenes/Level_1.json");
  const std::string edited = R"({"objects": [
    {"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Game"}]},
    {"name": "Added"}]})";
  runner::Options options;
  options.content = dir.File("content");
  options.prefs = dir.File("prefs.json");
  // The session opens straight on the level, so no menu or loading scene has to be waited out.
  options.scene = level;
  std::string error;
  auto session = runner::Session::Open(options, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  engine::Engine& engine = session->GetEngine();

  view::WindowOptions window;
  window.width = 270;
  window.height = 480;
  window.vsync = false;
  view::Host host;
  host.engine = &engine;
  host.frameSeconds = options.dt;
  host.sceneFile = engine.content.PathOf(level);
  long frame = 0;
  // Kept for comparing identity: a further reload that took effect would put another scene in its
  // place.
  const engine::Scene* afterEdit = nullptr;
  // Set inside the loop and checked after it. Both start false, so a step that never runs fails
  // the test.
  bool sawAdded = false, keptAdded = false;
  host.step = [&](const std::function<void()>& draw) {
    ++frame;
    if (frame == 10) {
      // The file must be on disk before F5 is pushed, because the reload reads it from there.
      dir.Write("content/scenes/Level_1.json", edited);
      PushKey(SDLK_F5);
    }
    // Ten frames leave the loop time to poll the key and swap the scene before looking.
    if (frame == 20) {
      afterEdit = engine.ActiveScene();
      sawAdded = engine.ActiveScene()->Find("Added") != nullptr;
      // Valid JSON, but a tag has to be a string, so the level is refused. It also names an object
      // "Added", which is why finding that name later would not prove the refusal.
      dir.Write("content/scenes/Level_1.json", R"({"objects": [{"name": "Added", "tag": 7}]})");
      PushKey(SDLK_F5);
    }
    if (frame == 30) {
      // The same scene pointer as at frame 20 shows that the level was neither replaced nor
      // restarted.
      keptAdded = engine.ActiveScene() == afterEdit && engine.ActiveScene()->Find("Added");
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    session->Step(draw);
  };
  ASSERT_EQ(view::RunWindow(window, host), 0);
  EXPECT_TRUE(sawAdded) << "the edited level plays after the first F5";
  EXPECT_TRUE(keptAdded) << "the refused edit left it playing";
  // The reloaded level still has its place in the build order.
  EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 2);
  EXPECT_TRUE(engine.log.Contains("reload: scenes/Level_1.json read again from disk; Level_1 starts afresh"));
  EXPECT_TRUE(engine.log.Contains("reload: scenes/Level_1.json was refused (1 error(s)); Level_1 plays on as it was"));
  // The refusal names the file, the object and the field, so an author can find the mistake.
  EXPECT_TRUE(
      engine.log.Contains("scene not loaded: scenes/Level_1.json: object \"Added\": field \"tag\": expected a string"));
}

}  // namespace
