#pragma once
// The command line of `stickstack`.
#include <cstdint>
#include <optional>
#include <string>

namespace runner {

// The longest run and the shortest frame: together they keep a run's frame count far inside a long.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr double kMinDt = 1e-4;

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
