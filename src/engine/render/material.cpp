/*
 * Turns JSON material files into shared Material objects and converts material fields to and from
 * JSON. LoadMaterial asks a single static cache, which calls ParseMaterial for a path it does not
 * hold yet. The codec's Load goes through the same cache, so fields naming one path share one
 * object until the caches are dropped, and a change to its colour shows in each of them.
 */
#include "engine/render/material.h"

#include <filesystem>

#include "engine/scene/asset.h"

namespace engine {

namespace {

std::shared_ptr<Material> ParseMaterial(const json& doc, const std::string& file, ContentError& error) {
  auto fail = [&](const std::string& field, const std::string& message) {
    error = {file, "", field, message};
    return nullptr;
  };
  if (!doc.is_object()) return fail("", "a material file is {\"name\": ..., \"colour\": [r, g, b, a]}");
  for (auto& [key, value] : doc.items())
    if (key != "name" && key != "colour") return fail(key, "unknown key (expected name, colour)");
  auto m = std::make_shared<Material>();
  m->path = file;
  // The stem is only the default: materials/player.json is named "player" unless a "name" key
  // replaces it below.
  m->name = std::filesystem::path(file).stem().string();
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) return fail("name", "expected a string");
    m->name = doc["name"].get<std::string>();
  }
  // A missing colour becomes a null json, which fails the array test, so the key is required.
  const json& c = doc.contains("colour") ? doc["colour"] : json();
  bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
  for (size_t i = 0; ok && i < c.size(); ++i) {
    ok = c[i].is_number() && c[i].get<float>() >= 0 && c[i].get<float>() <= 1;
    // With three numbers index 3 is never written, and alpha keeps the 1 of Material's
    // initialiser.
    if (ok) m->colour[static_cast<int>(i)] = c[i].get<float>();
  }
  if (!ok) return fail("colour", "expected [r, g, b] or [r, g, b, a], each 0 to 1");
  return m;
}

AssetCache<Material>& Materials() {
  static AssetCache<Material> cache;
  return cache;
}

}  // namespace

std::shared_ptr<Material> LoadMaterial(const std::string& path, ContentError& error) {
  return Materials().Load(path, error, ParseMaterial);
}

std::string Codec<std::shared_ptr<Material>>::Load(const json& j, std::shared_ptr<Material>& v, LoadContext&) {
  if (j.is_null()) {
    v = nullptr;
    return {};
  }
  if (!j.is_string()) return "expected the path of a material file (materials/NAME.json) or null";
  ContentError error;
  auto m = LoadMaterial(j.get<std::string>(), error);
  if (!m) return "cannot load the material: " + error.ToString();
  v = std::move(m);
  return {};
}

json Codec<std::shared_ptr<Material>>::Dump(const std::shared_ptr<Material>& v) {
  if (!v) return nullptr;
  const json colour = Codec<Vec4>::Dump(v->colour);
  // An instance keeps its source's path, so this test must come before the path is returned, or a
  // recoloured copy would be written as its source file.
  if (v->instance) return json{{"instanceOf", v->path}, {"colour", colour}};
  if (v->path.empty()) return json{{"name", v->name}, {"colour", colour}};
  return v->path;
}

}  // namespace engine
