#pragma once
// A content folder of its own for a test: files written into a fresh temporary directory, and an
// engine that reads from it.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/engine.h"

namespace testing_support {

class TempContent {
 public:
  TempContent() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("stickstack_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Write(const std::string& file, const std::string& text) {
    auto path = dir_ / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // The engine, made on first use (write the files first).
  engine::Engine& Engine() {
    if (!engine_) {
      engine::EngineOptions o;
      o.contentDir = dir_.string();
      o.echoLog = false;
      engine_ = std::make_unique<engine::Engine>(o);
    }
    return *engine_;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

// An engine on the game's own content folder.
inline std::unique_ptr<engine::Engine> GameContentEngine() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  return std::make_unique<engine::Engine>(o);
}

}  // namespace testing_support
