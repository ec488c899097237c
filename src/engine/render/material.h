#pragma once
// Material: a colour to draw with, read from a material file and shared by every renderer that
// names the same path. A renderer that is asked for its own material gets a copy (an instance), so
// colouring one stickman leaves the others alone.
//
// A material file (content/materials/NAME.json):
//   {"name": "PlayerBlue",             optional, default the file's stem
//    "colour": [0.2, 0.4, 1.0, 1.0]}   RGB or RGBA, each 0 to 1 (alpha default 1)
// In a scene or template a material field is the file's path ("materials/player.json") or null.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/content.h"
#include "engine/scene/reflect.h"

namespace engine {

struct Material {
  std::string name;
  Vec4 colour{1, 1, 1, 1};
  std::string path;       // the file it was read from; an instance keeps its source's
  bool instance = false;  // a renderer's own copy
};

// Loads a material by its path in the content folder; every load of a path returns the same one.
// Null with `error` when the file is refused.
std::shared_ptr<Material> LoadMaterial(const std::string& path, ContentError& error);

template <>
struct Codec<std::shared_ptr<Material>> {
  static std::string Load(const json& j, std::shared_ptr<Material>& v, LoadContext& ctx);
  static json Dump(const std::shared_ptr<Material>& v);
};

}  // namespace engine
