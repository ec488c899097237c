#include "engine/scene/asset.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace engine {

std::string CurrentContentDir() { return Engine::HasCurrent() ? Engine::Current().content.Dir() : std::string(); }

bool ReadContentJson(const std::string& dir, const std::string& file, nlohmann::json& out, ContentError& error) {
  const std::string full = dir.empty() ? file : (std::filesystem::path(dir) / file).string();
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = {file, "", "", "cannot open " + full};
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    out = nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::parse_error& e) {
    error = {file, "", "", std::string("not valid JSON: ") + e.what()};
    return false;
  }
  return true;
}

}  // namespace engine
