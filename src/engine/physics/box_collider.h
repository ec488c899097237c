#pragma once
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
  STICKSTACK_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};  // local size, scaled by the object's scale

  ShapeDesc Describe(const Vec3& lossyScale) const override;
  static void Reflect(TypeBuilder<BoxCollider>& b);
};

}  // namespace engine
