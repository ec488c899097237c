#pragma once
// The shapes the bot reasons with: boxes along the world axes (what the army takes up, a lane of
// the track, the room a moving obstacle sweeps) and turned boxes (a collider as it stands).
#include "engine/core/math.h"

namespace bot {

using engine::Vec3;

struct Box {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  bool Overlaps(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
  // The smallest box holding both.
  Box Union(const Box& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

// A box turned and scaled by its object's transform: its centre and the half of each of its edge
// vectors.
struct Obb {
  Vec3 center{0, 0, 0};
  Vec3 half[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};

  // The box of `size` around `localCenter`, in the space of `localToWorld`.
  static Obb FromLocal(const engine::Mat4& localToWorld, const Vec3& localCenter, const Vec3& size);
  Box Bounds() const;
  // Largest difference of centre or edge vectors: how far apart two poses of one box are.
  float Distance(const Obb& o) const;
};

// Whether the turned box and the axis box overlap (separating axes).
bool Intersects(const Obb& a, const Box& b);

}  // namespace bot
