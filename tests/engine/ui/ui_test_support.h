#pragma once
// A bare engine for UI tests, and scene files written to a test's own folder.
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "support/temp_dir.h"

namespace uitest {

inline engine::EngineOptions QuietOptions() {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  return o;
}

inline constexpr float kDt = 1 / 60.0f;

// Writes {"objects": [objects]} as the scene file NAME.json in `dir` and returns its path.
inline std::string WriteScene(const testing_support::TempDir& dir, const std::string& name,
                              const std::string& objects) {
  return dir.Write(name + ".json", "{\"objects\": [" + objects + "]}");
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
