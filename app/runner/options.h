#pragma once
// The command line of `stickstack`.
#include <cstdint>
#include <optional>
#include <string>

namespace runner {

// The longest run and the shortest frame: together they keep a run's frame count far inside a long.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr double kMinDt = 1e-4;
// More levels than any build holds, and few enough that a count of them cannot overflow.
inline constexpr int kMaxLevels = 10000;

struct Options {
  bool headless = false;
  bool check = false;
  bool help = false;
  double seconds = 10;
  float dt = 1.0f / 60.0f;
  uint64_t seed = 1;
  std::string prefs;  // empty: the default file in the user's data directory
  std::string input;
  std::string dumpDir;  // where the input script's dump lines write; empty: the script's own folder
  std::string dumpState;
  std::string content;
  std::string scene;     // a scene file to open in place of the build list's first scene
  std::string audioWav;  // the game's mixed sound, written to this WAV file
  // The bot plays instead of a person (app/bot/): what it aims at, and how many levels it plays
  // (kAllLevels: every level of the build list).
  bool bot = false;
  enum class BotMode { Win, Lose };
  BotMode botMode = BotMode::Win;
  static constexpr int kAllLevels = -1;
  int levels = 1;
  bool secondsGiven = false;  // --seconds was on the command line (a bot run has no default length)
  // The prefs live in memory only: a bot run without --prefs leaves the player's progress alone.
  bool prefsInMemory = false;
  // The window's options.
  std::string record;
  std::string screenshot;
  double at = -1;
  int width = 0, height = 0;  // 0: a portrait 9:16 window that fits the display
  bool fullscreen = false;
  bool vsync = true;
};

// Parses the arguments; returns a message for the user when they are wrong.
std::optional<std::string> ParseOptions(int argc, const char* const* argv, Options& out);
const char* UsageText();
// $XDG_DATA_HOME/stickstack/prefs.json, or ~/.local/share/stickstack/prefs.json.
std::string DefaultPrefsPath();

}  // namespace runner
