#pragma once
// The world around the level: the sky, fading from the horizon's colour up to a deeper blue, and,
// where the scene has a Scenery (engine/render/scenery.h), the side ground beyond the track's edges
// in bands across the run, and trees, bushes, rocks and flags along both sides, each with its
// shadow. It is laid out along the level's ground once, from the scenery's seed, and again only
// when the scenery's fields or the ground change; a frame only copies it into the draw list.
#include <vector>

#include "engine/render/scenery.h"
#include "engine/scene/scene.h"
#include "view/draw_list.h"
#include "view/shadows.h"

namespace view {

// The sky straight up, over the draw list's clear colour at the horizon.
inline constexpr engine::Vec4 kSkyZenith{0.24f, 0.5f, 0.9f, 1};

struct SceneryLayout {
  struct Piece {
    Shape shape;
    MeshInstance instance;
  };
  std::vector<Piece> pieces;            // the side ground's bands, then the props
  std::vector<ShadowInstance> shadows;  // the props'
  // The side ground on each side, as ground for everything else's shadows.
  engine::Vec3 leftMin{0}, leftMax{0}, rightMin{0}, rightMax{0};
  int props = 0;
};

// The scenery of `scenery` along the ground `ground` (the track and its steps).
SceneryLayout LayOutScenery(const engine::Scenery& scenery, const Shadows::Extent& ground);

class SceneryDrawer {
 public:
  // Sets the sky, and adds the scene's scenery to the list and its side ground to the shadows'
  // ground. Call after the scene's own ground has gone to `shadows`.
  void Append(const engine::Scene& scene, Shadows& shadows, DrawList& out);

 private:
  struct Key {
    const engine::Scenery* scenery = nullptr;
    int objectId = 0;
    int32_t seed = 0;
    float propSpacing = 0, propDepth = 0, sideWidth = 0, groundDrop = 0, bandLength = 0;
    engine::Vec4 colour{0}, altColour{0};
    Shadows::Extent ground;
    bool operator==(const Key& o) const;
  };
  Key key_;
  SceneryLayout layout_;
  bool laidOut_ = false;
};

}  // namespace view
