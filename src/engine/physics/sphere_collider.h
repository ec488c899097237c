#pragma once
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
  STICKSTACK_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  ShapeDesc Describe(const Vec3& lossyScale) const override;
  static void Reflect(TypeBuilder<SphereCollider>& b);
};

}  // namespace engine
