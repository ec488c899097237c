// The player's saved progress as the game sees it from the command line: a file it cannot use
// is kept as it is, the run goes on and says why, and no value from the file can break the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/flow/prefs_limits.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "support/flow_content.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::RunGame;
using testing_support::TempDir;

bool LogHas(const json& dump, const std::string& part) {
  for (auto& l : dump["log"])
    if (l["level"] == "warning" && l["text"].get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

TEST(SavedProgress, AFileTheGameCannotUseIsKeptAndTheRunGoesOnAndSaysSo) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 2);
  const std::string script = dir.Write("in.jsonl", "{\"t\": 3.5, \"call\": \"SceneSystem.NextLevel\"}\n");
  const std::string run = "--headless --seconds 4 --content " + dir.File("content") + " --input " + script +
                          " --prefs " + dir.File("prefs.json") + " --dump-state " + dir.File("out.json");

  // Damaged, with bytes that are not text: moved aside, and the dump still writes.
  dir.Write("prefs.json", "{\"ints\": \xff\xfe");
  ASSERT_EQ(RunGame(run, dir), 0) << dir.Read("stderr.txt");
  json d = json::parse(dir.Read("out.json"));
  EXPECT_TRUE(LogHas(d, "is damaged")) << d["log"];
  EXPECT_EQ(dir.Read("prefs.json.corrupt"), "{\"ints\": \xff\xfe");
  EXPECT_EQ(json::parse(dir.Read("prefs.json"))["ints"]["LevelToLoad"], 1) << "a fresh file saves on";

  // Not a file at all: nothing is written in its place, and the run plays on in memory.
  fs::remove(dir.File("prefs.json"));
  fs::create_directory(dir.File("prefs.json"));
  ASSERT_EQ(RunGame(run, dir), 0) << dir.Read("stderr.txt");
  d = json::parse(dir.Read("out.json"));
  EXPECT_TRUE(LogHas(d, "cannot be read")) << d["log"];
  EXPECT_TRUE(fs::is_directory(dir.File("prefs.json")));
  EXPECT_TRUE(fs::is_empty(dir.File("prefs.json")));
  EXPECT_EQ(d["prefs"]["ints"]["LevelToLoad"], 1);
  EXPECT_EQ(d["buildIndex"], 3);
}

TEST(SavedProgress, ASavedLevelAtTheTopOfTheIntRangeIsClampedSoTheNextLevelCannotOverflow) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 2);
  dir.Write("prefs.json", R"({"ints": {"LevelToLoad": 2147483647, "TutorialPassed": 1}})");
  runner::Options o;
  o.headless = true;
  o.content = dir.File("content");
  o.prefs = dir.File("prefs.json");
  o.input = dir.Write("in.jsonl", "{\"t\": 3.5, \"call\": \"SceneSystem.NextLevel\"}\n");
  std::string error;
  auto session = runner::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  while (session->Now() < 4) session->Step();
  json d = runner::DumpState(session->GetEngine());
  EXPECT_TRUE(
      LogHas(d, "prefs file " + o.prefs + ": \"LevelToLoad\" = 2147483647 is outside what the game uses (0 to " +
                    std::to_string(game::kMaxLevelToLoad) + "); using " + std::to_string(game::kMaxLevelToLoad)))
      << d["log"];
  // NextLevel adds one and, landing on the first level after the tutorial, skips it with another.
  const int saved = d["prefs"]["ints"]["LevelToLoad"];
  EXPECT_GT(saved, game::kMaxLevelToLoad);
  EXPECT_LE(saved, game::kMaxLevelToLoad + 2);
}

}  // namespace
