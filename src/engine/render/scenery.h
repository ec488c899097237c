#pragma once
// Scenery: the land around a level that the window draws so that speed reads on screen: side
// ground beyond the track's edges, in bands across the run, and trees, bushes, rocks and flags
// along both sides. The window lays it out by itself along the level's ground (the objects on the
// "Ground" layer), from `seed`, so that a level designer places nothing; the track template
// carries one, and a level may change its seed or spacing through the track's overrides:
//
//   {"template": "templates/track.json", "overrides": [
//     {"object": "Scenery", "component": "Scenery", "fields": {"seed": 3}}]}
//
// Data only: nothing of it is in the physics world or the game's state, and a headless run
// builds none of it.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Scenery : public Component {
  STICKSTACK_COMPONENT(Scenery)
 public:
  int32_t seed = 1;
  float propSpacing = 5;    // along the run, on each side, between neighbouring props
  float propDepth = 40;     // how far out from the track's edge props stand
  float sideWidth = 150;    // how far out from the track's edge the side ground reaches
  float groundDrop = 0.4f;  // how far the side ground lies below the track's top
  float bandLength = 6;     // of each band of the side ground, along the run
  // The side ground's two alternating colours (built-in greens when unset).
  std::shared_ptr<Material> groundMaterial;
  std::shared_ptr<Material> groundAltMaterial;

  void OnEnable() override;
  void OnDisable() override;
  // The enabled scenery of every scene of this thread (see ParticleEmitter::Enabled).
  static const std::vector<Scenery*>& Enabled();

  static void Reflect(TypeBuilder<Scenery>& b);
};

}  // namespace engine
