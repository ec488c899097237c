#pragma once
// Reads a JSON file a test run wrote (a state dump, a recording); a missing or broken file fails
// the test through the parser's exception.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

inline nlohmann::json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

}  // namespace testing_support
