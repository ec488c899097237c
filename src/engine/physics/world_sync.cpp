// PhysicsWorld, part 2: keeping Bullet in step with the scene.
//
//   SyncAll            the order of one sync
//   DropDeadRecords    records of destroyed components
//   bodies             SyncBody and its helpers, WriteBack
//   colliders          SyncCollider and its helpers
//   joints             SyncJoint, LimitJointDrives (spring points: spring_point.cpp)
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/active_ragdoll.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_rig.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToQuat;
using physics_detail::ToVec3;
using Mode = physics_detail::ColliderRecord::Mode;

namespace {

// Drag as a fraction of velocity lost per second, turned into Bullet's damping, which Bullet
// applies as v × (1 − damping)^dt: the same loss per fixed step as v × (1 − dt × drag).
float BulletDamping(float drag, float dt) {
  if (drag <= 0) return 0;
  // At drag × dt of 1 or more nothing is kept and the damping is 1. With dt 0.02 and drag 5, keep
  // is 0.9 and the damping 1 − 0.9^50, about 0.995; Bullet then raises 0.005 to the power 0.02 and
  // gets 0.9 back.
  const float keep = std::max(0.0f, 1.0f - dt * drag);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

bool UniformScalesUp(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const Vec3& s = p->LocalScale();
    if (s.x != s.y || s.y != s.z) return false;
  }
  return true;
}

// Both tests compare squared lengths, so the tolerance is a millionth of a unit for the origin and
// for each basis row.
bool NearlyEqual(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
  for (int r = 0; r < 3; ++r)
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > 1e-12f) return false;
  return true;
}

// Bullet's convex tests lose precision between a box hundreds of metres long and a limb a few
// centimetres thick: ragdolls lying on a whole level's ground trembled (a tenth of a metre a
// second, radians a second) and never came to rest, and every step paid for their contacts. A
// static box longer than this is built from segments of at most this length, which touch.
constexpr float kMaxBoxSegment = 20.0f;
// Past this many in all the segments grow instead: a box of any size, even one far past any
// level's, stays a few hundred shapes.
constexpr int kMaxSegments = 256;

// The compound keeps plain pointers to its children, so `segments` owns the boxes and has to live
// as long as the returned shape. Half extents (50, 0.5, 50) give 5 × 1 × 5 boxes of half extents
// (10, 0.5, 10), with centres from −40 to 40 along x and z.
std::unique_ptr<btCollisionShape> StaticBoxShape(const Vec3& halfExtents,
                                                 std::vector<std::unique_ptr<btBoxShape>>& segments) {
  segments.clear();
  int count[3];
  for (int a = 0; a < 3; ++a) {
    const float pieces = std::ceil(2 * halfExtents[a] / kMaxBoxSegment);
    // The cap is applied while the value is still a float, so a huge box cannot overflow the int,
    // and three counts of at most 256 can be multiplied without overflow.
    count[a] = pieces > 1 ? static_cast<int>(std::min(pieces, static_cast<float>(kMaxSegments))) : 1;
  }
  // The largest count is halved, rounding up, until the product fits: 50 × 1 × 50 becomes 25 × 1 ×
  // 50, 25 × 1 × 25, 13 × 1 × 25 and then 13 × 1 × 13, which is 169 boxes.
  while (count[0] * count[1] * count[2] > kMaxSegments) {
    int& most = *std::max_element(count, count + 3);
    most = (most + 1) / 2;
  }
  // A box that needs no splitting stays a plain box, and `segments` stays empty.
  if (count[0] * count[1] * count[2] == 1) return std::make_unique<btBoxShape>(ToBt(halfExtents));
  const Vec3 half(halfExtents.x / static_cast<float>(count[0]), halfExtents.y / static_cast<float>(count[1]),
                  halfExtents.z / static_cast<float>(count[2]));
  auto compound = std::make_unique<btCompoundShape>(true, count[0] * count[1] * count[2]);
  for (int i = 0; i < count[0]; ++i)
    for (int j = 0; j < count[1]; ++j)
      for (int k = 0; k < count[2]; ++k) {
        const Vec3 centre = -halfExtents + half * Vec3(2 * i + 1, 2 * j + 1, 2 * k + 1);
        segments.push_back(std::make_unique<btBoxShape>(ToBt(half)));
        btTransform t = btTransform::getIdentity();
        t.setOrigin(ToBt(centre));
        compound->addChildShape(t, segments.back().get());
      }
  return compound;
}

}  // namespace

// --- the order of one sync ----------------------------------------------------------------------

void PhysicsWorld::SyncAll() {
  DropDeadRecords();
  // Ragdolls first: building one takes over the Rigidbody components of its bones.
  for (size_t i = 0; i < ragdolls_.size(); ++i)
    if (ActiveRagdoll* r = ragdolls_[i]->component) r->Apply();
  // The index has to be current before the colliders are synced, because FindOwner looks their
  // bodies up in it.
  if (indexedEpoch_ != bodiesEpoch_) RebuildBodyIndex();
  for (auto& b : bodies_) SyncBody(*b);
  for (auto& c : colliders_) SyncCollider(*c);
  // SyncCollider marks a body's mass dirty when it adds, removes or moves a shape, which is after
  // SyncBody has run. This second pass has to come before the joints: UpdateMass may take the body
  // out and put it back for a new filter, which drops its constraints, and SyncJoint then builds
  // them again.
  for (auto& b : bodies_)
    if (b->created && b->massDirty) UpdateMass(*b);
  CountJointRefs();
  for (auto& j : joints_) SyncJoint(*j);
}

void PhysicsWorld::DropDeadRecords() {
  if (!dropDue_) return;
  dropDue_ = false;
  std::erase_if(ragdolls_, [](auto& r) { return !r->component; });  // a rig leaves the world as it goes
  for (auto& j : joints_)
    if (!j->component) {
      RemoveConstraint(*j);
      if (j->point) LeaveSpringPoint(*j->point);  // Bullet takes the body back, as it stands
    }
  std::erase_if(joints_, [](auto& j) { return !j->component; });
  for (auto& c : colliders_)
    if (!c->component) {
      triggers_.Forget(c.get());
      DetachCollider(*c);
    }
  std::erase_if(colliders_, [](auto& c) { return !c->component; });
  for (auto& b : bodies_)
    if (!b->component) {
      if (b->IsPoint()) b->point.joint->point = nullptr;
      for (auto& j : joints_)
        if (j->otherBody == b->body.get()) j->otherBody = nullptr;
      std::vector<ColliderRecord*> attached = b->attached;
      for (ColliderRecord* c : attached) DetachCollider(*c);
      RemoveBody(*b);
    }
  if (std::erase_if(bodies_, [](auto& b) { return !b->component; }) > 0) BodiesChanged();
}

// Bodies that are switched off are left out, so a collider below one is given to the next enabled
// body further up, or becomes static.
void PhysicsWorld::RebuildBodyIndex() {
  bodyByObject_.clear();
  for (auto& b : bodies_)
    if (b->component && b->component->IsActiveAndEnabled()) bodyByObject_.emplace(&b->component->Object(), b.get());
  indexedEpoch_ = bodiesEpoch_;
}

// In the other cases the bounds are refreshed here, or the broadphase would go on using those of
// the old pose.
void PhysicsWorld::Touch(btCollisionObject* o) {
  // Inside a step Bullet refreshes the bounds of active objects itself.
  if (!syncingForStep_ || !o->isActive()) dynamics_->updateSingleAabb(o);
}

// --- bodies -------------------------------------------------------------------------------------

btRigidBody* PhysicsWorld::EnsureBody(Rigidbody& rb) {
  BodyRecord* b = rb.record_;
  if (!b) return nullptr;
  // Only the body is synced here, not its colliders, so the mass comes from the shapes attached so
  // far.
  SyncBody(*b);
  if (b->created && b->massDirty) UpdateMass(*b);
  return b->inWorld ? b->body.get() : nullptr;
}

void PhysicsWorld::SyncBody(BodyRecord& b) {
  Rigidbody* rb = b.component;
  if (!rb) return;
  // A bone's body taken over by its ragdoll stays out until the rig lets it go, which moves the
  // epoch; until then there is nothing to look at (a stickman's head is one in every army slot).
  if (b.claimedAtEpoch == bodiesEpoch_) return;
  if (!rb->IsActiveAndEnabled() || rb->part_) {
    RemoveBody(b);
    b.placed = false;
    if (rb->part_) b.claimedAtEpoch = bodiesEpoch_;
    return;
  }
  if (!b.created) CreateBody(b);
  ApplyBodySettings(b);
  PlaceBody(b);
  if (!b.inWorld) AddBody(b);
}

void PhysicsWorld::CreateBody(BodyRecord& b) {
  // The body keeps this one compound for good; colliders come and go as its children. The mass and
  // inertia of 1 below only fill the constructor until UpdateMass sets the real ones.
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(physics_detail::kKindBody);
  b.body->setUserIndex3(static_cast<int>(b.serial));
  // Bullet's default thresholds (0.8 units/s) put a slowly swinging spring slot to sleep far from
  // its rest; these let it settle first.
  b.body->setSleepingThresholds(0.05f, 0.05f);
  b.created = true;
  b.drag = -1;  // every setting is applied the first time
}

// Each setting is compared with the value applied last, and only differences reach Bullet, so game
// code may write the component's fields at any time without telling the world.
void PhysicsWorld::ApplyBodySettings(BodyRecord& b) {
  const Rigidbody& rb = *b.component;
  btRigidBody& body = *b.body;
  const bool first = b.drag < 0;
  if (first || rb.isKinematic != b.kinematic) {
    b.kinematic = rb.isKinematic;
    SetBulletKinematic(b, b.kinematic || b.IsPoint());  // re-added by the sync with its new filter
    b.gravity = !rb.useGravity;                         // forces the gravity below to be applied
  }
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    b.massDirty = true;
  }
  if (first || rb.freezeRotation != b.freeze) {
    b.freeze = rb.freezeRotation;
    body.setAngularFactor(b.freeze ? 0.0f : 1.0f);
    // The zero angular factor only blocks new torques and impulses, so the spin the body already
    // has must be stopped here.
    if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (rb.useGravity != b.gravity) {
    b.gravity = rb.useGravity;
    if (b.gravity && !b.kinematic) {
      // addRigidBody gives a body the world's gravity unless this flag is set. Without the flag, a
      // body with useGravity off would get gravity back whenever it is taken out and added again.
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(dynamics_->getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    // The stored drag is never negative, so the −1 from CreateBody cannot be mistaken for a real
    // setting.
    b.drag = std::max(0.0f, rb.drag);
    b.angularDrag = rb.angularDrag;
    body.setDamping(BulletDamping(rb.drag, fixedStep_), BulletDamping(rb.angularDrag, fixedStep_));
  }
  // Gravity may be set before the mass: Bullet stores it as an acceleration, and setMassProps
  // works the force out again.
  if (b.massDirty) UpdateMass(b);
}

void PhysicsWorld::SetBulletKinematic(BodyRecord& b, bool kinematic) {
  // Bullet sorts bodies by these flags as they are added, so they change only while the body is
  // out of the world. Its constraints go with it, and the caller has to see that it is added
  // again.
  RemoveBody(b);
  btRigidBody& body = *b.body;
  if (kinematic)
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  else
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  // Old velocities would otherwise carry the body off when it turns dynamic again.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  // Kinematic bodies and spring points have mass 0 in Bullet, so a change of mode needs new mass
  // properties.
  b.massDirty = true;
}

void PhysicsWorld::WakeBody(BodyRecord& b) {
  // A spring point keeps its own sleep state, since Bullet is told never to deactivate it. A
  // kinematic body needs no waking for the same reason.
  if (b.IsPoint()) {
    b.point.asleep = false;
    b.point.restTime = 0;
  } else if (!b.kinematic) {
    b.body->activate(true);
  }
}

void PhysicsWorld::UpdateMass(BodyRecord& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic || b.IsPoint()) {
    // With no mass the body cannot be pushed by contacts or constraints; it only goes where it is
    // placed.
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    // Bullet takes a mass of 0 to mean a static body, so a zero or negative mass is raised to a
    // tiny one.
    const float m = std::max(b.mass, 1e-4f);
    // The factor is 2/5 × r² = 0.4 × 0.25 = 0.1, so a mass of 2 gives 0.2 about each axis.
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a solid ball of radius 0.5, for a body without shapes
    const int n = b.compound->getNumChildShapes();
    // A single centred shape gives its own exact inertia, while the compound only estimates one
    // from the box around all its children. The centre of mass stays at the object's origin in
    // either case.
    if (n == 1 && b.compound->getChildTransform(0).getOrigin().length2() < 1e-12f)
      b.compound->getChildShape(0)->calculateLocalInertia(m, inertia);
    else if (n > 0)
      b.compound->calculateLocalInertia(m, inertia);
    body.setMassProps(m, inertia);
  }
  // setMassProps changes only the local inertia; this brings the world-space tensor in line with
  // the body's rotation.
  body.updateInertiaTensor();
  b.massDirty = false;
  // Adding or removing a shape also sets massDirty, so this is where the body's layers catch up
  // with its shapes.
  RefreshBodyFilter(b);
}

void PhysicsWorld::RefreshBodyFilter(BodyRecord& b) {
  // The body meets others by the layers of its shapes (each child is checked again on its own).
  int group = 0, mask = 0;
  // SyncCollider stored each shape's group and mask in these user indices. Shapes of groups 1 and
  // 4 give the body group 5.
  for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
    group |= b.compound->getChildShape(i)->getUserIndex();
    mask |= b.compound->getChildShape(i)->getUserIndex2();
  }
  const int flags = (b.kinematic || b.IsPoint() ? 0 : physics_detail::kFlagDynamic) |
                    (b.IsPoint() ? physics_detail::kFlagSpringPoint : 0) |
                    (b.compound->getNumChildShapes() > 0 ? physics_detail::kFlagCollider : 0) |
                    physics_detail::kFlagHasBody;
  // Without this early return every change of mass would add the body again and drop its
  // constraints.
  if (group == b.group && mask == b.mask && flags == b.flags) return;
  const bool was = b.inWorld;
  // Bullet reads the group and mask only when a body is added, so a body in the world has to go
  // out and come back.
  RemoveBody(b);
  b.group = group;
  b.mask = mask;
  b.flags = flags;
  b.body->setUserIndex2(flags);
  if (was) AddBody(b);
}

void PhysicsWorld::AddBody(BodyRecord& b) {
  if (b.inWorld) return;
  dynamics_->addRigidBody(b.body.get(), b.group, b.mask);
  if (b.kinematic || b.IsPoint()) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // It must be forced: the plain setter does not leave DISABLE_DEACTIVATION, and a body that was
    // kinematic before could then never fall asleep.
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
  b.inWorld = true;
}

void PhysicsWorld::RemoveBody(BodyRecord& b) {
  if (!b.inWorld) return;
  // A constraint refers to both its bodies, so it may not stay in the world without one of them.
  // SyncJoint builds it again once the body is back.
  RemoveConstraintsOf(b.body.get());
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::TeleportBody(BodyRecord& b, const btTransform& t) {
  b.body->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the gap between the two poses; setting both
  // makes this a jump without speed. A dynamic body keeps the velocity it had.
  b.body->setInterpolationWorldTransform(t);
  if (b.inWorld) Touch(b.body.get());
}

void PhysicsWorld::PlaceBody(BodyRecord& b) {
  SceneObject& o = b.component->Object();
  const uint64_t v = o.TransformVersion();
  // The first placement takes the object's pose as it is, and `written` is cleared because no
  // write-back has happened since.
  if (!b.placed) {
    TeleportBody(b, ToBt(o.Position(), o.Rotation()));
    b.placed = true;
    b.written = false;
  } else if (v != b.seenVersion) {
    // The game set this transform (or, for a kinematic body, anything above it): the body goes
    // there. A dynamic body whose own local pose is still the one it wrote was only carried by
    // a parent; it keeps its world pose and the write-back puts the transform right.
    const bool ownPoseSet =
        !b.written || o.LocalPosition() != b.writtenLocalPosition || o.LocalRotation() != b.writtenLocalRotation;
    if (b.kinematic || ownPoseSet) {
      TeleportBody(b, ToBt(o.Position(), o.Rotation()));
      WakeBody(b);
      b.dragged = false;
    } else {
      // This makes WriteBack write the pose even if the body sleeps; otherwise the transform would
      // stay where the parent carried it.
      b.dragged = true;
    }
  }
  b.seenVersion = v;
  // Requested moves come after the transform, so they win over a pose set since the last sync. A
  // request for the position alone keeps the rotation, and the other way round.
  if (b.hasMovePosition || b.hasMoveRotation) {
    btTransform t = b.body->getWorldTransform();
    if (b.hasMovePosition) t.setOrigin(ToBt(b.movePosition));
    if (b.hasMoveRotation) t.setRotation(ToBt(b.moveRotation));
    b.hasMovePosition = b.hasMoveRotation = false;
    if (b.kinematic) {
      // Leaving the interpolation pose behind gives the body the velocity of the move.
      b.body->setWorldTransform(t);
      if (b.inWorld) Touch(b.body.get());
    } else {
      TeleportBody(b, t);
      WakeBody(b);
    }
    // WriteBack skips kinematic bodies without this mark, because their transform is normally the
    // source of the pose and not its result.
    b.moving = true;
  }
}

void PhysicsWorld::WriteBack() {
  std::vector<std::pair<int, BodyRecord*>>& order = writeOrder_;
  order.clear();
  const uint64_t hierarchy = SceneObject::HierarchyEpoch();
  for (auto& b : bodies_) {
    if (!b->component || !b->inWorld) continue;
    const bool awake = b->IsPoint() ? !b->point.asleep : b->body->isActive();
    const bool write = b->kinematic ? b->moving : (awake || b->dragged);
    if (!write) continue;
    if (b->depthHierarchy != hierarchy) {
      b->depth = 0;
      for (const SceneObject* p = b->component->Object().Parent(); p; p = p->Parent()) ++b->depth;
      b->depthHierarchy = hierarchy;
    }
    order.emplace_back(b->depth, b.get());
  }
  // Parents first, so that a child's local pose is taken against its parent's new pose (bodies
  // at one depth, as an army's slots are, are in order already).
  const auto shallower = [](auto& x, auto& y) { return x.first < y.first; };
  if (!std::is_sorted(order.begin(), order.end(), shallower)) std::stable_sort(order.begin(), order.end(), shallower);
  for (auto& [depth, b] : order) {
    SceneObject& o = b->component->Object();
    const btTransform& t = b->body->getWorldTransform();
    o.SetPose(ToVec3(t.getOrigin()), ToQuat(t.getRotation()));
    b->writtenLocalPosition = o.LocalPosition();
    b->writtenLocalRotation = o.LocalRotation();
    b->written = true;
    b->dragged = false;
    b->moving = false;
    b->seenVersion = o.TransformVersion();
  }
}

// --- colliders ----------------------------------------------------------------------------------

PhysicsWorld::BodyRecord* PhysicsWorld::FindOwner(const SceneObject& o) const {
  // The search starts at the object itself, so a body beside the collider wins over one on a
  // parent.
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    auto it = bodyByObject_.find(p);
    // The body's state is checked again because it may have been switched off since the index was
    // built.
    if (it != bodyByObject_.end() && it->second->component && it->second->component->IsActiveAndEnabled())
      return it->second;
  }
  return nullptr;
}

void PhysicsWorld::SyncCollider(ColliderRecord& r) {
  Collider* c = r.component;
  if (!c) return;
  // The count shows that the collider was off between two syncs even if it is on again now, which
  // the test below cannot see.
  if (c->offCount_ != r.offCount) {
    r.offCount = c->offCount_;
    triggers_.Forget(&r);
  }
  if (!c->IsActiveAndEnabled()) {
    DetachCollider(r);
    return;
  }
  SceneObject& o = c->Object();
  const uint64_t v = o.TransformVersion();
  const bool moved = v != r.seenVersion;
  BodyRecord* owner = r.owner;
  // The owner depends on the hierarchy and on which bodies are on, nothing else.
  const uint64_t hierarchy = SceneObject::HierarchyEpoch();
  // The walk up the parents is repeated only when its result may have changed. A detached collider
  // always searches, since its owner was cleared.
  if (r.ownerEpoch != bodiesEpoch_ || r.ownerHierarchy != hierarchy || r.mode == Mode::Detached) {
    owner = FindOwner(o);
    r.ownerEpoch = bodiesEpoch_;
    r.ownerHierarchy = hierarchy;
  }
  // Contact response is a flag of the whole Bullet object, so a trigger cannot be a child of a
  // solid body. It follows the body as an object of its own, as the colliders of ragdoll parts do.
  const Mode mode = !owner                                                ? Mode::Static
                    : (c->isTrigger || owner->component->IsRagdollPart()) ? Mode::Follower
                                                                          : Mode::Compound;
  // The description includes the world scale, so scaling the object makes a new shape below.
  const ShapeDesc desc = c->Describe(o.LossyScale());
  const int layer = o.Layer();
  if (mode != r.mode || owner != r.owner || c->isTrigger != r.trigger || layer != r.layer || !(desc == r.desc) ||
      !r.shape) {
    // Detaching needs the old shape to find it in the owner's compound, so it comes before the
    // reset. The shape goes before the segments because it may be a compound that points to them.
    DetachCollider(r);
    r.shape.reset();
    r.segments.clear();
    r.desc = desc;
    r.trigger = c->isTrigger;
    r.layer = layer;
    switch (desc.kind) {
      case ShapeDesc::Kind::Box:
        if (mode == Mode::Static)
          r.shape = StaticBoxShape(desc.halfExtents, r.segments);
        else
          r.shape = std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
        break;
      case ShapeDesc::Kind::Sphere:
        r.shape = std::make_unique<btSphereShape>(desc.radius);
        break;
      case ShapeDesc::Kind::Capsule:
        // Bullet's height leaves out the round ends: radius 0.5 and cylinderHeight 1 make a
        // capsule 2 units long. Any axis other than 0 and 2 means y.
        if (desc.axis == 0)
          r.shape = std::make_unique<btCapsuleShapeX>(desc.radius, desc.cylinderHeight);
        else if (desc.axis == 2)
          r.shape = std::make_unique<btCapsuleShapeZ>(desc.radius, desc.cylinderHeight);
        else
          r.shape = std::make_unique<btCapsuleShape>(desc.radius, desc.cylinderHeight);
        break;
    }
    r.shape->setUserPointer(&r);
    r.shape->setUserIndex(GroupOf(layer));
    r.shape->setUserIndex2(MaskOf(layer));
    // The boxes of a split shape carry the same record and layers as the whole, since Bullet tests
    // the children one by one.
    for (auto& segment : r.segments) {
      segment->setUserPointer(&r);
      segment->setUserIndex(GroupOf(layer));
      segment->setUserIndex2(MaskOf(layer));
    }
    AttachCollider(r, owner, mode);
  } else if (moved) {
    PlaceCollider(r);
  }
  r.seenVersion = v;
}

void PhysicsWorld::AttachCollider(ColliderRecord& r, BodyRecord* owner, Mode mode) {
  r.mode = mode;
  r.owner = owner;
  r.placedOnBody = false;
  if (owner) owner->attached.push_back(&r);
  if (mode == Mode::Compound) {
    SceneObject& bo = owner->component->Object();
    SceneObject& o = r.component->Object();
    r.childTransform =
        ToBt(bo.Position(), bo.Rotation()).inverse() * ToBt(o.TransformPoint(r.component->center), o.Rotation());
    owner->compound->addChildShape(r.childTransform, r.shape.get());
    owner->massDirty = true;
    if (owner->inWorld) {
      owner->body->activate(true);
      Touch(owner->body.get());
    }
    return;
  }
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get(), btVector3(0, 0, 0));
  r.object = std::make_unique<btRigidBody>(info);
  btRigidBody& obj = *r.object;
  int collisionFlags = obj.getCollisionFlags();
  if (r.trigger) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (mode == Mode::Follower) collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  obj.setCollisionFlags(collisionFlags);
  obj.setUserPointer(&r);
  obj.setUserIndex(physics_detail::kKindCollider);
  obj.setUserIndex2(physics_detail::kFlagCollider | (r.trigger ? physics_detail::kFlagTrigger : 0) |
                    (owner ? physics_detail::kFlagHasBody : 0));
  int ownerKey = 0;
  if (owner) {
    const Rigidbody* rb = owner->component;
    ownerKey = static_cast<int>(rb->part_ ? rb->part_->rig->Serial() : owner->serial);
  }
  obj.setUserIndex3(ownerKey);
  SceneObject& o = r.component->Object();
  const btTransform t = ToBt(o.TransformPoint(r.component->center), o.Rotation());
  obj.setWorldTransform(t);
  obj.setInterpolationWorldTransform(t);
  dynamics_->addRigidBody(&obj, GroupOf(r.layer), MaskOf(r.layer));
  // Triggers and the colliders that follow a body never sleep: a sleeping pair reports nothing.
  if (mode == Mode::Follower || r.trigger) obj.forceActivationState(DISABLE_DEACTIVATION);
}

// The shape stays in the record, but SyncCollider never chooses the mode Detached, so the next
// sync with the collider on builds a new shape and attaches it.
void PhysicsWorld::DetachCollider(ColliderRecord& r) {
  if (r.mode == Mode::Detached) return;
  if (r.mode == Mode::Compound && r.owner) {
    r.owner->compound->removeChildShape(r.shape.get());
    r.owner->massDirty = true;
    if (r.owner->inWorld) {
      // A sleeping body would not notice that the shape it rested on is gone.
      r.owner->body->activate(true);
      Touch(r.owner->body.get());
    }
  }
  if (r.object) {
    dynamics_->removeRigidBody(r.object.get());
    r.object.reset();
  }
  if (r.owner) std::erase(r.owner->attached, &r);
  r.owner = nullptr;
  r.mode = Mode::Detached;
}

void PhysicsWorld::PlaceCollider(ColliderRecord& r) {
  SceneObject& o = r.component->Object();
  if (r.mode == Mode::Compound) {
    SceneObject& bo = r.owner->component->Object();
    // A collider on its body's own object sits at its scaled centre in the body's frame. With
    // uniform scales all the way up nothing but the centre and the scale can move it there
    // (either changes its shape's description, which attaches it anew), however the body moves:
    // an army's every spring slot is such a body, moved every frame.
    const bool fixedOnBody = &o == &bo && UniformScalesUp(o);
    if (fixedOnBody && r.placedOnBody) return;
    r.placedOnBody = fixedOnBody;
    const btTransform world = ToBt(o.TransformPoint(r.component->center), o.Rotation());
    const btTransform rel = ToBt(bo.Position(), bo.Rotation()).inverse() * world;
    if (NearlyEqual(rel, r.childTransform)) return;  // the whole body moved, not the collider on it
    r.childTransform = rel;
    btCompoundShape& compound = *r.owner->compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      if (compound.getChildShape(i) == r.shape.get()) {
        compound.updateChildTransform(i, rel, true);
        break;
      }
    if (!r.owner->kinematic) r.owner->massDirty = true;
    if (r.owner->inWorld) Touch(r.owner->body.get());
  } else if (r.object) {
    const btTransform world = ToBt(o.TransformPoint(r.component->center), o.Rotation());
    r.object->setWorldTransform(world);
    r.object->setInterpolationWorldTransform(world);
    Touch(r.object.get());
  }
}

// --- joints -------------------------------------------------------------------------------------

void PhysicsWorld::RemoveConstraint(JointRecord& j) {
  if (!j.constraint) return;
  dynamics_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  // The frames stay in the record, so a constraint built again later keeps its anchors.
  j.ownBody = j.otherBody = nullptr;
}

void PhysicsWorld::RemoveConstraintsOf(const btRigidBody* body) {
  for (auto& j : joints_)
    if (j->constraint && (j->ownBody == body || j->otherBody == body)) RemoveConstraint(*j);
}

Rigidbody* PhysicsWorld::OwnBodyOf(JointRecord& j) {
  // The first Rigidbody of the joint's object stays the first until it is destroyed: components
  // are only ever appended.
  Rigidbody* rb = j.ownRigidbody.Get();
  // The cached body is looked up again only when it is gone or going.
  if (!rb || rb->IsDestroying()) {
    rb = j.component->GetComponent<Rigidbody>();
    j.ownRigidbody = rb;
  }
  return rb;
}

void PhysicsWorld::BindJointFrames(JointRecord& j, const btTransform& ownT, const btRigidBody* other,
                                   const Rigidbody* otherRb) {
  // The connected anchor is where this body's anchor stands now, seen from the connected body;
  // the joint's axes are this body's axes as they are now.
  ConfigurableJoint& c = *j.component;
  // For example, with this body at the origin, anchor (0, 1, 0) and an unrotated connected body at
  // (0, 2, 0), the anchor stands at (0, 1, 0) and the connected anchor becomes (0, −1, 0). Without
  // a connected body it is a point in the world.
  const btVector3 anchorWorld = ownT * ToBt(c.anchor);
  j.frameB = btTransform(btQuaternion::getIdentity(), ToBt(c.anchor));
  if (other) {
    const btTransform otherT = other->getWorldTransform();
    if (c.autoConfigureConnectedAnchor) c.connectedAnchor = ToVec3(otherT.inverse() * anchorWorld);
    j.frameA = btTransform(otherT.getRotation().inverse() * ownT.getRotation(), ToBt(c.connectedAnchor));
  } else {
    if (c.autoConfigureConnectedAnchor) c.connectedAnchor = ToVec3(anchorWorld);
    j.frameA = btTransform(ownT.getRotation(), ToBt(c.connectedAnchor));
  }
  j.framesSet = true;
  // These copies are what SyncJoint compares to see whether the frames are out of date. The
  // connected anchor is copied last, after the automatic setting may have changed it.
  j.framesFor = otherRb;
  j.framesAnchor = c.anchor;
  j.framesAuto = c.autoConfigureConnectedAnchor;
  j.framesConnectedAnchor = c.connectedAnchor;
}

void PhysicsWorld::SyncJoint(JointRecord& j) {
  ConfigurableJoint* c = j.component;
  if (!c) return;
  // Gives the body that is simulated now: the rig's for a ragdoll part, the record's own
  // otherwise, and null while neither is running.
  auto live = [](const Rigidbody* rb) -> btRigidBody* {
    if (!rb) return nullptr;
    if (rb->part_) return rb->part_->rig->Simulated() ? rb->part_->body.get() : nullptr;
    return rb->record_ && rb->record_->inWorld ? rb->record_->body.get() : nullptr;
  };
  Rigidbody* ownRb = c->IsActiveAndEnabled() ? OwnBodyOf(j) : nullptr;
  Rigidbody* otherRb = c->connectedBody.Get();
  // A spring point is moved without a Bullet constraint, so the rest of this method is only for
  // ordinary joints.
  if (CanBeSpringPoint(j, ownRb, otherRb)) {
    if (j.point != ownRb->record_) {
      if (j.point) LeaveSpringPoint(*j.point);
      EnterSpringPoint(j, *ownRb->record_);
    }
    SyncSpringPoint(j, otherRb);
    return;
  }
  if (j.point) LeaveSpringPoint(*j.point);
  btRigidBody* own = live(ownRb);
  btRigidBody* other = live(otherRb);
  // A connected body that is set but not running suspends the joint. Going on with a null `other`
  // would pin this body to the world instead.
  if (!own || (otherRb && !other) || own == other) {
    RemoveConstraint(j);
    return;
  }
  const int motions[6] = {static_cast<int>(c->xMotion),        static_cast<int>(c->yMotion),
                          static_cast<int>(c->zMotion),        static_cast<int>(c->angularXMotion),
                          static_cast<int>(c->angularYMotion), static_cast<int>(c->angularZMotion)};
  // The connected anchor counts only when it is set by hand; in automatic mode BindJointFrames
  // writes it itself.
  const bool framesStale = !j.framesSet || j.framesFor != otherRb || j.framesAnchor != c->anchor ||
                           j.framesAuto != c->autoConfigureConnectedAnchor ||
                           (!c->autoConfigureConnectedAnchor && j.framesConnectedAnchor != c->connectedAnchor);
  const bool limitsStale = !std::equal(motions, motions + 6, j.motions) || j.linearLimit != c->linearLimit ||
                           j.angularLimit != c->angularLimit;
  if (j.constraint && (j.ownBody != own || j.otherBody != other || framesStale || limitsStale)) RemoveConstraint(j);

  if (!j.constraint) {
    // Frames that still hold are used again, so a joint whose body left the world and came back
    // keeps its old rest pose and not the pose of this moment.
    if (framesStale) BindJointFrames(j, own->getWorldTransform(), other, otherRb);
    btRigidBody& a = other ? *other : btTypedConstraint::getFixedBody();
    // The connected body is A and this body is B, so limits and spring offsets measure this body
    // in the connected one's frame.
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, *own, j.frameA, j.frameB);
    const float angular = c->angularLimit * kDegToRad;
    for (int axis = 0; axis < 6; ++axis) {
      const float limit = axis < 3 ? c->linearLimit : angular;
      switch (static_cast<ConfigurableJointMotion>(motions[axis])) {
        case ConfigurableJointMotion::Locked:
          j.constraint->setLimit(axis, 0, 0);
          break;
        case ConfigurableJointMotion::Limited:
          j.constraint->setLimit(axis, -limit, limit);
          break;
        case ConfigurableJointMotion::Free:
          j.constraint->setLimit(axis, 1, -1);
          break;  // lower above upper: free
      }
    }
    std::copy(motions, motions + 6, j.motions);
    j.linearLimit = c->linearLimit;
    j.angularLimit = c->angularLimit;
    j.ownBody = own;
    j.otherBody = other;
    // `true` turns off collisions between the two jointed bodies.
    dynamics_->addConstraint(j.constraint.get(), true);
  }
  // A kinematic anchor moving away does not wake a sleeping body on its own.
  if (otherRb) {
    const uint64_t v = otherRb->Object().TransformVersion();
    if (v != j.otherSeenVersion) {
      j.otherSeenVersion = v;
      own->activate(true);
    }
  }
}

void PhysicsWorld::LimitJointDrives() {
  for (auto& j : joints_) {
    ConfigurableJoint* c = j->component;
    if (c && j->point) PrepareSpringPointDrives(*j);
    if (!c || !j->constraint) continue;
    btGeneric6DofSpring2Constraint& k = *j->constraint;
    const JointDrive* drives[3] = {&c->xDrive, &c->yDrive, &c->zDrive};
    // The transforms are computed at most once per joint, and only if an axis has a force cap.
    bool transformsReady = false;
    for (int axis = 0; axis < 3; ++axis) {
      const JointDrive& d = *drives[axis];
      const bool on = (d.positionSpring > 0 || d.positionDamper > 0) &&
                      static_cast<ConfigurableJointMotion>(j->motions[axis]) != ConfigurableJointMotion::Locked;
      k.enableSpring(axis, on);
      if (!on) continue;
      float stiffness = d.positionSpring, damping = std::max(0.0f, d.positionDamper);
      // Bullet's spring has no force cap: scale this step's spring down to stay within it.
      if (d.maximumForce < std::numeric_limits<float>::max() * 0.5f) {
        if (!transformsReady) {
          k.calculateTransforms();
          transformsReady = true;
        }
        const btVector3 axisWorld = k.getCalculatedTransformA().getBasis().getColumn(axis);
        const btRigidBody& a = k.getRigidBodyA();
        const btRigidBody& b = k.getRigidBodyB();
        const float offset = k.getRelativePivotPosition(axis) - c->targetPosition[axis];
        const float speed = (b.getLinearVelocity() - a.getLinearVelocity()).dot(axisWorld);
        // Both parts are added without their signs, so the estimate is never below the real force.
        // Spring 100 at offset 0.5 and damper 10 at speed 3 give 50 + 30 = 80; a cap of 40 halves
        // both, to 25 + 15.
        const float force = std::abs(stiffness * offset) + std::abs(damping * speed);
        const float cap = std::max(0.0f, d.maximumForce);
        if (force > cap) {
          const float s = force > 0 ? cap / force : 0.0f;
          stiffness *= s;
          damping *= s;
        }
      }
      // limitIfNeeded = false: Bullet would otherwise clamp stiff springs silently.
      k.setStiffness(axis, std::max(0.0f, stiffness), false);
      k.setDamping(axis, damping, false);
      k.setEquilibriumPoint(axis, c->targetPosition[axis]);
    }
  }
}

}  // namespace engine
