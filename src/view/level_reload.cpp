#include "view/level_reload.h"

#include <filesystem>

#include "game/rules/level_rules.h"

namespace view {

namespace {

constexpr const char* kRefusedPrefix = "scene not loaded: ";

// The file the active scene was built from, or empty when it cannot be told.
std::string ActiveSceneFile(const engine::Engine& engine, const std::string& sceneFile) {
  const engine::Scene* scene = engine.ActiveScene();
  if (!scene) return {};
  const engine::Content& content = engine.content;
  if (scene->BuildIndex() >= 0 && scene->BuildIndex() < content.SceneCount())
    return content.SceneFile(scene->BuildIndex());
  // A scene outside the build list has its file's stem as its name.
  if (!sceneFile.empty() && std::filesystem::path(sceneFile).stem().string() == scene->Name()) return sceneFile;
  return {};
}

}  // namespace

ReloadResult ReloadActiveScene(engine::Engine& engine, const std::string& sceneFile) {
  ReloadResult result;
  engine::Log& log = engine.log;
  result.file = ActiveSceneFile(engine, sceneFile);
  if (result.file.empty()) {
    result.errors.push_back("reload: the scene \"" +
                            (engine.ActiveScene() ? engine.ActiveScene()->Name() : std::string()) +
                            "\" came from no file the window knows of, so there is nothing to read again");
    log.Warning(result.errors.back());
    return result;
  }
  const int buildIndex = engine.ActiveScene()->BuildIndex();
  const std::string name = engine.ActiveScene()->Name();

  // Fresh reads of every file the scene uses. A running scene keeps what it holds already.
  engine.content.DropCaches();
  const size_t logBefore = log.Entries().size();
  result.reloaded = engine.LoadSceneFile(result.file, buildIndex);
  if (!result.reloaded) {
    // The loader said why, line by line, in the log; the screen shows the same lines.
    for (size_t i = logBefore; i < log.Entries().size(); ++i) {
      const engine::LogEntry& e = log.Entries()[i];
      if (e.level != engine::LogLevel::Warning) continue;
      std::string text = e.text;
      if (text.rfind(kRefusedPrefix, 0) == 0) text.erase(0, std::char_traits<char>::length(kRefusedPrefix));
      result.errors.push_back(text);
    }
    if (result.errors.empty()) result.errors.push_back(result.file + ": refused");
    log.Warning("reload: " + result.file + " was refused (" + std::to_string(result.errors.size()) + " error(s)); " +
                name + " plays on as it was");
    return result;
  }
  log.Info("reload: " + result.file + " read again from disk; " + name + " starts afresh");
  if (buildIndex >= 2) {
    // A level, by its place in the build list: the rules --check would apply.
    engine::Scene scratch(engine, "reload-check", -1);
    for (auto& e : game::CheckLevel(engine.content, scratch, result.file)) {
      result.rules.push_back(e.ToString());
      log.Warning("reload: level rule: " + e.ToString());
    }
  }
  return result;
}

}  // namespace view
