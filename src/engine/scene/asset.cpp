/*
 * Finds the current engine's content folder and reads JSON files in it, reporting a failure under
 * the path the caller gave, without the folder.
 */
#include "engine/scene/asset.h"

#include <filesystem>

#include "engine/engine.h"

namespace engine {

std::string CurrentContentDir() { return Engine::HasCurrent() ? Engine::Current().content.Dir() : std::string(); }

bool ReadContentJson(const std::string& dir, const std::string& file, nlohmann::json& out, ContentError& error) {
  // An empty folder leaves the path as given.
  const std::string full = dir.empty() ? file : (std::filesystem::path(dir) / file).string();
  std::string message;
  if (!ReadContentFile(full, out, message)) {
    error = {file, "", "", message};
    return false;
  }
  return true;
}

}  // namespace engine
