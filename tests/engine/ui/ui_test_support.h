#pragma once
// A bare engine for UI tests, and scene files written to a scratch folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace uitest {

inline engine::EngineOptions QuietOptions() {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  return o;
}

inline constexpr float kDt = 1 / 60.0f;

// Writes {"objects": [objects]} to a file in a scratch folder and returns its path.
inline std::string WriteScene(const std::string& name, const std::string& objects) {
  const auto dir = std::filesystem::temp_directory_path() / "stickstack_ui_tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / (name + ".json");
  std::ofstream(path) << "{\"objects\": [" << objects << "]}";
  return path.string();
}

inline std::string Warnings(const engine::Engine& e) {
  std::string all;
  for (auto& entry : e.log.Entries()) all += entry.text + "\n";
  return all;
}

inline void ExpectRect(const engine::UiRect& r, engine::Vec2 min, engine::Vec2 size, float tol = 1e-3f) {
  EXPECT_NEAR(r.min.x, min.x, tol);
  EXPECT_NEAR(r.min.y, min.y, tol);
  EXPECT_NEAR(r.size.x, size.x, tol);
  EXPECT_NEAR(r.size.y, size.y, tol);
}

}  // namespace uitest
