#pragma once
// Input scripts: JSON Lines, each {"t": seconds since start, ACTION}, ACTION one of
//   "pointer": "down" | "move" | "up", "x": X, "y": Y   (viewport coordinates, 0..1)
//   "click": "OBJECT_NAME"                              (press the button on that active object)
//   "call": "Type.Method"                                (a public operation without arguments)
//   "dump": "FILE"                                       (write the state dump now)
// Lines need not be sorted; equal times keep their file order. Blank lines are skipped.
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
  std::string text;  // object name, "Type.Method" or file
  int line = 0;
};

// Reads a whole script; an error names the file and line.
std::optional<std::string> ReadInputScript(const std::string& path, std::vector<InputAction>& out);
std::optional<std::string> ParseInputLine(const std::string& text, int line, InputAction& out);
// One line of a script, as the recorder writes it.
std::string FormatInputLine(const InputAction& a);

}  // namespace runner
