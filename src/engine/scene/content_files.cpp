// Content files: reading JSON, the build list (build.json) and the physics layers (physics.json).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/asset.h"
#include "engine/scene/content.h"
#include "engine/scene/content_internal.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Empty parts are left out, so a problem with a whole file reads "physics.json: message", while
// one with a field but no object reads "build.json: field "scenes": message".
std::string ContentError::ToString() const {
  std::string s = file;
  if (!object.empty()) s += ": object \"" + object + "\"";
  if (!field.empty()) s += ": field \"" + field + "\"";
  return s + ": " + message;
}

// --- layers -----------------------------------------------------------------------------------

LayerTable::LayerTable() {
  // All 32 bits start set, so no pair of layers is ignored until ReadIgnoredPairs clears bits.
  for (auto& m : masks) m = 0xffffffffu;
  names[0] = "Default";
}

int LayerTable::IndexOf(const std::string& name) const {
  // Unnamed slots are passed over, so an empty name gives -1 instead of the first free slot. If
  // two slots share a name, the lower index wins.
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

// --- files ------------------------------------------------------------------------------------

std::string Content::Resolve(const std::string& file) const { return (fs::path(dir_) / file).string(); }

namespace {

// What json::parse takes but the game cannot: values nested so deeply that copying one (the
// copy recurses) runs off the stack, and numbers beyond a double, which the parser refuses
// without saying where. One pass over the text finds both, so that the error names the line.
std::string FindBeyondLimits(const std::string& text) {
  int depth = 0, line = 1;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      // Strings are skipped whole, so brackets and digits inside them do not count. A backslash
      // also skips the character after it, so \" does not end the string.
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      // Exactly kMaxJsonDepth open brackets still pass; the next one is refused.
      if (++depth > kMaxJsonDepth)
        return "line " + std::to_string(line) + ": arrays and objects nested more than " +
               std::to_string(kMaxJsonDepth) + " deep";
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Takes every character a number may hold without checking its form. Something like "1-2"
      // goes through here and is left to json::parse.
      size_t end = i;
      while (end < n && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) ++end;
      const std::string number = text.substr(i, end - i);
      // strtod gives infinity for a value too large, such as 1e999. One too small comes back as
      // zero or nearly so and passes.
      if (std::isinf(std::strtod(number.c_str(), nullptr)))
        return "line " + std::to_string(line) + ": the number " + number + " is out of range";
      // Steps back by one because the loop's own ++i moves on to the character after the number.
      i = end - 1;
    }
  }
  return {};
}

}  // namespace

bool ParseContentJson(const std::string& text, json& out, std::string& error) {
  // The scan has to come before the parse, since it is what bounds the depth of every value handed
  // on. `out` is assigned once the parse has succeeded.
  if (error = FindBeyondLimits(text); !error.empty()) return false;
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

bool ReadContentFile(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  // Read in pieces and stop past the limit, so that a huge file is refused before it fills the
  // memory.
  std::string text;
  char piece[1 << 16];
  // The last read usually falls short and fails, yet gcount still tells how many bytes arrived.
  // Without that second test the tail of the file would be lost.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes) {
      error = "larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB";
      return false;
    }
  }
  // Reaching the end of the file sets the fail and eof bits but not the bad bit, so this catches a
  // real read error rather than the normal end.
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return ParseContentJson(text, out, error);
}

// The error carries `file` as the caller gave it, relative to the content directory, so it matches
// the names used in scene and template files.
bool Content::ReadJson(const std::string& file, json& out, std::vector<ContentError>& errors) const {
  std::string error;
  if (ReadContentFile(Resolve(file), out, error)) return true;
  errors.push_back({file, "", "", error});
  return false;
}

std::string Content::PathOf(const std::string& fileFromWorkingDir) const {
  std::error_code ec;
  // Both paths are made absolute and canonical first, so that links and "." or ".." parts do not
  // make the same place look different.
  const fs::path file = fs::weakly_canonical(fs::absolute(fileFromWorkingDir, ec), ec);
  const fs::path dir = fs::weakly_canonical(fs::absolute(dir_, ec), ec);
  const fs::path inside = file.lexically_relative(dir);
  // With the directory at /game/content, /game/content/scenes/a.json becomes "scenes/a.json".
  // /game/other/a.json is "../other/a.json" from there, so the full path is returned.
  if (!inside.empty() && *inside.begin() != "..") return inside.generic_string();
  return file.generic_string();
}

// --- the build list and the layers ------------------------------------------------------------

namespace {

void ReadLayerNames(const json& names, LayerTable& layers, std::vector<ContentError>& errors) {
  // An absent "layers" key arrives here as null and is refused too, so a physics.json must name
  // its layers.
  if (!names.is_array() || names.size() > 32) {
    errors.push_back({"physics.json", "", "layers", "expected an array of at most 32 layer names"});
    return;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) {
      errors.push_back({"physics.json", "", "layers", "entry " + std::to_string(i) + " must be a string"});
      continue;
    }
    // The position in the array is the layer's number. Entry 0 replaces "Default", and a refused
    // entry leaves its slot as it was.
    layers.names[i] = names[i].get<std::string>();
  }
}

void ReadIgnoredPairs(const json& pairs, LayerTable& layers, std::vector<ContentError>& errors) {
  bool ok = pairs.is_array();
  for (size_t i = 0; ok && i < pairs.size(); ++i) {
    auto& p = pairs[i];
    // A badly shaped entry ends the loop with one error, while an unknown layer name skips just
    // that pair. Pairs already read stay applied.
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
      ok = false;
      break;
    }
    int a = layers.IndexOf(p[0].get<std::string>()), b = layers.IndexOf(p[1].get<std::string>());
    if (a < 0 || b < 0) {
      errors.push_back({"physics.json", "", "ignore", "unknown layer in pair " + std::to_string(i) + ": " + p.dump()});
      continue;
    }
    // The bit is cleared on both sides so that the masks stay symmetric: ignoring layers 2 and 5
    // clears bit 5 of masks[2] and bit 2 of masks[5].
    layers.masks[a] &= ~(1u << b);
    layers.masks[b] &= ~(1u << a);
  }
  if (!ok) errors.push_back({"physics.json", "", "ignore", "expected an array of [\"LayerA\", \"LayerB\"] pairs"});
}

}  // namespace

bool Content::Open(const std::string& dir, std::vector<ContentError>& errors) {
  dir_ = dir;
  scenes_.clear();
  templates_.clear();
  layers = LayerTable();
  // `errors` may hold earlier entries, so success means that this call added none.
  const size_t before = errors.size();

  json build;
  if (ReadJson("build.json", build, errors)) {
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
      errors.push_back({"build.json", "", "scenes", "expected {\"scenes\": [\"scenes/NAME.json\", ...]}"});
    } else {
      for (auto& s : build["scenes"]) {
        if (!s.is_string()) {
          errors.push_back({"build.json", "", "scenes", "every entry must be a scene file path"});
          continue;
        }
        std::string file = s.get<std::string>();
        // The name is the file name without folder and extension: "scenes/Level1.json" is
        // "Level1". Files of the same name in two folders therefore count as listed twice.
        std::string name = fs::path(file).stem().string();
        if (BuildIndexOf(name) >= 0)
          errors.push_back({"build.json", "", "scenes", "scene \"" + name + "\" is listed twice"});
        scenes_.push_back({name, file});
      }
      if (scenes_.size() < 3)
        errors.push_back(
            {"build.json", "", "scenes", "needs the logo scene, the loading scene and at least one level"});
    }
  }

  json physics;
  // physics.json may be absent; the default layer table then stands.
  if (fs::exists(Resolve("physics.json")) && ReadJson("physics.json", physics, errors)) {
    if (!physics.is_object()) {
      errors.push_back({"physics.json", "", "", "expected {\"layers\": [...], \"ignore\": [...]}"});
    } else {
      try {
        // Names come first because ReadIgnoredPairs looks its layers up by name.
        ReadLayerNames(physics.contains("layers") ? physics["layers"] : json(), layers, errors);
        if (physics.contains("ignore")) ReadIgnoredPairs(physics["ignore"], layers, errors);
      } catch (const json::exception& e) {
        errors.push_back(content_detail::UncheckedValue("physics.json", e));
      }
    }
  }
  return errors.size() == before;
}

void Content::DropCaches() {
  // Specs that others still hold through a shared_ptr stay alive. The next LoadTemplate of a file
  // reads it from disk again.
  templates_.clear();
  DropAssetCaches();
}

int Content::BuildIndexOf(const std::string& sceneName) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == sceneName) return static_cast<int>(i);
  return -1;
}

int Content::BuildIndexOfFile(const std::string& file) const {
  // Comparing canonical paths lets "scenes/../scenes/a.json" match "scenes/a.json" of the build
  // list.
  const std::string path = PathOf(Resolve(file));
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (PathOf(Resolve(scenes_[i].file)) == path) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
