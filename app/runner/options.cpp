/*
 * Turns the command line into an Options value and supplies the help text and the default prefs
 * location. ParseOptions walks the arguments once, converting values through the small number
 * helpers, and returns the first problem as a message for the user. Rules that tie several options
 * together run only after the walk, so the order of options on the command line does not matter to
 * them. Fields whose option is absent keep the value the caller passed in.
 */
#include "runner/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace runner {

// The defaults quoted in this text are set elsewhere, in Options and DefaultPrefsPath, so a change
// to one needs a change to the other.
const char* UsageText() {
  return R"(usage: stickstack [options]
  (no option)          open the game in a window
  --headless           run without a window, printing the log, for --seconds of simulated time
  --check              load every scene and template of the build list (and --scene), hold the
                       levels to the level rules, and report each error
  --seconds S          simulated seconds to run headless (default 10)
  --dt D               frame time in seconds (default 1/60)
  --seed N             seed of the random numbers (default 1)
  --prefs FILE         prefs store (default $XDG_DATA_HOME/stickstack/prefs.json)
  --input FILE         input script (JSON Lines) played during the run
  --dump-dir DIR       the folder the script's dump lines write into (default: the script's own)
  --dump-state FILE    write the state as JSON at the end of the run
  --content DIR        content folder (default: the game's own)
  --scene FILE         open this scene file (any, the sandbox too) instead of the logo scene
  --audio-wav FILE     write the game's sound, as mixed, to a WAV file (16-bit mono, 48 kHz)
  --record FILE        write the session's input as an input script (window, or with --bot)
  --bot                the bot plays: it steers, stacks and presses the buttons through the
                       pointer, as a player does, and prints won or lost, time, coins, crowns
                       and stickmen left for each level (without --prefs, prefs in memory)
  --levels N|all       the number of levels the bot plays, one after another (default 1); all:
                       every level of the build list
  --bot-mode win|lose  what the bot plays for (default win); lose: it runs straight and never
                       stacks, and plays each level from its own start
  --screenshot FILE    render the frame at --at seconds to a PNG and exit (window)
  --at SECONDS         the simulated time of the screenshot
  --width W --height H window size in pixels; headless, the screen size the game lays out for
                       (default 1080 x 1920; either alone keeps the portrait 9:16)
  --fullscreen         full screen window
  --no-vsync           do not wait for the display's refresh
  --help               this text
)";
}

// Tries XDG_DATA_HOME, then HOME, then settles for a file in the current directory. A variable
// that is set but empty counts as unset; otherwise the path would start at the file system root,
// as /stickstack/prefs.json.
std::string DefaultPrefsPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/stickstack/prefs.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/stickstack/prefs.json";
  return "stickstack-prefs.json";
}

namespace {

// Accepts the text only if strtod consumes all of it, so "1.5s" fails. errno is cleared first
// because strtod sets it on a range error but does not reset it on success. The isfinite test is
// needed since strtod also reads "inf" and "nan". `out` is written even when the result is false.
bool ToDouble(std::string_view s, double& out) {
  std::string str(s);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(str.c_str(), &end);
  return !str.empty() && end && *end == 0 && errno == 0 && std::isfinite(out);
}

bool ToUint(std::string_view s, uint64_t& out) {
  std::string str(s);
  // strtoull takes a minus sign and wraps the value around: "-1" would become
  // 18446744073709551615.
  if (str.empty() || str[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(str.c_str(), &end, 10);
  return end && *end == 0 && errno == 0;
}

// Keeps the limits readable in messages: 1e6 prints as 1000000 and 1e-4 as 0.0001, where
// std::to_string would give 1000000.000000 and 0.000100.
std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// Returns nothing when the arguments are good. After an error `out` holds whatever was parsed
// before it. An option given twice is not an error; the later value replaces the earlier one.
std::optional<std::string> ParseOptions(int argc, const char* const* argv, Options& out) {
  bool levelsGiven = false, modeGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Advances the loop's own index, so the value is not read again as an option. Whatever comes
    // next is taken, even with leading dashes: in "--input --bot" the file name is "--bot".
    auto value = [&](std::string& dst) -> std::optional<std::string> {
      if (i + 1 >= argc) return std::string(a) + " needs a value";
      dst = argv[++i];
      if (dst.empty()) return std::string(a) + " needs a non-empty value";
      return std::nullopt;
    };
    // A number within [min, max]: every one the game is given comes from here, so that a run can
    // neither overflow its frame count nor divide by a zero frame.
    auto number = [&](double& dst, double min, double max) -> std::optional<std::string> {
      // Parsed into locals first, so `dst` keeps its old value when the text is no number or is
      // out of range.
      std::string text;
      if (auto err = value(text)) return err;
      double v;
      if (!ToDouble(text, v) || v < min || v > max)
        return std::string(a) + ": \"" + text + "\" is not a number from " + FormatNumber(min) + " to " +
               FormatNumber(max);
      dst = v;
      return std::nullopt;
    };
    std::optional<std::string> err;
    // The plain flags only set a field. Even --help does not end the walk, so a bad option after
    // it is still reported.
    if (a == "--headless")
      out.headless = true;
    else if (a == "--check")
      out.check = true;
    else if (a == "--help" || a == "-h")
      out.help = true;
    else if (a == "--fullscreen")
      out.fullscreen = true;
    else if (a == "--no-vsync")
      out.vsync = false;
    else if (a == "--bot")
      out.bot = true;
    else if (a == "--seconds") {
      err = number(out.seconds, 0, kMaxSeconds);
      out.secondsGiven = true;
    } else if (a == "--levels") {
      std::string text;
      err = value(text);
      // Noted separately because an explicit "--levels 1" leaves the same value as the default,
      // yet is still refused without --bot.
      levelsGiven = true;
      double d = 0;
      // "all" is stored as -1. Other text goes through a double, so "3" and "1e2" (100) pass while
      // "2.5" fails the floor test. The upper limit is checked before the cast, which keeps the
      // value within an int.
      if (!err && text == "all")
        out.levels = Options::kAllLevels;
      else if (!err && (!ToDouble(text, d) || d != std::floor(d) || d < 1 || d > kMaxLevels))
        err = "--levels: \"" + text + "\" is not \"all\" nor a whole number from 1 to " + FormatNumber(kMaxLevels);
      else if (!err)
        out.levels = static_cast<int>(d);
    } else if (a == "--bot-mode") {
      std::string text;
      err = value(text);
      modeGiven = true;
      if (!err && text == "win")
        out.botMode = Options::BotMode::Win;
      else if (!err && text == "lose")
        out.botMode = Options::BotMode::Lose;
      else if (!err)
        err = "--bot-mode: \"" + text + "\" is neither win nor lose";
    } else if (a == "--at")
      err = number(out.at, 0, kMaxSeconds);
    else if (a == "--dt") {
      double d = 0;
      err = number(d, kMinDt, 1);
      if (!err) out.dt = static_cast<float>(d);
    } else if (a == "--width" || a == "--height") {
      double d = 0;
      err = number(d, 64, 16384);
      // The range check alone would let 100.5 through, and the cast below would silently cut it to
      // 100. A side that is not given stays 0; headless, Session::Open derives it from the other,
      // so --width 1080 gives a height of 1920.
      if (!err && d != std::floor(d)) err = std::string(a) + ": expected a whole number of pixels";
      if (!err) (a == "--width" ? out.width : out.height) = static_cast<int>(d);
    } else if (a == "--seed") {
      std::string text;
      err = value(text);
      if (!err && !ToUint(text, out.seed)) err = "--seed: \"" + text + "\" is not a non-negative integer";
    } else if (a == "--prefs")
      err = value(out.prefs);
    else if (a == "--input")
      err = value(out.input);
    else if (a == "--dump-dir")
      err = value(out.dumpDir);
    else if (a == "--dump-state")
      err = value(out.dumpState);
    else if (a == "--content")
      err = value(out.content);
    else if (a == "--scene")
      err = value(out.scene);
    else if (a == "--audio-wav")
      err = value(out.audioWav);
    else if (a == "--record")
      err = value(out.record);
    else if (a == "--screenshot")
      err = value(out.screenshot);
    else
      err = "unknown option \"" + std::string(a) + "\"";
    if (err) return err;
  }
  // A negative time can only mean that --at was absent, since the parser accepts nothing below 0.
  // Time 0 itself is a valid choice.
  if (!out.screenshot.empty() && out.at < 0) return std::string("--screenshot needs --at SECONDS");
  if (out.at >= 0 && out.screenshot.empty()) return std::string("--at goes with --screenshot FILE");
  if (!out.dumpDir.empty() && out.input.empty()) return std::string("--dump-dir goes with --input FILE");
  if (out.headless && !out.screenshot.empty())
    return std::string("--screenshot needs the window; leave out --headless");
  // Recording needs a source of live input: Session records what is queued while it runs, not the
  // actions played from a script.
  if (out.headless && !out.record.empty() && !out.bot)
    return std::string("--record needs the window or --bot; headless, nobody else makes input to record");
  if (!out.bot && (levelsGiven || modeGiven)) return std::string("--levels and --bot-mode go with --bot");
  if (out.bot && !out.input.empty()) return std::string("--bot plays by itself; leave out --input");
  // Comparing with 1 rather than testing for more than 1 also catches "all", which is stored as
  // -1.
  if (out.botMode == Options::BotMode::Lose && out.levels != 1 && !out.record.empty())
    return std::string(
        "--record with --bot-mode lose records one level: a lost level is played again from its start, "
        "so each of several is a run of its own");
  return std::nullopt;
}

}  // namespace runner
