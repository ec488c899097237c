#pragma once
// Blob shadows: a soft dark ellipse straight below every drawn stickman and primitive, lying on the
// ground under it, so that a player sees where a tower's foot stands and how high a step is.
//
// No ray is cast. The ground is what the level's ground and steps draw: each box of a renderer on
// the "Ground", "StepObstacle" or "EndLevelStepObstacle" layer is a top face at its highest y
// (the track and its steps stand upright, so their boxes' bounds are their shapes). A shadow falls
// on the highest top face under the caster's centre that is not above the caster's lowest point
// (give or take a little, for feet that sink into a step): a stickman on a step darkens the step,
// one running beside it the track. The shadow grows and fades with the height between the two,
// and ends at the edges of the face it lies on.
//
// The ellipse is the caster's footprint: a primitive's box seen from above (its three half-axes
// flattened onto x-z), a body's parts spread (a ragdoll lying down casts a long shadow). Flat
// things lying on the ground, long ones that are scenery rather than things (the track's edges),
// and tiny ones cast none.
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/content.h"
#include "view/draw_list.h"

namespace view {

// A footprint in x-z: its centre and its spread, the symmetric matrix S = Σ aᵢaᵢᵀ of the half-axes
// aᵢ seen from above (a disc of radius r spreads r² each way). The shadow is the ellipse
// {centre + √S·u : |u| ≤ 1}, softened.
struct Footprint {
  engine::Vec2 centre{0, 0};     // x, z
  engine::Vec3 spread{0, 0, 0};  // S's xx, xz and zz
  static Footprint Disc(float x, float z, float radius) { return {{x, z}, {radius * radius, 0, radius * radius}}; }
};

class Shadows {
 public:
  // Forgets the last frame's ground and casters.
  void Begin(const engine::LayerTable& layers);
  // A primitive renderer of an object on `layer`, placed as the scene drawer places it: a box of
  // a ground layer is ground, anything else casts.
  void AddPrimitive(int layer, engine::Primitive primitive, const engine::Mat4& objectToWorld, const engine::Vec3& size,
                    const engine::Vec3& centre);
  // A stickman's body, from its world capsules.
  void AddBody(const std::vector<engine::WorldCapsule>& parts);
  // Ground: an upright box, by its world bounds (the scenery's side ground).
  void AddGround(const engine::Vec3& min, const engine::Vec3& max);
  // A caster whose lowest point is at `bottom`.
  void AddCaster(const Footprint& footprint, float bottom);

  // Where the ground added so far lies: the bounds of its top faces in x-z, and the lowest of
  // their tops (the track's, below its steps). False when there is none.
  struct Extent {
    engine::Vec2 min{0, 0}, max{0, 0};  // x, z
    float lowestTop = 0;
  };
  bool GroundExtent(Extent& out) const;
  // Lays every caster's shadow on its ground, into the list.
  void Finish(DrawList& out) const;

  // The shadow of a footprint `height` above the top face `clip` (min x, min z, max x, max z) at
  // `top`: wider and fainter the higher the caster is. Darkness 0 once it is too high to tell.
  static ShadowInstance Blob(const Footprint& footprint, float height, float top, const engine::Vec4& clip);

 private:
  struct Ground {
    engine::Vec4 face;  // min x, min z, max x, max z
    float top;
    float bottom;
  };
  struct Caster {
    Footprint footprint;
    float bottom;
  };
  bool IsGroundLayer(int layer) const {
    return layer >= 0 && (layer == groundLayer_ || layer == stepLayer_ || layer == endStepLayer_);
  }

  std::vector<Ground> ground_;
  std::vector<Caster> casters_;
  int groundLayer_ = -2, stepLayer_ = -2, endStepLayer_ = -2;
};

}  // namespace view
