/*
 * Works out the world-unit capsule from the component's fields and its object's scale.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
  b.Inherit<Collider>()
      .REFLECT_FIELD(radius)
      .REFLECT_FIELD(height)
      .REFLECT_FIELD(direction);
}

ShapeDesc CapsuleCollider::Describe(const Vec3& lossyScale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  const int axis = std::clamp(static_cast<int>(direction), 0, 2);
  // The wider cross scale wins, keeping the section round: a Y capsule scaled (1, 2, 3) takes 3.
  const float across = std::max(std::abs(lossyScale[(axis + 1) % 3]), std::abs(lossyScale[(axis + 2) % 3]));
  d.axis = axis;
  d.radius = std::max(1e-4f, std::abs(radius) * across);
  // Height 2 with radius 0.5 leaves 1 between the caps.
  d.cylinderHeight = std::max(0.0f, std::abs(height * lossyScale[axis]) - 2 * d.radius);
  d.center = center * lossyScale;
  return d;
}

}  // namespace engine
