/*
 * Checks game runs from the outside and from within. Some tests pass a command line to RunGame and
 * judge its return value, its stderr text and the files it leaves; others open a Session in this
 * process, step it to a set time and examine the JSON state dump. The input script's reader and
 * writer are also called directly. Every test keeps its files in a TempDir of its own, so saved
 * progress passes between two runs only inside one test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/scene/reflect.h"
#include "runner/input_script.h"
#include "runner/options.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::RunGame;
using testing_support::TempDir;

// Keeps the order of the log. The dump must have a "log" entry: on a const json, operator[] cannot
// add a missing key.
std::vector<std::string> LogTexts(const json& dump) {
  std::vector<std::string> out;
  for (auto& l : dump["log"]) out.push_back(l["text"]);
  return out;
}

// Steps until the clock reaches o.seconds. The 1e-9 in the loop absorbs rounding: 240 steps of
// 1/60 may sum to a hair under 4, and without the tolerance a 241st step would run.
json RunSession(runner::Options o) {
  std::string error;
  auto session = runner::Session::Open(o, error);
  EXPECT_TRUE(session) << error;
  // The caller gets a null json, on which its own checks then fail too. A failed Start, by
  // contrast, is only recorded and the stepping goes on.
  if (!session) return {};
  EXPECT_TRUE(session->Start(error)) << error;
  while (session->Now() + 1e-9 < o.seconds) session->Step();
  return runner::DumpState(session->GetEngine());
}

// Two runs with options from the same directory share one prefs file, so the second starts from
// what the first saved unless the file is removed in between.
runner::Options Headless(const TempDir& dir, double seconds) {
  runner::Options o;
  o.headless = true;
  o.seconds = seconds;
  o.content = STICKSTACK_CONTENT_DIR;
  o.prefs = dir.File("prefs.json");
  return o;
}

TEST(Runner, FourSecondsFromAnEmptyStoreReachTheFirstLevel) {
  TempDir dir;
  // The run must succeed before anything else is checked, since the dump parsed next is its
  // output.
  ASSERT_EQ(
      RunGame("--headless --seconds 4 --prefs " + dir.File("prefs.json") + " --dump-state " + dir.File("out.json"),
              dir),
      0)
      << dir.Read("stderr.txt");
  json d = json::parse(dir.Read("out.json"));
  EXPECT_EQ(d["buildIndex"], 2);
  // 4 seconds at 60 frames a second.
  EXPECT_EQ(d["frame"], 240);
  auto log = LogTexts(d);
  EXPECT_NE(std::find(log.begin(), log.end(), "event debug"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Event Debug LevelStarted Level_001"), log.end());
  EXPECT_EQ(d["prefs"]["ints"]["TutorialPassed"], 1);
  // The key is absent, not 0, until a level has been completed; the next test sees it become 1.
  EXPECT_FALSE(d["prefs"]["ints"].contains("LevelToLoad"));
  // The dump lists every object with its components' declared fields.
  bool sawSceneSystem = false;
  for (auto& o : d["objects"])
    if (o["components"].contains("SceneSystem")) {
      // Without this flag the checks inside the loop would pass unnoticed if no object had the
      // component.
      sawSceneSystem = true;
      EXPECT_EQ(o["components"]["SceneSystem"]["sceneType"], "Game");
      EXPECT_TRUE(o["parent"].is_null());
      EXPECT_EQ(o["position"].size(), 3u);
    }
  EXPECT_TRUE(sawSceneSystem);
}

// The script moves on at 3.5 s and dumps at 3.6 s, so the middle dump already shows the second
// level. Its blank line must be skipped, not reported as an error.
TEST(Runner, AScriptCallingNextLevelMovesOnAndTheRunIsRepeatable) {
  TempDir dir;
  const std::string script = dir.Write("in.jsonl",
                                       "{\"t\": 3.5, \"call\": \"SceneSystem.NextLevel\"}\n"
                                       "\n"
                                       "{\"t\": 3.6, \"dump\": \"" +
                                           dir.File("mid.json") + "\"}\n");
  runner::Options o = Headless(dir, 4);
  o.input = script;
  json first = RunSession(o);
  // One past the first level's build index of 2.
  EXPECT_EQ(first["buildIndex"], 3);
  EXPECT_EQ(first["prefs"]["ints"]["LevelToLoad"], 1);
  // The size is asserted first because entries 1 and 2 are indexed below: the completion of one
  // level, then the entry naming the next.
  ASSERT_EQ(first["analytics"].size(), 3u);
  EXPECT_EQ(first["analytics"][1]["status"], "complete");
  EXPECT_EQ(first["analytics"][2]["name"], "Level_002");
  EXPECT_EQ(json::parse(dir.Read("mid.json"))["scene"], "Level_2");
  // Same content, seed and script from the same saved state: the same dump.
  std::filesystem::remove(dir.File("prefs.json"));
  // The first run ended with LevelToLoad at 1. Had its prefs file been kept, this run would have
  // started from different saved progress and the dumps could not be compared.
  json second = RunSession(o);
  EXPECT_EQ(first, second);
}

TEST(Runner, BadOptionsAreRefusedWithoutTouchingThePrefs) {
  TempDir dir;
  // A saved level of 3 makes a reset or rewritten store show up as a changed text.
  const std::string prefs = dir.Write("prefs.json", "{\"ints\": {\"LevelToLoad\": 3}, \"floats\": {}}\n");
  const std::string before = dir.Read("prefs.json");
  for (const std::string args : {"--headless --frobnicate", "--headless --seconds -1", "--headless --dt 0",
                                 "--headless --seed x", "--headless --prefs", "--screenshot a.png"}) {
    // The valid --prefs comes last. For "--headless --prefs" this gives two --prefs in a row, so
    // the first has an option where its path belongs.
    EXPECT_EQ(RunGame(args + " --prefs " + prefs, dir), 2) << args;
    EXPECT_FALSE(dir.Read("stderr.txt").empty()) << args;
    EXPECT_EQ(dir.Read("prefs.json"), before) << args;
  }
}

TEST(Runner, InputScriptErrorsNameTheLine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  // Some cases depend on the order of the checks. 1e400 overflows a double, so the JSON parser
  // itself rejects the line, while -1e30 parses and fails the range check. The row of brackets is
  // not valid JSON either, so getting the length message shows that size is tested before parsing.
  const Case cases[] = {
      {"{\"t\": 1, \"pointer\": \"down\", \"x\": 0.5}", "needs numbers \"x\" and \"y\""},
      {"{\"pointer\": \"down\", \"x\": 0.5, \"y\": 0.5}", "\"t\" must be a number"},
      {"{\"t\": 1, \"pointer\": \"press\", \"x\": 0, \"y\": 0}", "unknown action \"press\""},
      {"{\"t\": 1, \"call\": \"NoDot\"}", "Type.Method"},
      {"{\"t\": 1, \"call\": \"A.B\", \"click\": \"X\"}", "exactly one"},
      {"{\"t\": 1, \"jump\": true}", "unknown key \"jump\""},
      {"not json", "not a JSON object"},
      {"{\"t\": 1, \"pointer\": \"move\", \"x\": 1.5, \"y\": 0.5}", "\"x\" must be a viewport coordinate from 0 to 1"},
      {"{\"t\": 1, \"pointer\": \"move\", \"x\": 0.5, \"y\": -1e30}", "\"y\" must be a viewport coordinate"},
      {"{\"t\": 1e400, \"call\": \"A.B\"}", "not a JSON object"},
      {"{\"t\": 1, \"click\": \"" + std::string(runner::kMaxInputLineBytes, 'B') + "\"}", "longer than 64 KiB"},
      {std::string(runner::kMaxInputLineBytes + 1, '['), "longer than 64 KiB"},
  };
  TempDir dir;
  for (auto& c : cases) {
    // The bad line follows a valid one, so the message must count lines from 1 and say 2.
    const std::string path =
        dir.Write("bad.jsonl", "{\"t\": 0, \"call\": \"EventManager.StartGameEvent\"}\n" + c.line + "\n");
    std::vector<runner::InputAction> actions;
    auto err = runner::ReadInputScript(path, actions);
    ASSERT_TRUE(err) << c.line;
    EXPECT_NE(err->find(path + ":2:"), std::string::npos) << *err;
    EXPECT_NE(err->find(c.expected), std::string::npos) << *err;
  }
}

// The values 1.25, 0.25 and 0.75 are exact in binary, so the round trip can be compared with plain
// equality. ParseInputLine returns an error or nothing, hence the ASSERT_FALSE for success.
TEST(Runner, RecordedLinesReadBackAsTheSameActions) {
  runner::InputAction a;
  a.t = 1.25;
  a.kind = runner::InputAction::Pointer;
  a.pointer = {engine::PointerEvent::Down, {0.25f, 0.75f}};
  runner::InputAction b;
  ASSERT_FALSE(runner::ParseInputLine(runner::FormatInputLine(a), 1, b));
  EXPECT_EQ(b.t, a.t);
  EXPECT_EQ(b.pointer.kind, a.pointer.kind);
  EXPECT_EQ(b.pointer.viewport, a.pointer.viewport);
}

// One call must report all the faults: the check may not stop at the first broken file, nor at the
// first broken object, since C.json has two. The return value is 1 here, while refused options
// give 2.
TEST(Runner, CheckReportsEveryBrokenFileAndField) {
  TempDir dir;
  dir.Write("content/build.json", R"({"scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"]})");
  dir.Write("content/scenes/A.json",
            R"({"objects": [{"name": "S", "components": [{"type": "SceneSystem", "sceneType": "Sideways"}]}]})");
  dir.Write("content/scenes/B.json", R"({"objects": [{"name": "S", "components": [{"type": "NoSuchThing"}]}]})");
  dir.Write("content/scenes/C.json", R"({"objects": [{"name": "S", "components": [{"type": "SceneSystem", "speed": 3}]},
      {"name": "T", "components": [{"type": "SceneSystem", "sceneType": 7}]}]})");
  EXPECT_EQ(RunGame("--check --content " + dir.File("content"), dir), 1);
  const std::string err = dir.Read("stderr.txt");
  EXPECT_NE(err.find("scenes/A.json: object \"S\": field \"SceneSystem.sceneType\""), std::string::npos) << err;
  EXPECT_NE(err.find("scenes/B.json: object \"S\""), std::string::npos) << err;
  EXPECT_NE(err.find("NoSuchThing"), std::string::npos) << err;
  EXPECT_NE(err.find("scenes/C.json: object \"S\": field \"SceneSystem.speed\""), std::string::npos) << err;
  EXPECT_NE(err.find("scenes/C.json: object \"T\": field \"SceneSystem.sceneType\": expected one of"),
            std::string::npos)
      << err;
  // With no --content given, the default content has to pass.
  EXPECT_EQ(RunGame("--check", dir), 0) << dir.Read("stderr.txt");
}

// Counts presses for the button tests. Reflecting clicks puts the count in the state dump, and
// reflecting Bump lets a Button reach it by the name in its "operation" field.
struct ClickCounter : engine::Component {
  STICKSTACK_COMPONENT(ClickCounter)
  int clicks = 0;
  void Bump() { ++clicks; }
  static void Reflect(engine::TypeBuilder<ClickCounter>& b) { b.REFLECT_STATE(clicks).REFLECT_METHOD(Bump); }
};

TEST(Runner, ScriptClicksPressButtonsByObjectNameAndNameTheOnesThatCannotBePressed) {
  // The type must be registered before the session reads a scene that names it. Both tests using
  // it do so themselves, so either can run alone.
  engine::Register<ClickCounter>();
  TempDir dir;
  // The first scene of the build holds the buttons; with no scene system nothing moves on.
  dir.Write("content/build.json", R"({"scenes": ["scenes/Menu.json", "scenes/Loading.json", "scenes/Level_1.json"]})");
  dir.Write("content/scenes/Loading.json", R"({"objects": []})");
  dir.Write("content/scenes/Level_1.json", R"({"objects": []})");
  dir.Write("content/scenes/Menu.json", R"({"objects": [
    {"name": "Counter", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "PlayButton", "components": [{"type": "RectNode"}, {"type": "Image"},
        {"type": "Button", "target": "Counter", "operation": "Bump"}]},
      {"name": "HiddenButton", "active": false, "components": [{"type": "RectNode"},
        {"type": "Button", "target": "Counter", "operation": "Bump"}]}]}]})");
  // Half a second leaves time for both clicks, at 0.1 s and 0.2 s, to be handled.
  runner::Options o = Headless(dir, 0.5);
  o.content = dir.File("content");
  o.input = dir.Write("in.jsonl",
                      "{\"t\": 0.1, \"click\": \"PlayButton\"}\n"
                      "{\"t\": 0.2, \"click\": \"HiddenButton\"}\n");
  json d = RunSession(o);
  ASSERT_EQ(d["scene"], "Menu");
  json clicks;
  for (auto& obj : d["objects"])
    if (obj["name"] == "Counter") clicks = obj["components"]["ClickCounter"]["clicks"];
  // Both buttons target the same counter, so 2 would mean that the inactive one was pressed as
  // well.
  EXPECT_EQ(clicks, 1);
  auto log = LogTexts(d);
  EXPECT_NE(std::find(log.begin(), log.end(), "input line 2: the button \"HiddenButton\" is inactive"), log.end());
}

// Headless, --width and --height are the screen a recording was made on: a tap replays onto the
// button it pressed there. The button sits 500 canvas units below the middle; the tap at 28 % of
// the height from the bottom is on it only on a screen taller than 9:16.
TEST(Runner, HeadlessScreenSizeIsTheOneTheCanvasesLayOutAndTakePressesFor) {
  engine::Register<ClickCounter>();
  // A width or height of 0 means not given. The missing side then follows from 9:16: a height of
  // 2400 gives a width of 1350, a width of 540 gives a height of 960, and with neither the screen
  // is 1080 x 1920.
  struct Case {
    int width, height;
    engine::Vec2 screen;
    int clicks;
  };
  // At one pixel per canvas unit, the button on 1080 x 1920 is centred at 960 - 500 = 460 from the
  // bottom and spans 410 to 510, so the tap at 0.28 * 1920 = 537.6 misses. On 1080 x 2400 it spans
  // 650 to 750 and the tap at 672 hits. The other two screens are 9:16 again, so they miss like
  // the first.
  for (const Case& c : {Case{0, 0, {1080, 1920}, 0}, Case{1080, 2400, {1080, 2400}, 1}, Case{0, 2400, {1350, 2400}, 0},
                        Case{540, 0, {540, 960}, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TempDir dir;
    dir.Write("content/build.json",
              R"({"scenes": ["scenes/Menu.json", "scenes/Loading.json", "scenes/Level_1.json"]})");
    dir.Write("content/scenes/Loading.json", R"({"objects": []})");
    dir.Write("content/scenes/Level_1.json", R"({"objects": []})");
    dir.Write("content/scenes/Menu.json", R"({"objects": [
      {"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "LowButton", "position": [0, -500, 0], "components": [
          {"type": "RectNode", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [200, 100]},
          {"type": "Image"}, {"type": "Button", "target": "Counter", "operation": "Bump"}]}]}]})");
    runner::Options o = Headless(dir, 0.5);
    o.content = dir.File("content");
    o.width = c.width;
    o.height = c.height;
    o.input = dir.Write("in.jsonl",
                        "{\"t\": 0.1, \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.28}\n"
                        "{\"t\": 0.2, \"pointer\": \"up\", \"x\": 0.5, \"y\": 0.28}\n");
    std::string error;
    // Opened here and not through RunSession, because the screen size is checked before Start:
    // Open alone must have set it.
    auto session = runner::Session::Open(o, error);
    ASSERT_TRUE(session) << error;
    EXPECT_EQ(session->GetEngine().pointer.screenSize.x, c.screen.x);
    EXPECT_EQ(session->GetEngine().pointer.screenSize.y, c.screen.y);
    ASSERT_TRUE(session->Start(error)) << error;
    while (session->Now() + 1e-9 < o.seconds) session->Step();
    const json d = runner::DumpState(session->GetEngine());
    // Stays null if the counter is not found, which differs from 0, so the cases expecting no
    // click cannot pass by accident.
    json clicks;
    for (auto& obj : d["objects"])
      if (obj["name"] == "Counter") clicks = obj["components"]["ClickCounter"]["clicks"];
    EXPECT_EQ(clicks, c.clicks);
  }
}

}  // namespace
