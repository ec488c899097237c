#pragma once
// A content folder of the game's own templates, materials and animations with a build list of
// its own: a logo and a loading scene and two small levels, each with the game flow, the player's
// army on a track, the screens template and the end-of-level area. For tests of the screens and
// the end of a level that need no level design.
//
//   ScreensGame g({{"LevelToLoad", 4}});   // the first level is on, after its scene start
//   g.Click("StartButton");
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/flow/event_manager.h"
#include "game/level/end_level_manager.h"
#include "game/register.h"
#include "game/ui/ui_manager.h"
#include "support/temp_dir.h"

namespace screens_test {

using nlohmann::json;

inline json LevelObjects(const json& extra = json::array()) {
  json objects = json::parse(R"([
    {"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Game"}]},
    {"name": "SDKManager", "components": [{"type": "SDKManager", "sceneType": "Game"}]},
    {"name": "SaveManager", "components": [{"type": "SaveManager"}]},
    {"name": "PlayerController", "components": [{"type": "PlayerController"}]},
    {"template": "templates/player_army.json", "name": "PlayerStickmanArmy",
     "overrides": [{"object": "", "component": "PlayerStickmanArmy", "fields": {"startTowerAmount": 2, "startGroundAmount": 3}}]},
    {"template": "templates/track.json", "overrides": [{"component": "Track", "fields": {"length": 150}}]},
    {"template": "templates/camera_rig.json"},
    {"template": "templates/screens.json"}
  ])");
  for (auto& o : extra) objects.push_back(o);
  return objects;
}

// Writes the content folder into `dir`/content and returns its path. `fontsJson`, when given,
// replaces the game's fonts.json.
inline std::string WriteScreensContent(const testing_support::TempDir& dir, const json& extra = json::array(),
                                       const std::string& fontsJson = "") {
  namespace fs = std::filesystem;
  const fs::path from = STICKSTACK_CONTENT_DIR;
  const fs::path to = dir.File("content");
  fs::create_directories(to);
  for (const char* part : {"templates", "materials", "anim"})
    fs::copy(from / part, to / part, fs::copy_options::recursive);
  fs::copy_file(from / "physics.json", to / "physics.json");
  if (fontsJson.empty())
    fs::copy_file(from / "fonts.json", to / "fonts.json");
  else
    dir.Write("content/fonts.json", fontsJson);
  dir.Write("content/build.json",
            R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/Level_1.json", "scenes/Level_2.json"]})");
  dir.Write("content/scenes/Logo.json",
            R"({"objects": [{"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Logo"}]}]})");
  dir.Write(
      "content/scenes/Loading.json",
      R"({"objects": [{"name": "SceneSystem", "components": [{"type": "SceneSystem", "sceneType": "Loading"}]}]})");
  const std::string level = json{{"objects", LevelObjects(extra)}}.dump(1);
  dir.Write("content/scenes/Level_1.json", level);
  dir.Write("content/scenes/Level_2.json", level);
  return to.string();
}

class ScreensGame {
 public:
  static constexpr float kDt = 1.0f / 60;

  explicit ScreensGame(const std::map<std::string, int>& prefs = {}, const json& extra = json::array(),
                       const std::string& fontsJson = "") {
    const std::string content = WriteScreensContent(dir_, extra, fontsJson);
    std::string ints;
    for (auto& [k, v] : prefs) ints += (ints.empty() ? "" : ",") + ("\"" + k + "\":" + std::to_string(v));
    dir_.Write("prefs.json", "{\"ints\": {" + ints + "}, \"floats\": {}}");

    game::RegisterAll();
    engine::EngineOptions o;
    o.contentDir = content;
    o.prefsPath = dir_.File("prefs.json");
    o.echoLog = false;
    o.seed = 3;
    engine_ = std::make_unique<engine::Engine>(o);
    engine_->pointer.screenSize = {1080, 1920};
    engine_->LoadScene(2);
    EXPECT_TRUE(engine_->ActiveScene()) << Warnings();
    Frames(1);  // the first frame: the scene-start event
  }
  ~ScreensGame() { engine_.reset(); }  // before the folder goes
  ScreensGame(const ScreensGame&) = delete;
  ScreensGame& operator=(const ScreensGame&) = delete;

  engine::Engine& E() { return *engine_; }
  engine::Scene& S() { return *engine_->ActiveScene(); }
  engine::SceneObject* Find(const std::string& name) { return S().Find(name); }
  // A descendant of the screens by name, active or not.
  engine::SceneObject* Screen(const std::string& name) {
    for (auto& o : S().Objects())
      if (o->Name() == name && !o->IsDestroying()) return o.get();
    return nullptr;
  }
  engine::Label* Text(const std::string& name) {
    engine::SceneObject* o = Screen(name);
    return o ? o->GetComponent<engine::Label>() : nullptr;
  }
  game::UIManager* Ui() { return S().FindFirst<game::UIManager>(); }
  game::EndLevelManager* End() { return game::EndLevelManager::Instance.Get(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kDt);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

  // Presses a button by object name, as an input script's click.
  void Click(const std::string& name) {
    std::string reason;
    EXPECT_TRUE(engine::PressButton(S(), name, &reason)) << reason;
  }
  float ScaleOf(const std::string& name) {
    engine::SceneObject* o = Screen(name);
    return o ? o->LocalScale().x : -1;
  }

  std::string Warnings() const {
    std::string out;
    for (auto& e : engine_->log.Entries())
      if (e.level == engine::LogLevel::Warning) out += e.text + "\n";
    return out;
  }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace screens_test
