/*
 * Describes a box to the physics by its half extents and centre, both scaled by the object.
 */
#include "engine/physics/box_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) { b.Inherit<Collider>().REFLECT_FIELD(size); }

ShapeDesc BoxCollider::Describe(const Vec3& lossyScale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  // A mirrored scale still gives a positive extent: size 2 at scale -3 gives 3. A flat axis gets
  // 1e-4.
  for (int i = 0; i < 3; ++i) d.halfExtents[i] = std::max(1e-4f, 0.5f * std::abs(size[i] * lossyScale[i]));
  d.center = center * lossyScale;
  return d;
}

}  // namespace engine
