/*
 * Reads a list of contact rules as JSON and holds each named layer pair to the given LayerTable,
 * collecting text warnings instead of failing. A missing file yields an empty list. Malformed JSON
 * or a missing list ends the check with one warning, while a bad rule or pair is reported and
 * skipped so that the rest is still checked. RunCheck prints the warnings and still returns
 * success.
 */
#include "runner/contact_check.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace runner {

namespace {
constexpr const char* kFile = "layer_contacts.json";
}  // namespace

std::vector<std::string> CheckLayerContacts(const std::string& contentDir, const engine::LayerTable& layers) {
  std::vector<std::string> warnings;
  const std::filesystem::path path = std::filesystem::path(contentDir) / kFile;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return warnings;
  nlohmann::json doc;
  try {
    // A file that exists but cannot be opened reaches the parser as empty input, which it rejects
    // with an exception too, so both cases end in the warning below.
    doc = nlohmann::json::parse(std::ifstream(path));
  } catch (const nlohmann::json::exception& e) {
    warnings.push_back(std::string(kFile) + ": not valid JSON: " + e.what());
    return warnings;
  }
  const nlohmann::json* contacts = doc.is_object() && doc.contains("contacts") ? &doc["contacts"] : nullptr;
  if (!contacts || !contacts->is_array()) {
    warnings.push_back(std::string(kFile) + ": field \"contacts\": expected a list of contact rules");
    return warnings;
  }
  for (size_t i = 0; i < contacts->size(); ++i) {
    const nlohmann::json& rule = (*contacts)[i];
    const std::string where = std::string(kFile) + ": contact " + std::to_string(i + 1);
    if (!rule.is_object() || !rule.contains("pairs") || !rule["pairs"].is_array()) {
      warnings.push_back(where + ": field \"pairs\": expected a list of [layer, layer] pairs");
      continue;
    }
    const std::string by = rule.value("by", std::string("?"));
    const std::string what = rule.value("rule", std::string());
    for (const nlohmann::json& pair : rule["pairs"]) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        warnings.push_back(where + " (" + by + "): field \"pairs\": expected [layer, layer], got " + pair.dump());
        continue;
      }
      const std::string a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
      const int ia = layers.IndexOf(a), ib = layers.IndexOf(b);
      // Each name is looked up by itself, so a pair with two unknown layers gives two warnings.
      // Such a pair then goes no further, since a negative index has no place in the matrix.
      for (const std::string* unknown : {&a, &b})
        if (layers.IndexOf(*unknown) < 0)
          warnings.push_back(where + " (" + by + "): layer \"" + *unknown + "\" is not in physics.json");
      if (ia < 0 || ib < 0) continue;
      if (!layers.Collides(ia, ib))
        warnings.push_back("physics.json ignores the layer pair \"" + a + "\" x \"" + b + "\", which " + by +
                           " needs: " + what);
    }
  }
  return warnings;
}

}  // namespace runner
