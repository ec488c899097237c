#pragma once
// A content folder with the logo and loading scenes and `levels` level scenes that hold only the
// game-flow components, for tests of the scene chain.
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

inline void WriteFlowContent(const TempDir& dir, int levels) {
  std::string build = R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json")";
  for (int i = 1; i <= levels; ++i) build += ", \"scenes/Level_" + std::to_string(i) + ".json\"";
  dir.Write("content/build.json", build + "]}");
  dir.Write("content/scenes/Logo.json", R"({"objects": [
    {"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Logo"}]},
    {"name": "SDKManager", "components": [{"type": "SDKManager", "sceneType": "Logo"}]}]})");
  dir.Write("content/scenes/Loading.json", R"({"objects": [
    {"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Loading"}]},
    {"name": "SDKManager", "components": [{"type": "SDKManager", "sceneType": "Loading"}]}]})");
  for (int i = 1; i <= levels; ++i)
    dir.Write("content/scenes/Level_" + std::to_string(i) + ".json", R"({"objects": [
      {"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Game"}]},
      {"name": "SDKManager", "components": [{"type": "SDKManager", "sceneType": "Game"}]},
      {"name": "SaveManager", "components": [{"type": "SaveManager"}]}]})");
}

}  // namespace testing_support
