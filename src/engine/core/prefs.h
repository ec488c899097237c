#pragma once
// The prefs store: ints and floats under string keys, kept in a JSON file
// {"ints": {...}, "floats": {...}}. A key holds one value: writing an int replaces a float of the
// same key and the other way round. Every write replaces the file atomically, so a crash leaves
// either the old file or the new one.
//
// The file is the player's saved progress, so the store never destroys one it cannot use:
//   - no file: a first start; the first write creates it;
//   - a file that exists but cannot be read (permissions, an I/O error, not a regular file): it is
//     left as it is, the game plays on with empty prefs in memory and nothing is written back;
//   - a file that is read but is not a valid store: it is renamed to "<path>.corrupt" and the game
//     starts with empty prefs; when the rename fails, the file is left as it is and nothing is
//     written back.
// Each case but the first says so once in the log.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Log;

// What a prefs file holds.
struct PrefsValues {
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  bool operator==(const PrefsValues&) const = default;
};

// Parses the text of a prefs file into `out`. Returns why the text is not a store, or nothing.
// A number outside the range of its type (an int beyond 32 bits, a float beyond ±3.4e38) is
// clamped to the nearest value the type holds, with a line in `notes` naming the section and key.
std::optional<std::string> ParsePrefs(const std::string& text, PrefsValues& out, std::vector<std::string>& notes);
// The text of a prefs file holding `values`; ParsePrefs reads it back to the same values.
std::string FormatPrefs(const PrefsValues& values);

class Prefs {
 public:
  // The largest file read; anything bigger is not a prefs file of this game.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  Prefs() = default;
  // Reads `path` as the header describes; warnings go to `log`.
  void Open(std::string path, Log* log);
  // A store that lives in memory only (tests).
  void OpenInMemory();

  // Keeps `key` within [min, max], the values the game can use: a value read from the file
  // outside it (now or at a later Open) is clamped, with a warning naming the file and the key.
  void Limit(const std::string& key, double min, double max);

  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);  // NaN and infinity are refused with a warning
  void DeleteKey(const std::string& key);

  const std::map<std::string, int>& Ints() const { return values_.ints; }
  const std::map<std::string, float>& Floats() const { return values_.floats; }
  const std::string& Path() const { return path_; }
  // False when writes are held back so as not to overwrite a file that could not be read.
  bool Saving() const { return saving_; }
  nlohmann::json ToJson() const;

 private:
  struct Range {
    double min, max;
  };
  void ApplyLimit(const std::string& key, const Range& range);
  void Warn(const std::string& text) const;
  void Save();

  std::string path_;
  Log* log_ = nullptr;
  bool saving_ = true;
  PrefsValues values_;
  std::map<std::string, Range> limits_;
};

// Writes `text` to `path` through a temporary file beside it, flushed and renamed into place.
// The temporary file is created afresh, never through a link left in its place.
// Throws std::runtime_error naming the file when it cannot.
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace engine
