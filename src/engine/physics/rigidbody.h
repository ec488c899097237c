#pragma once
// Rigidbody: makes its object and the colliders below it one Bullet body. A dynamic body is moved
// by the simulation and writes its pose to the object's transform after every step; a kinematic
// body follows its transform. Setting the transform of the body's own object (its position or
// rotation) teleports the body; a dynamic body keeps its world pose when only an ancestor moves,
// so a body hung below a moving parent trails it through its joint instead of being dragged.
// The centre of mass is the object's origin. A body that a ConfigurableJoint holds as a spring
// point (see PhysicsWorld) answers all of this the same way.
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

class btRigidBody;

namespace engine {

namespace physics_detail {
struct BodyRecord;
struct RagdollPart;
struct SpringPointState;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // mass × distance / s², spread over the next step
  Acceleration,    // distance / s², spread over the next step, whatever the mass
  Impulse,         // mass × distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

class Rigidbody final : public Component {
  STICKSTACK_COMPONENT(Rigidbody)
 public:
  float mass = 1;
  float drag = 0;  // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  // Velocities of a dynamic body (zero for a kinematic one, which follows its transform).
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // Ignored by kinematic bodies and by bodies that are not simulated.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A kinematic body moves there during the next step, with the velocity that takes it there (so
  // it pushes what it meets); a dynamic body is placed there.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  // The body's pose in the simulation (the transform's while it is not simulated).
  Vec3 Position() const;
  Quat Rotation() const;
  bool IsSleeping() const;
  void WakeUp();
  // True while an ActiveRagdoll drives this body as one of its parts.
  bool IsRagdollPart() const { return part_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Rigidbody() override;

  static void Reflect(TypeBuilder<Rigidbody>& b);

 private:
  friend class PhysicsWorld;
  friend class RagdollRig;
  btRigidBody* LiveBody() const;                        // the simulated Bullet body, or nullptr
  physics_detail::SpringPointState* LivePoint() const;  // while the world steps it as a spring point
  physics_detail::BodyRecord* record_ = nullptr;
  physics_detail::RagdollPart* part_ = nullptr;
};

}  // namespace engine
