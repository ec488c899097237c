/*
 * Chooses the typeface file and line heights for the UI from an optional fonts.json. Loading
 * starts from the built-in default and overlays the keys the file holds, so a key left out keeps
 * its default. One bad entry drops the whole file rather than part of it, and the caller then gets
 * the default together with a message.
 */
#include "engine/ui/font_spec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

UiFontSpec DefaultUiFontSpec() {
  return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", {24, 40, 64, 100, 150}};
}

UiFontSpec LoadUiFontSpec(const std::string& contentDir, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(contentDir) / "fonts.json";
  std::error_code ec;
  // An absent file is a normal case, so `error` stays untouched here; passing `ec` makes the
  // existence test report trouble without throwing.
  if (contentDir.empty() || !fs::exists(path, ec)) return DefaultUiFontSpec();
  const std::string where = path.generic_string();
  auto refuse = [&](const std::string& field, const std::string& why) {
    error = where + ": " + field + ": " + why;
    return DefaultUiFontSpec();
  };
  std::ifstream in(path);
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return refuse("(file)", "expected a JSON object");
  for (auto& [key, value] : doc.items())
    if (key != "file" && key != "sizes") return refuse(key, "unknown key (expected file, sizes)");
  UiFontSpec spec = DefaultUiFontSpec();
  if (doc.contains("file")) {
    if (!doc["file"].is_string() || doc["file"].get<std::string>().empty())
      return refuse("file", "expected the path of a TrueType file");
    spec.file = doc["file"].get<std::string>();
    // An absolute path is kept as written.
    if (fs::path(spec.file).is_relative()) spec.file = (fs::path(contentDir) / spec.file).generic_string();
  }
  if (doc.contains("sizes")) {
    const auto& sizes = doc["sizes"];
    if (!sizes.is_array() || sizes.empty()) return refuse("sizes", "expected an array of line heights");
    spec.sizes.clear();
    for (auto& s : sizes) {
      if (!s.is_number() || s.get<double>() <= 0 || s.get<double>() > 1000)
        return refuse("sizes", "expected line heights above 0 and up to 1000 canvas units");
      spec.sizes.push_back(s.get<float>());
    }
    // Keeps the ascending order that UiFontSpec promises, whatever order the file lists;
    // duplicates stay.
    std::sort(spec.sizes.begin(), spec.sizes.end());
  }
  return spec;
}

}  // namespace engine
