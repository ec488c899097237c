#pragma once
// Collider: the base of the box, sphere and capsule colliders. A collider belongs to the nearest
// enabled Rigidbody on its object or an ancestor (its solid shape joins that body's compound
// shape), or stands in the world as a static collider when there is none. A trigger has no
// contact response; it reports entry and exit to the components of both objects involved (see
// PhysicsWorld). Switching the component off takes the collider out of the world.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

// The Bullet shape a collider asks for, in world units (the object's scale applied).
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float cylinderHeight = 0;            // capsule: the straight part between the two caps
  int axis = 1;                        // capsule: 0 x, 1 y, 2 z
  Vec3 center{0, 0, 0};                // local offset of the shape, scaled
  bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
  STICKSTACK_COMPONENT(Collider)
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's local space

  // The enabled Rigidbody on this object or the nearest ancestor, or nullptr (a static collider).
  Rigidbody* AttachedRigidbody() const;

  // What Bullet shape this collider stands for under the given lossy scale of its object.
  virtual ShapeDesc Describe(const Vec3& lossyScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider() override;

  static void Reflect(TypeBuilder<Collider>& b);

 private:
  friend class PhysicsWorld;
  physics_detail::ColliderRecord* record_ = nullptr;
  // Counts the times the collider went off (disabled, deactivated): a collider that was off
  // starts its trigger pairs afresh even if it came back before the next step.
  uint32_t offCount_ = 0;
};

}  // namespace engine
