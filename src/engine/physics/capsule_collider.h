#pragma once
#include "engine/physics/collider.h"
#include "engine/scene/reflect.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
STICKSTACK_ENUM(CapsuleDirection, X, Y, Z)

class CapsuleCollider final : public Collider {
  STICKSTACK_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2;  // end to end, both caps included; below 2 × radius the capsule is a sphere
  CapsuleDirection direction = CapsuleDirection::Y;

  ShapeDesc Describe(const Vec3& lossyScale) const override;
  static void Reflect(TypeBuilder<CapsuleCollider>& b);
};

}  // namespace engine
