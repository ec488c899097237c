/*
 * Describes a sphere to the physics code, with radius and centre scaled by the object.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
  b.Inherit<Collider>().REFLECT_FIELD(radius);
}

ShapeDesc SphereCollider::Describe(const Vec3& lossyScale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  // Signs are dropped: radius 0.5 at scale (1, -3, 2) becomes 1.5.
  const float s = std::max({std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)});
  d.radius = std::max(1e-4f, std::abs(radius) * s);
  d.center = center * lossyScale;
  return d;
}

}  // namespace engine
