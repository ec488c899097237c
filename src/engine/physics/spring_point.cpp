// PhysicsWorld, part 3: spring points.
//
// An army's ground slot is a body hung on a kinematic anchor by a ConfigurableJoint with spring
// drives and its up axis locked; nothing touches it (its capsule's layer meets no layer), and it
// never turns. Bullet would give each one an island, a solver body and a 6-dof constraint of
// three rows every step, most of the world's cost for a big army. Such a joint is stepped here
// instead, with the arithmetic Bullet's generic 6-dof spring2 constraint and its sequential
// impulse solver carry out for that case, so the slot trails, sways and settles the same way:
//
//   - the drives (positionSpring, positionDamper, capped by maximumForce as for a Bullet joint)
//     act as one impulse per step along each of the joint's axes, worked out from the pose and
//     velocity at the start of the step: f = (k × offset − d × relative speed) × dt; the rows
//     are independent (orthogonal axes, a body that cannot turn), so the solver's iterations
//     end at exactly that impulse, within Bullet's bounds on it;
//   - a locked axis follows its anchor as Bullet's locked row does: the speed that closes
//     erp × the offset in one step (erp 0.2, the solver's default);
//   - drag as Bullet's damping, forces added through the Rigidbody as Bullet's external impulse
//     (which a driven axis's row takes into account), then the position moves by the velocity;
//   - sleep as Bullet's: below 0.05 units/s for 2 s, woken by the anchor moving, a teleport,
//     a force or a velocity.
//
// What makes a joint a spring point (CanBeSpringPoint): it is on and holds the first Rigidbody of
// its object; that body is dynamic, without gravity, with its rotation frozen, its solid shapes
// (if any) on layers that meet no layer (named, or on some object), not held or used by any
// other joint; the joint's anchor
// is the body's origin, its linear axes are free or locked (not limited), and the connected body
// is kinematic or there is none (the world). When any of that stops holding, Bullet takes the
// body and the joint back, in the state the point had.
//
// The body's Bullet object stays in the world as a kinematic stand-in at the point's pose, so
// rays find its colliders; triggers below it follow its transform as before.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec3;

namespace {
// Bullet's error reduction for joint rows (btContactSolverInfo::m_erp), which a locked axis uses.
constexpr float kLockedAxisErp = 0.2f;
}  // namespace

int PhysicsWorld::SpringPointCount() const {
  return static_cast<int>(std::count_if(joints_.begin(), joints_.end(), [](auto& j) { return j->point != nullptr; }));
}

void PhysicsWorld::CountJointRefs() {
  ++jointCount_;
  auto counted = [this](BodyRecord& b) -> BodyRecord& {
    if (b.jointsCountedIn != jointCount_) {
      b.jointsCountedIn = jointCount_;
      b.jointsOwn = b.jointsConnected = 0;
    }
    return b;
  };
  for (auto& j : joints_) {
    ConfigurableJoint* c = j->component;
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (Rigidbody* own = OwnBodyOf(*j); own && own->record_) ++counted(*own->record_).jointsOwn;
    if (Rigidbody* other = c->connectedBody.Get(); other && other->record_) ++counted(*other->record_).jointsConnected;
  }
}

bool PhysicsWorld::CanBeSpringPoint(const JointRecord& j, const Rigidbody* ownRb, const Rigidbody* otherRb) const {
  if (!ownRb || !ownRb->record_ || ownRb->part_ || !ownRb->IsActiveAndEnabled()) return false;
  const BodyRecord& b = *ownRb->record_;
  // b holds what this sync applied: the body's kind, gravity, rotation and filter.
  if (!b.created || !b.inWorld || b.kinematic || b.gravity || !b.freeze || b.point.needsBullet) return false;
  // Its shapes must meet no layer: none of the named ones, nor any other found in the world.
  const uint32_t meetable =
      namedGroups_ | static_cast<const physics_detail::DynamicsWorld&>(*dynamics_).PresentGroups();
  if (b.group != 0 && (static_cast<uint32_t>(b.mask) & meetable) != 0) return false;
  if (b.jointsCountedIn != jointCount_ || b.jointsOwn != 1 || b.jointsConnected != 0) return false;
  const ConfigurableJoint& c = *j.component;
  // With the anchor off the body's origin Bullet's rows would also weigh the body's inertia.
  if (c.anchor != Vec3(0, 0, 0)) return false;
  for (ConfigurableJointMotion m : {c.xMotion, c.yMotion, c.zMotion})
    if (m == ConfigurableJointMotion::Limited) return false;
  if (otherRb) {
    const BodyRecord* o = otherRb->record_;
    if (otherRb->part_ || !o || !o->inWorld || !o->kinematic || o == &b) return false;
  }
  return true;
}

void PhysicsWorld::EnterSpringPoint(JointRecord& j, BodyRecord& b) {
  RemoveConstraint(j);
  btRigidBody& body = *b.body;
  physics_detail::SpringPointState& p = b.point;
  p.velocity = ToVec3(body.getLinearVelocity());
  p.force = ToVec3(body.getTotalForce());
  p.restTime = body.getDeactivationTime();
  p.asleep = body.getActivationState() == ISLAND_SLEEPING;
  p.joint = &j;
  j.point = &b;
  const bool was = b.inWorld;
  SetBulletKinematic(b, true);
  UpdateMass(b);
  if (was) AddBody(b);
}

void PhysicsWorld::LeaveSpringPoint(BodyRecord& b) {
  physics_detail::SpringPointState& p = b.point;
  if (!p.joint) return;
  p.joint->point = nullptr;
  p.joint = nullptr;
  const bool was = b.inWorld;
  SetBulletKinematic(b, b.kinematic);
  UpdateMass(b);
  if (was) AddBody(b);
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
    body.setLinearVelocity(ToBt(p.velocity));
    body.applyCentralForce(ToBt(p.force));
    if (b.inWorld && p.asleep) {
      body.forceActivationState(ISLAND_SLEEPING);
    } else if (b.inWorld) {
      body.activate(true);
      body.setDeactivationTime(p.restTime);
    }
  }
  const bool needsBullet = p.needsBullet;
  p = physics_detail::SpringPointState{};
  p.needsBullet = needsBullet;
}

void PhysicsWorld::SyncSpringPoint(JointRecord& j, const Rigidbody* otherRb) {
  ConfigurableJoint& c = *j.component;
  BodyRecord& b = *j.point;
  const btRigidBody* other = otherRb ? otherRb->record_->body.get() : nullptr;
  const int motions[6] = {static_cast<int>(c.xMotion),        static_cast<int>(c.yMotion),
                          static_cast<int>(c.zMotion),        static_cast<int>(c.angularXMotion),
                          static_cast<int>(c.angularYMotion), static_cast<int>(c.angularZMotion)};
  std::copy(motions, motions + 6, j.motions);
  j.linearLimit = c.linearLimit;
  j.angularLimit = c.angularLimit;
  const bool framesStale = !j.framesSet || j.framesFor != otherRb || j.framesAnchor != c.anchor ||
                           j.framesAuto != c.autoConfigureConnectedAnchor ||
                           (!c.autoConfigureConnectedAnchor && j.framesConnectedAnchor != c.connectedAnchor);
  if (framesStale) BindJointFrames(j, b.body->getWorldTransform(), other, otherRb);
  j.ownBody = nullptr;
  j.otherBody = const_cast<btRigidBody*>(other);
  // As for a Bullet joint: the anchor moving away wakes the body.
  if (otherRb) {
    const uint64_t v = otherRb->Object().TransformVersion();
    if (v != j.otherSeenVersion) {
      j.otherSeenVersion = v;
      WakeBody(b);
    }
  }
}

void PhysicsWorld::PrepareSpringPointDrives(JointRecord& j) {
  // The drives as LimitJointDrives hands them to a Bullet joint, from the same figures: the poses
  // and velocities before the step.
  const ConfigurableJoint& c = *j.component;
  const BodyRecord& b = *j.point;
  const btRigidBody* other = j.otherBody;
  // The pose and velocity only matter to a drive with a cap (an army's have none).
  bool posed = false;
  btTransform frameA;
  btVector3 offset, relativeVelocity;
  auto pose = [&] {
    if (posed) return;
    posed = true;
    const btTransform anchorT = other ? other->getWorldTransform() : btTransform::getIdentity();
    frameA = anchorT * j.frameA;
    offset = b.body->getWorldTransform() * j.frameB.getOrigin() - frameA.getOrigin();
    relativeVelocity = ToBt(b.point.velocity) - (other ? other->getLinearVelocity() : btVector3(0, 0, 0));
  };
  const JointDrive* drives[3] = {&c.xDrive, &c.yDrive, &c.zDrive};
  for (int axis = 0; axis < 3; ++axis) {
    const JointDrive& d = *drives[axis];
    const bool on = (d.positionSpring > 0 || d.positionDamper > 0) &&
                    static_cast<ConfigurableJointMotion>(j.motions[axis]) != ConfigurableJointMotion::Locked;
    j.driveOn[axis] = on;
    if (!on) continue;
    float stiffness = d.positionSpring, damping = std::max(0.0f, d.positionDamper);
    if (d.maximumForce < std::numeric_limits<float>::max() * 0.5f) {
      pose();
      const btVector3 axisWorld = frameA.getBasis().getColumn(axis);
      const float along = offset.dot(axisWorld) - c.targetPosition[axis];
      const float speed = relativeVelocity.dot(axisWorld);
      const float force = std::abs(stiffness * along) + std::abs(damping * speed);
      const float cap = std::max(0.0f, d.maximumForce);
      if (force > cap) {
        const float s = force > 0 ? cap / force : 0.0f;
        stiffness *= s;
        damping *= s;
      }
    }
    j.driveStiffness[axis] = std::max(0.0f, stiffness);
    j.driveDamping[axis] = damping;
  }
}

void PhysicsWorld::StepSpringPoints(float dt) {
  for (auto& j : joints_)
    if (j->point && j->component) StepSpringPoint(*j, dt);
}

void PhysicsWorld::StepSpringPoint(JointRecord& j, float dt) {
  BodyRecord& b = *j.point;
  physics_detail::SpringPointState& p = b.point;
  if (!b.inWorld) return;
  // A body that has wanted to sleep since the last step sleeps now, as its Bullet island would.
  if (!p.asleep && p.restTime > gDeactivationTime) p.asleep = true;
  if (p.asleep) {
    p.velocity = Vec3(0, 0, 0);
    p.force = Vec3(0, 0, 0);
    return;
  }
  btRigidBody& body = *b.body;
  const ConfigurableJoint& c = *j.component;
  const btRigidBody* other = j.otherBody;
  const btTransform anchorT = other ? other->getWorldTransform() : btTransform::getIdentity();
  const btTransform frameA = anchorT * j.frameA;
  const btTransform& ownT = body.getWorldTransform();
  const btVector3 offset = ownT * j.frameB.getOrigin() - frameA.getOrigin();
  // The anchor's velocity at its pivot, as Bullet worked it out for this step.
  btVector3 anchorVelocity(0, 0, 0);
  if (other)
    anchorVelocity =
        other->getLinearVelocity() + other->getAngularVelocity().cross(frameA.getOrigin() - anchorT.getOrigin());

  // Mass as Bullet holds it (its inverse, and the inverse of that).
  const btScalar invMass = btScalar(1) / std::max(b.mass, 1e-4f);
  const btScalar mass = btScalar(1) / invMass;
  // Bullet's drag factor; a power is dear, and its inputs hardly ever change.
  const btScalar keep = btScalar(1) - body.getLinearDamping();
  if (keep != p.dragKeep || dt != p.dragDt) {
    p.dragKeep = keep;
    p.dragDt = dt;
    p.dragFactor = btPow(keep, dt);
  }
  const btVector3 damped = ToBt(p.velocity) * p.dragFactor;
  const btVector3 external = ToBt(p.force) * invMass * dt;
  const btScalar fps = btScalar(1) / dt;
  btVector3 velocity(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    const btVector3 a = frameA.getBasis().getColumn(axis);
    const btScalar along = damped.dot(a);
    const btScalar push = external.dot(a);
    const btScalar error = offset.dot(a);
    btScalar result = along + push;
    if (static_cast<ConfigurableJointMotion>(j.motions[axis]) == ConfigurableJointMotion::Locked) {
      // The row asks the relative speed to close erp × the error in this step, and gets it.
      result = anchorVelocity.dot(a) - fps * kLockedAxisErp * error;
    } else if (j.driveOn[axis]) {
      const btScalar relative = anchorVelocity.dot(a) - along;
      const btScalar fs = j.driveStiffness[axis] * (error - c.targetPosition[axis]) * dt;
      const btScalar fd = -j.driveDamping[axis] * relative * dt;
      const btScalar f = fs + fd;
      const btScalar lo = std::min(std::min(f, fd), btScalar(0));
      const btScalar hi = std::max(std::max(f, fd), btScalar(0));
      // The row's target: the relative speed plus f / m, against the speed the external
      // impulse has already changed; its impulse is bounded by the spring's own.
      const btScalar impulse = std::clamp((f / mass + push) * mass, lo, hi);
      result = along + push - impulse * invMass;
    }
    velocity += a * result;
  }
  p.velocity = ToVec3(velocity);
  p.force = Vec3(0, 0, 0);
  btTransform moved = ownT;
  moved.setOrigin(ownT.getOrigin() + velocity * dt);
  body.setWorldTransform(moved);
  body.setInterpolationWorldTransform(moved);
  const btScalar threshold = body.getLinearSleepingThreshold();
  if (velocity.length2() < threshold * threshold)
    p.restTime += dt;
  else
    p.restTime = 0;
}

}  // namespace engine
