#pragma once
// The prefs store: ints and floats under string keys, kept in a JSON file
// {"ints": {...}, "floats": {...}}. A key holds one value: writing an int replaces a float of the
// same key and the other way round. Every write replaces the file atomically, so a crash leaves
// either the old file or the new one.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Log;

class Prefs {
 public:
  Prefs() = default;
  // Reads `path` (a missing or empty file is an empty store). A file that cannot be parsed is
  // renamed to "<path>.corrupt" with a warning in `log`, and the store starts empty.
  void Open(std::string path, Log* log);
  // A store that lives in memory only (tests).
  void OpenInMemory();

  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);  // NaN and infinity are refused with a warning
  void DeleteKey(const std::string& key);

  const std::map<std::string, int>& Ints() const { return ints_; }
  const std::map<std::string, float>& Floats() const { return floats_; }
  const std::string& Path() const { return path_; }
  nlohmann::json ToJson() const;

 private:
  void Save();

  std::string path_;
  Log* log_ = nullptr;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
};

// Writes `text` to `path` through a temporary file beside it, flushed and renamed into place.
// Throws std::runtime_error naming the file when it cannot.
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace engine
