// `stickstack --scene FILE`: any scene file opens in place of the logo scene, headless or in the
// window; a scene of the build list keeps its build index; a missing or broken file is refused,
// and --check checks it with the build list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/flow_content.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::RunGame;
using testing_support::TempDir;

bool HasObject(const json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return true;
  return false;
}

TEST(SceneOption, TheSandboxOpensHeadlessOutsideTheBuildList) {
  TempDir dir;
  const std::string sandbox = std::string(STICKSTACK_CONTENT_DIR) + "/sandbox/view_sandbox.json";
  ASSERT_EQ(RunGame("--headless --seconds 0.5 --prefs " + dir.File("prefs.json") + " --scene " + sandbox +
                        " --dump-state " + dir.File("out.json"),
                    dir),
            0)
      << dir.Read("stderr.txt") << dir.Read("stdout.txt");
  const json d = json::parse(dir.Read("out.json"));
  EXPECT_EQ(d["scene"], "view_sandbox");
  EXPECT_EQ(d["buildIndex"], -1);
  EXPECT_EQ(d["frame"], 30);
  EXPECT_TRUE(HasObject(d, "Stickman_1"));
  for (auto& l : d["log"]) EXPECT_NE(l["level"], "warning") << l["text"];
}

TEST(SceneOption, ASceneOfTheBuildListKeepsItsBuildIndexFromAnyWorkingFolder) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 2);
  // Named from the working folder, relatively: the runner runs in the test's folder.
  const std::string cmd = "cd " + dir.Path() + " && " + STICKSTACK_BINARY +
                          " --headless --seconds 0.5 --content content --prefs prefs.json --scene "
                          "content/scenes/Level_2.json --dump-state out.json >stdout.txt 2>stderr.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << dir.Read("stderr.txt");
  const json d = json::parse(dir.Read("out.json"));
  EXPECT_EQ(d["scene"], "Level_2");
  EXPECT_EQ(d["buildIndex"], 3);
}

TEST(SceneOption, AMissingOrBrokenSceneIsRefusedAndCheckedWithTheBuildList) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 1);
  const std::string prefs = dir.Write("prefs.json", "{\"ints\": {\"LevelToLoad\": 3}, \"floats\": {}}\n");
  const std::string content = " --content " + dir.File("content") + " --prefs " + prefs;
  EXPECT_EQ(RunGame("--headless --scene " + dir.File("absent.json") + content, dir), 2);
  EXPECT_NE(dir.Read("stderr.txt").find("--scene: no scene file " + dir.File("absent.json")), std::string::npos)
      << dir.Read("stderr.txt");
  EXPECT_EQ(dir.Read("prefs.json"), "{\"ints\": {\"LevelToLoad\": 3}, \"floats\": {}}\n");

  const std::string broken =
      dir.Write("content/sandbox/broken.json",
                R"({"objects": [{"name": "S", "components": [{"type": "SceneSystem", "speed": 3}]}]})");
  EXPECT_EQ(RunGame("--headless --scene " + broken + content, dir), 1);
  EXPECT_NE(dir.Read("stdout.txt").find("sandbox/broken.json: object \"S\": field \"SceneSystem.speed\""),
            std::string::npos)
      << dir.Read("stdout.txt");

  // The flow content's levels hold only the game-flow managers: the loader takes them, the level
  // rules do not (no army, no "Finish"); the logo and loading scenes are not levels.
  EXPECT_EQ(RunGame("--check --content " + dir.File("content"), dir), 1);
  const std::string rules = dir.Read("stderr.txt");
  EXPECT_NE(rules.find("scenes/Level_1.json: the level has no PlayerStickmanArmy"), std::string::npos) << rules;
  EXPECT_EQ(rules.find("scenes/Logo.json"), std::string::npos) << rules;
  EXPECT_EQ(rules.find("scenes/Loading.json"), std::string::npos) << rules;
  EXPECT_EQ(RunGame("--check --scene " + broken + " --content " + dir.File("content"), dir), 1);
  EXPECT_NE(dir.Read("stderr.txt").find("sandbox/broken.json: object \"S\": field \"SceneSystem.speed\""),
            std::string::npos)
      << dir.Read("stderr.txt");
}

}  // namespace
