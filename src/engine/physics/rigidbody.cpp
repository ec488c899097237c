#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_rig.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToQuat;
using physics_detail::ToVec3;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
  b.REFLECT_FIELD(mass)
      .REFLECT_FIELD(drag)
      .REFLECT_FIELD(angularDrag)
      .REFLECT_FIELD(useGravity)
      .REFLECT_FIELD(isKinematic)
      .REFLECT_FIELD(freezeRotation)
      .REFLECT_METHOD(WakeUp);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) {
    // The record survives being disabled, so enabling again only announces the change and
    // colliders look for their owner anew.
    if (!record_) w->Register(*this);
    w->BodiesChanged();
  }
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->BodiesChanged();
}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this); w && record_) w->Unregister(*this);
}

Rigidbody::~Rigidbody() {
  // Covers a component that dies without having been unregistered. Both Unregister and the world's
  // destructor clear record_, so in those cases nothing happens here.
  if (record_) record_->Forget();
}

// A claimed ragdoll part takes precedence over the component's own record, and gives nullptr while
// its rig is out of the world. Otherwise EnsureBody applies pending changes first, so even a const
// getter can cause a sync of this body; hence the const_cast.
btRigidBody* Rigidbody::LiveBody() const {
  if (part_) return part_->rig->Simulated() ? part_->body.get() : nullptr;
  if (!record_) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Of(*this);
  return w ? w->EnsureBody(const_cast<Rigidbody&>(*this)) : nullptr;
}

namespace {
bool Simulated(const btRigidBody* b) { return b && !b->isStaticOrKinematicObject(); }
}  // namespace

physics_detail::SpringPointState* Rigidbody::LivePoint() const {
  // LiveBody brings the record up to date first.
  return LiveBody() && record_->IsPoint() ? &record_->point : nullptr;
}

namespace {
void Wake(physics_detail::SpringPointState& p) {
  p.asleep = false;
  p.restTime = 0;
}
}  // namespace

Vec3 Rigidbody::Velocity() const {
  if (const auto* p = LivePoint()) return p->velocity;
  btRigidBody* b = LiveBody();
  return Simulated(b) ? ToVec3(b->getLinearVelocity()) : Vec3(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (auto* p = LivePoint()) {
    p->velocity = v;
    Wake(*p);
    return;
  }
  if (btRigidBody* b = LiveBody(); Simulated(b)) {
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body, and a sleeping one would not move.
    b->activate(true);
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  btRigidBody* b = LiveBody();
  return Simulated(b) ? ToVec3(b->getAngularVelocity()) : Vec3(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  // A spin is more than a spring point does: Bullet takes the body back for good.
  if (auto* p = LivePoint(); p && w != Vec3(0, 0, 0)) {
    p->needsBullet = true;
    PhysicsWorld::Of(*this)->LeaveSpringPoint(*record_);
  }
  if (btRigidBody* b = LiveBody(); Simulated(b)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (auto* p = LivePoint()) {
    // As Bullet takes them: forces are spread over the next step, impulses act at once.
    const float m = std::max(record_->mass, 1e-4f);
    // With a mass of 2, an Acceleration of 3 adds a force of 6, and an Impulse of 10 adds a
    // velocity of 5. The lower bound on m keeps the impulse division finite when the mass is zero.
    switch (mode) {
      case ForceMode::Force:
        p->force += force;
        break;
      case ForceMode::Acceleration:
        p->force += force * m;
        break;
      case ForceMode::Impulse:
        p->velocity += force / m;
        break;
      case ForceMode::VelocityChange:
        p->velocity += force;
        break;
    }
    Wake(*p);
    return;
  }
  btRigidBody* b = LiveBody();
  if (!Simulated(b)) return;
  // Bullet stores the inverse mass, with 0 for immovable; the test avoids dividing by it.
  const float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(ToBt(force * m));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  // A spring point's rotation is frozen: Bullet would take nothing of the torque either.
  if (LivePoint()) return;
  btRigidBody* b = LiveBody();
  if (!Simulated(b)) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      const btMatrix3x3& r = b->getWorldTransform().getBasis();
      // Inertia is diagonal only in the body's own axes, so the vector is turned into them, scaled
      // and turned back. With no rotation and an inertia of (1, 2, 4), an acceleration of (0, 0,
      // 3) becomes a torque of (0, 0, 12).
      b->applyTorque(r * (b->getLocalInertia() * (r.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // setAngularVelocity does not apply the angular factor itself, so it is multiplied in here
      // to keep frozen axes from picking up spin.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

// Only leaves a request on the record. A later call replaces one not yet used, and a call without
// a record is dropped.
void Rigidbody::MovePosition(const Vec3& position) {
  if (!record_) return;
  record_->hasMovePosition = true;
  record_->movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!record_) return;
  record_->hasMoveRotation = true;
  record_->moveRotation = glm::normalize(rotation);
}

// Reads the Bullet body's pose when there is one. For a ragdoll part that is the capsule's pose,
// which differs from the bone's by boneOffset.
Vec3 Rigidbody::Position() const {
  if (btRigidBody* b = LiveBody()) return ToVec3(b->getWorldTransform().getOrigin());
  return Object().Position();
}

Quat Rigidbody::Rotation() const {
  if (btRigidBody* b = LiveBody()) return ToQuat(b->getWorldTransform().getRotation());
  return Object().Rotation();
}

bool Rigidbody::IsSleeping() const {
  if (const auto* p = LivePoint()) return p->asleep;
  btRigidBody* b = LiveBody();
  // A missing, static or kinematic body counts as not sleeping.
  return Simulated(b) && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (auto* p = LivePoint()) {
    Wake(*p);
    return;
  }
  if (btRigidBody* b = LiveBody(); Simulated(b)) b->activate(true);
}

}  // namespace engine
