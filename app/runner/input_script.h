#pragma once
// Input scripts: JSON Lines, each {"t": seconds since start, ACTION}, ACTION one of
//   "pointer": "down" | "move" | "up", "x": X, "y": Y   (viewport coordinates, 0..1)
//   "click": "OBJECT_NAME"                              (press the button on that active object)
//   "call": "Type.Method"                                (a public operation without arguments)
//   "dump": "FILE"                                       (write the state dump now)
// Lines need not be sorted; equal times keep their file order. Blank lines are skipped.
//
// Scripts are shared (replays, bug reports), so a script must not be able to write anywhere: a
// dump line writes only inside one folder, the script's own unless another is chosen, and a file
// that would land outside it is refused when the script is read.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/pointer.h"

namespace runner {

struct InputAction {
  enum Kind { Pointer, Click, Call, Dump };
  double t = 0;
  Kind kind = Pointer;
  engine::PointerEvent pointer;
  std::string text;  // object name, "Type.Method" or file, as the line has it
  int line = 0;
};

// The longest line and the largest script read: a recording of hours stays far below both, and
// nothing bigger can be made to fill the memory while being parsed.
inline constexpr size_t kMaxInputLineBytes = 64 << 10;
inline constexpr size_t kMaxInputScriptBytes = size_t{256} << 20;

// The folder that the dump lines of the script at `scriptPath` write into: `chosen` when given,
// else the script's own folder; absolute, with its links resolved.
std::string DumpFolder(const std::string& scriptPath, const std::string& chosen = "");
// Where a dump line's `file` is written: inside `folder` (a relative name is taken from there).
// Nothing, with `error` set, when it would land outside: an absolute path elsewhere, a ".." that
// climbs out, or a link that leads out.
std::optional<std::string> ResolveDumpPath(const std::string& folder, const std::string& file, std::string& error);

// Reads a whole script; an error names the file and line. Dump lines are checked against
// `dumpFolder` (empty: the script's own folder).
std::optional<std::string> ReadInputScript(const std::string& path, std::vector<InputAction>& out,
                                           const std::string& dumpFolder = "");
// The same for a script's text; errors name `name`.
std::optional<std::string> ParseInputScript(const std::string& text, const std::string& name,
                                            const std::string& dumpFolder, std::vector<InputAction>& out);
// One line, without the dump folder check.
std::optional<std::string> ParseInputLine(const std::string& text, int line, InputAction& out);
// One line of a script, as the recorder writes it; ParseInputLine reads it back to the same action.
std::string FormatInputLine(const InputAction& a);

}  // namespace runner
