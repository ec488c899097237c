/*
 * Converts a LayerMask between its 32-bit value and a JSON list of names, using the current
 * engine's layer table. Loading stops at the first bad element and returns a message; an empty
 * string means success. Dumping runs from bit 0 up, whatever order was loaded.
 */
#include "engine/physics/layer_mask.h"

#include "engine/engine.h"

namespace engine {

std::string Codec<LayerMask>::Load(const json& j, LayerMask& v, LoadContext& /*ctx*/) {
  if (!j.is_array()) return "expected an array of layer names";
  if (!Engine::HasCurrent()) return "no layer table to look the names up in";
  const LayerTable& layers = Engine::Current().content.layers;
  uint32_t mask = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) return "element " + std::to_string(i) + ": expected a layer name";
    const int layer = layers.IndexOf(j[i].get<std::string>());
    if (layer < 0)
      return "element " + std::to_string(i) + ": unknown layer \"" + j[i].get<std::string>() + "\" (see physics.json)";
    // Layers 3 and 5 give 8 | 32 = 40; a repeated name sets the same bit again.
    mask |= 1u << layer;
  }
  // Written only after every element has passed, so a refused list leaves v unchanged.
  v.value = mask;
  return {};
}

json Codec<LayerMask>::Dump(const LayerMask& v) {
  json names = json::array();
  for (int layer = 0; layer < 32; ++layer) {
    if (!v.Contains(layer)) continue;
    // A bit without a named layer (a mask made in code) is shown by its number.
    const std::string name = Engine::HasCurrent() ? Engine::Current().content.layers.names[layer] : std::string();
    names.push_back(name.empty() ? json(layer) : json(name));
  }
  return names;
}

}  // namespace engine
