/*
 * Turns input scripts into time-ordered lists of actions, turns single actions back into script
 * lines, and decides where dump files may land. ReadInputScript loads the bytes and hands them to
 * ParseInputScript, which cuts them into lines, has ParseInputLine make one action of each and
 * tests dump names with ResolveDumpPath. The parsers return nothing on success and a message on
 * failure; ResolveDumpPath is the reverse, returning a path on success and nothing, with `error`
 * set, on failure.
 */
#include "runner/input_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace runner {

namespace fs = std::filesystem;
using nlohmann::json;

// On an error `out` may already be partly filled, so its content counts only when nothing is
// returned.
std::optional<std::string> ParseInputLine(const std::string& text, int line, InputAction& out) {
  // With exceptions turned off, malformed text comes back as a discarded value and is reported
  // like any other bad line.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string("not a JSON object");
  out = InputAction();
  out.line = line;
  if (!j.contains("t") || !j["t"].is_number() || !std::isfinite(j["t"].get<double>()) || j["t"].get<double>() < 0)
    return std::string("\"t\" must be a number of seconds, at least 0");
  out.t = j["t"].get<double>();
  int actions = 0;
  for (auto& [key, value] : j.items()) {
    // The pointer branch reads x and y itself; for the other actions the check after the loop
    // refuses them.
    if (key == "t" || key == "x" || key == "y") continue;
    if (key == "pointer") {
      ++actions;
      if (!value.is_string()) return std::string("\"pointer\" must be \"down\", \"move\" or \"up\"");
      std::string kind = value.get<std::string>();
      out.kind = InputAction::Pointer;
      if (kind == "down") out.pointer.kind = engine::PointerEvent::Down;
      else if (kind == "move") out.pointer.kind = engine::PointerEvent::Move;
      else if (kind == "up") out.pointer.kind = engine::PointerEvent::Up;
      else return "\"pointer\": unknown action \"" + kind + "\" (expected down, move or up)";
      for (const char* axis : {"x", "y"}) {
        if (!j.contains(axis) || !j[axis].is_number())
          return std::string("a pointer action needs numbers \"x\" and \"y\"");
        // The window never reports a pointer outside the viewport, and the game's drags assume it.
        const double v = j[axis].get<double>();
        if (!(v >= 0 && v <= 1)) return "\"" + std::string(axis) + "\" must be a viewport coordinate from 0 to 1";
      }
      out.pointer.viewport = {j["x"].get<float>(), j["y"].get<float>()};
    } else if (key == "click" || key == "call" || key == "dump") {
      ++actions;
      if (!value.is_string() || value.get<std::string>().empty()) return "\"" + key + "\" must be a non-empty string";
      out.text = value.get<std::string>();
      out.kind = key == "click" ? InputAction::Click : key == "call" ? InputAction::Call : InputAction::Dump;
      if (out.kind == InputAction::Call && out.text.find('.') == std::string::npos)
        return std::string("\"call\" must be \"Type.Method\"");
    } else {
      return "unknown key \"" + key + "\"";
    }
  }
  // Catches none as well as several: {"t":1} counts 0 and {"t":1,"click":"A","dump":"f"} counts 2.
  if (actions != 1) return std::string("each line needs exactly one of pointer, click, call, dump");
  if (out.kind != InputAction::Pointer && (j.contains("x") || j.contains("y")))
    return std::string("\"x\" and \"y\" belong to pointer actions");
  return std::nullopt;
}

std::string DumpFolder(const std::string& scriptPath, const std::string& chosen) {
  // A bare "run.jsonl" has an empty parent path, which becomes "." below; "demo/run.jsonl" gives
  // "demo".
  fs::path folder = chosen.empty() ? fs::path(scriptPath).parent_path() : fs::path(chosen);
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) return folder.lexically_normal().string();
  // The weak form accepts a folder that does not exist yet: links are resolved in the part that
  // exists and the rest is only normalized.
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string();
}

std::optional<std::string> ResolveDumpPath(const std::string& folder, const std::string& file, std::string& error) {
  // The system would stop reading the name at a NUL, and write somewhere this check never saw.
  if (file.find('\0') != std::string::npos) {
    error = "\"dump\": a file name cannot hold a NUL character";
    return std::nullopt;
  }
  // The root is resolved like the file, so that the comparison below sees both in one form. With a
  // link left in the root, a file inside it would look as if it were outside.
  const fs::path root(DumpFolder("", folder));
  const fs::path asked(file);
  // Resolved the way the system will resolve it when writing: links first, then each "..".
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(asked.is_absolute() ? asked : root / asked, ec);
  if (ec) {
    error = "\"dump\": \"" + file + "\" cannot be resolved: " + ec.message();
    return std::nullopt;
  }
  // With root /r/out, the file /r/out/a/b.json gives a/b.json and passes, while /r/x.json gives
  // ../x.json and the root itself gives ".". Comparing whole path parts also keeps /r/out2 from
  // passing as /r/out.
  const fs::path inside = resolved.lexically_relative(root);
  if (inside.empty() || inside == "." || *inside.begin() == "..") {
    error = "\"dump\": \"" + file + "\" is outside the dump folder " + root.string() +
            " (a script writes its dumps only there; choose another folder with --dump-dir)";
    return std::nullopt;
  }
  // A name such as "logs/" has an empty last part, so it is refused even when no such folder
  // exists.
  if (asked.filename().empty() || fs::is_directory(resolved, ec)) {
    error = "\"dump\": \"" + file + "\" names a folder, not a file";
    return std::nullopt;
  }
  return resolved.string();
}

std::optional<std::string> ParseInputScript(const std::string& text, const std::string& name,
                                            const std::string& dumpFolder, std::vector<InputAction>& out) {
  out.clear();
  int line = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++line;
    const std::string where = name + ":" + std::to_string(line) + ": ";
    // Measured before the line is copied. The newline is not counted, so 65536 bytes pass and
    // 65537 do not.
    if (end - start > kMaxInputLineBytes)
      return where + "longer than " + std::to_string(kMaxInputLineBytes >> 10) + " KiB";
    const std::string lineText = text.substr(start, end - start);
    start = end + 1;
    if (lineText.find_first_not_of(" \t\r") == std::string::npos) continue;
    InputAction a;
    if (auto err = ParseInputLine(lineText, line, a)) return where + *err;
    if (a.kind == InputAction::Dump) {
      std::string error;
      // Only the verdict is used here: the action keeps the name as written, and Session resolves
      // it again when the dump is due.
      if (!ResolveDumpPath(dumpFolder, a.text, error)) return where + error;
    }
    out.push_back(std::move(a));
  }
  // Session::Step stops at the first action later than its clock, so in an unsorted list a late
  // action would hold back earlier ones behind it.
  std::stable_sort(out.begin(), out.end(), [](const InputAction& a, const InputAction& b) { return a.t < b.t; });
  return std::nullopt;
}

std::optional<std::string> ReadInputScript(const std::string& path, std::vector<InputAction>& out,
                                           const std::string& dumpFolder) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the input script";
  std::string text;
  char buf[65536];
  // The last read usually comes up short and fails, yet its bytes are in the buffer; the gcount
  // test keeps them.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxInputScriptBytes)
      return path + ": larger than " + std::to_string(kMaxInputScriptBytes >> 20) + " MiB; not an input script";
  }
  if (in.bad()) return path + ": cannot read the input script";
  return ParseInputScript(text, path, dumpFolder.empty() ? DumpFolder(path) : dumpFolder, out);
}

std::string FormatInputLine(const InputAction& a) {
  json j;
  j["t"] = a.t;
  switch (a.kind) {
    case InputAction::Pointer:
      j["pointer"] = a.pointer.kind == engine::PointerEvent::Down ? "down"
                     : a.pointer.kind == engine::PointerEvent::Up ? "up"
                                                                  : "move";
      j["x"] = a.pointer.viewport.x;
      j["y"] = a.pointer.viewport.y;
      break;
    case InputAction::Click: j["click"] = a.text; break;
    case InputAction::Call: j["call"] = a.text; break;
    case InputAction::Dump: j["dump"] = a.text; break;
  }
  // Without indentation the result stays on one line, since a newline inside a name is escaped.
  // Invalid UTF-8 is replaced, where the default handler would throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace runner
