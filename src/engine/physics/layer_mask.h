#pragma once
// LayerMask: a set of physics layers, as a field that a scene writes as a list of layer names
// (["Obstacle", "StepObstacle"]) and the dump shows the same way.
#include <cstdint>

#include "engine/scene/reflect.h"

namespace engine {

struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
  bool operator==(const LayerMask&) const = default;
};

template <>
struct Codec<LayerMask> {
  // The names are looked up in the layer table of the current engine (content/physics.json); an
  // unknown name refuses the field.
  static std::string Load(const json& j, LayerMask& v, LoadContext& ctx);
  static json Dump(const LayerMask& v);
};

}  // namespace engine
