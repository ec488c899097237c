#pragma once
// A content folder of a test's own (a TempDir) and an engine that reads from it; or an engine on
// the game's shipped content.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace testing_support {

class TempContent {
 public:
  ~TempContent() { engine_.reset(); }  // before the folder goes

  void Write(const std::string& file, const std::string& text) const { dir_.Write(file, text); }

  // The engine, made on first use (write the files first).
  engine::Engine& Engine() {
    if (!engine_) {
      engine::EngineOptions o;
      o.contentDir = dir_.Path();
      o.echoLog = false;
      engine_ = std::make_unique<engine::Engine>(o);
    }
    return *engine_;
  }

 private:
  TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

inline std::unique_ptr<engine::Engine> GameContentEngine() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  return std::make_unique<engine::Engine>(o);
}

}  // namespace testing_support
