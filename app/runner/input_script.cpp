#include "runner/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace runner {

using nlohmann::json;

std::optional<std::string> ParseInputLine(const std::string& text, int line, InputAction& out) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string("not a JSON object");
  out = InputAction();
  out.line = line;
  if (!j.contains("t") || !j["t"].is_number() || !std::isfinite(j["t"].get<double>()) || j["t"].get<double>() < 0)
    return std::string("\"t\" must be a number of seconds, at least 0");
  out.t = j["t"].get<double>();
  int actions = 0;
  for (auto& [key, value] : j.items()) {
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
        if (!j.contains(axis) || !j[axis].is_number() || !std::isfinite(j[axis].get<double>()))
          return std::string("a pointer action needs numbers \"x\" and \"y\"");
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
  if (actions != 1) return std::string("each line needs exactly one of pointer, click, call, dump");
  if (out.kind != InputAction::Pointer && (j.contains("x") || j.contains("y")))
    return std::string("\"x\" and \"y\" belong to pointer actions");
  return std::nullopt;
}

std::optional<std::string> ReadInputScript(const std::string& path, std::vector<InputAction>& out) {
  std::ifstream in(path);
  if (!in) return path + ": cannot open the input script";
  out.clear();
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    InputAction a;
    if (auto err = ParseInputLine(text, line, a)) return path + ":" + std::to_string(line) + ": " + *err;
    out.push_back(std::move(a));
  }
  std::stable_sort(out.begin(), out.end(), [](const InputAction& a, const InputAction& b) { return a.t < b.t; });
  return std::nullopt;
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
  return j.dump();
}

}  // namespace runner
