/*
 * Turns a skeleton of named bones into a ragdoll of capsule bodies linked by hinges and
 * cone-twists, and moves poses between the two. Build measures the skeleton in its current pose
 * and makes the bodies and joints, but puts nothing in the Bullet world; SetSimulation does that,
 * and ignores calls until Build has succeeded. The offset between each body and its bone, fixed in
 * Build, carries poses both ways: bones to bodies when following or driving, bodies to bones when
 * writing back. Settle helps a ragdoll lying still to fall asleep.
 */
#include "engine/physics/ragdoll_rig.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::RagdollPart;
using physics_detail::ToBt;
using physics_detail::ToQuat;
using physics_detail::ToVec3;

namespace {

// The values index kBoneNames, kDemoRadius and the parts alike, so the orders must agree. Legs
// must stay last, because Build takes each index from kUpperLegL on for a leg.
enum Part {
  kHips,
  kSpine,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kUpperArmR,
  kLowerArmR,
  kUpperLegL,
  kLowerLegL,
  kUpperLegR,
  kLowerLegR
};

// Radii of Bullet's ragdoll demo, for a skeleton whose hips-to-head distance is 0.5.
constexpr float kDemoRadius[RagdollRig::kPartCount] = {0.15f, 0.15f, 0.10f, 0.05f, 0.04f, 0.05f,
                                                       0.04f, 0.07f, 0.05f, 0.07f, 0.05f};
// Radii scale with the skeleton: a hips-to-head distance of 1.0 gives a scale of 2, so the hips'
// radius becomes 0.30 before thickness is applied.
constexpr float kDemoHipsToHead = 0.5f;
constexpr float kDemoHeadLength = 0.25f;
// The lower limbs end at no bone: their length is the upper limb's times these (the stickman's
// proportions; the demo's human has 0.75 and 0.82).
constexpr float kLowerArmRatio = 0.95f;
constexpr float kLowerLegRatio = 1.0f;

// Searches depth first and counts the root itself; where names repeat, the first match in child
// order wins.
SceneObject* FindBone(SceneObject& root, std::string_view name) {
  if (root.Name() == name) return &root;
  for (SceneObject* c : root.Children())
    if (SceneObject* f = FindBone(*c, name)) return f;
  return nullptr;
}

int DepthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

// btMatrix3x3 takes its elements row by row, so the axes are interleaved here to end up as
// columns.
btMatrix3x3 BasisFromColumns(const Vec3& x, const Vec3& y, const Vec3& z) {
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

btTransform BoneWorld(const SceneObject& bone) { return ToBt(bone.Position(), bone.Rotation()); }

}  // namespace

RagdollRig::RagdollRig(PhysicsWorld& world, uint64_t serial, int layer)
    : world_(world), serial_(serial), group_(world.GroupOf(layer)), mask_(world.MaskOf(layer)) {}

// Bullet holds plain pointers to the bodies and joints, so they must leave the world before the
// members are destroyed.
RagdollRig::~RagdollRig() {
  SetSimulation(false, false, false);
  ReleaseClaims();
}

int RagdollRig::PartIndex(std::string_view boneName) {
  for (int i = 0; i < kPartCount; ++i)
    if (boneName == kBoneNames[static_cast<size_t>(i)]) return i;
  return -1;
}

// A body's claim is cleared only if it still points at this rig's part, so a claim since taken
// over by another rig survives. The new epoch makes colliders look for their body again.
void RagdollRig::ReleaseClaims() {
  for (auto& p : parts_)
    if (Rigidbody* rb = p.claimed.Get(); rb && rb->part_ == &p) rb->part_ = nullptr;
  world_.BodiesChanged();
}

// Looks up every bone before changing anything, so a failure leaves the rig unbuilt, with the
// first missing bone named in the error. The pose at this moment becomes both the rest pose and
// the zero angle of the joints.
bool RagdollRig::Build(SceneObject& root, float partMass, float thickness, float headRadius, std::string& error) {
  SceneObject* bones[kPartCount];
  for (int i = 0; i < kPartCount; ++i) {
    bones[i] = FindBone(root, kBoneNames[static_cast<size_t>(i)]);
    if (!bones[i]) {
      error = std::string("no bone named \"") + kBoneNames[static_cast<size_t>(i)] + "\" under \"" + root.Name() + "\"";
      return false;
    }
  }
  Vec3 P[kPartCount];
  for (int i = 0; i < kPartCount; ++i) P[i] = bones[i]->Position();

  // The character's own axes, from the skeleton: up from hips to head, right from the left
  // shoulder to the right one; the root's axes where the skeleton says nothing.
  const Vec3 up = SafeNormalize(P[kHead] - P[kHips], root.Up());
  Vec3 right = P[kUpperArmR] - P[kUpperArmL];
  // Removes the part of the shoulder line that runs along up, so tilted shoulders still give a
  // perpendicular axis: with up (0, 1, 0), (1, 0.2, 0) becomes (1, 0, 0).
  right -= up * glm::dot(right, up);
  right = SafeNormalize(right, root.Right());
  const Vec3 forward = SafeNormalize(glm::cross(right, up), root.Forward());
  const float hipsToHead = glm::length(P[kHead] - P[kHips]);
  const float s = hipsToHead > 1e-4f ? hipsToHead / kDemoHipsToHead : 1.0f;

  // Each part is a capsule from its bone to the segment's end.
  Vec3 from[kPartCount], to[kPartCount];
  auto segment = [&](int part, const Vec3& a, const Vec3& b) {
    from[part] = a;
    to[part] = b;
  };
  // Continues the parent's segment in a straight line, whatever bend the limb has now. It reads
  // the parent's ends, so the upper limb must be set first; an upper arm of 0.3 gives a lower arm
  // of 0.285.
  auto extend = [&](int part, int parentPart, float ratio) {
    Vec3 d = to[parentPart] - from[parentPart];
    segment(part, P[part], P[part] + d * ratio);
  };
  segment(kHips, P[kHips], P[kSpine]);
  segment(kSpine, P[kSpine], P[kHead]);
  // A given head radius makes the segment exactly two radii long, which leaves the capsule no
  // cylinder: the head is a sphere.
  const float headLength = headRadius > 0 ? 2 * headRadius : kDemoHeadLength * s;
  segment(kHead, P[kHead], P[kHead] + SafeNormalize(P[kHead] - P[kSpine], up) * headLength);
  segment(kUpperArmL, P[kUpperArmL], P[kLowerArmL]);
  extend(kLowerArmL, kUpperArmL, kLowerArmRatio);
  segment(kUpperArmR, P[kUpperArmR], P[kLowerArmR]);
  extend(kLowerArmR, kUpperArmR, kLowerArmRatio);
  segment(kUpperLegL, P[kUpperLegL], P[kLowerLegL]);
  extend(kLowerLegL, kUpperLegL, kLowerLegRatio);
  segment(kUpperLegR, P[kUpperLegR], P[kLowerLegR]);
  extend(kLowerLegR, kUpperLegR, kLowerLegRatio);

  Vec3 dir[kPartCount];
  btTransform bodyWorld[kPartCount];
  for (int i = 0; i < kPartCount; ++i) {
    RagdollPart& p = parts_[static_cast<size_t>(i)];
    // An explicit head radius is used as given; neither the skeleton's scale nor thickness applies
    // to it.
    const float radius = i == kHead && headRadius > 0 ? headRadius : std::max(1e-3f, kDemoRadius[i] * s * thickness);
    Vec3 d = to[i] - from[i];
    float length = glm::length(d);
    const bool isLeg = i >= kUpperLegL;
    dir[i] = SafeNormalize(d, isLeg ? -up : up);
    // Bones that coincide would give a part without length, so it becomes a sphere along the
    // fallback direction, which is down for legs.
    if (length < 1e-4f) length = 2 * radius;
    const Vec3 center = from[i] + dir[i] * (length * 0.5f);
    // Bullet's capsule lies along its local y axis, so the body is turned from kUp to the limb's
    // direction.
    bodyWorld[i] = ToBt(center, glm::rotation(kUp, dir[i]));

    p.rig = this;
    p.index = i;
    p.bone = bones[i];
    p.depth = DepthOf(*bones[i]);
    p.restLocalPosition = bones[i]->LocalPosition();
    p.restLocalRotation = bones[i]->LocalRotation();
    // The bone's pose as seen from the body: body times offset gives the bone, and bone times the
    // inverse offset gives the body.
    p.boneOffset = bodyWorld[i].inverse() * BoneWorld(*bones[i]);
    Rigidbody* own = bones[i]->GetComponent<Rigidbody>();
    p.claimed = own;
    if (own) own->part_ = &p;
    // A Rigidbody already on the bone supplies the mass in place of partMass. The floor keeps the
    // mass above zero, which Bullet would take for a static body.
    p.mass = own ? std::max(own->mass, 1e-3f) : std::max(partMass, 1e-3f);
    // Bullet's capsule height leaves out the round caps: a length of 0.4 with radius 0.1 needs a
    // height of 0.2. Parts shorter than their two caps get height 0.
    p.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, length - 2 * radius));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shape.get(), btVector3(0, 0, 0));
    p.body = std::make_unique<btRigidBody>(info);
    p.body->setWorldTransform(bodyWorld[i]);
    p.body->setInterpolationWorldTransform(bodyWorld[i]);
    p.body->setUserPointer(&p);
    p.body->setUserIndex(physics_detail::kKindRagdollPart);
    p.body->setUserIndex3(static_cast<int>(serial_));
    p.body->setFriction(0.8f);
  }
  world_.BodiesChanged();

  for (int i = 0; i < kPartCount; ++i) writeOrder_[static_cast<size_t>(i)] = i;
  // Parents come before children, because posing a parent bone after its child would carry the
  // child away from its body. Equal depths keep the part order.
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(), [&](int a, int b) {
    return parts_[static_cast<size_t>(a)].depth < parts_[static_cast<size_t>(b)].depth;
  });

  // Joints. A hinge turns about its frame's z axis: the axis across the child limb and the
  // character's forward direction, so that knees, elbows and the spine bend forwards and back.
  // Bullet measures a hinge angle as minus the child's turn about that axis; `turnMin`/`turnMax`
  // are the child's turn (positive: the limb's far end swings forwards).
  auto frames = [&](int a, int b, const btTransform& joint) {
    // Expresses one world frame in the space of both bodies, so the joint starts without strain.
    return std::make_pair(bodyWorld[a].inverse() * joint, bodyWorld[b].inverse() * joint);
  };
  auto hinge = [&](int a, int b, float turnMin, float turnMax) {
    const Vec3 x = dir[b];
    // A limb pointing along forward leaves no usable cross product; the character's right axis
    // then serves, and is still perpendicular to the limb.
    const Vec3 z = SafeNormalize(glm::cross(x, forward), right);
    const Vec3 y = glm::cross(z, x);
    btTransform joint(BasisFromColumns(x, y, z), ToBt(P[b]));
    auto [fa, fb] = frames(a, b, joint);
    auto c = std::make_unique<btHingeConstraint>(*parts_[static_cast<size_t>(a)].body,
                                                 *parts_[static_cast<size_t>(b)].body, fa, fb);
    // The change of sign also swaps the ends: the spine's turn of -45 to 90 degrees becomes a
    // Bullet range of -90 to 45.
    c->setLimit(-turnMax, -turnMin);
    joints_.push_back(std::move(c));
  };
  // A cone-twist twists about its frame's x axis, the child limb, and swings within a cone.
  auto cone = [&](int a, int b, float swing1, float swing2, float twist) {
    const Vec3 x = dir[b];
    const Vec3 y = SafeNormalize(glm::cross(x, forward), right);
    const Vec3 z = glm::cross(x, y);
    btTransform joint(BasisFromColumns(x, y, z), ToBt(P[b]));
    auto [fa, fb] = frames(a, b, joint);
    auto c = std::make_unique<btConeTwistConstraint>(*parts_[static_cast<size_t>(a)].body,
                                                     *parts_[static_cast<size_t>(b)].body, fa, fb);
    c->setLimit(swing1, swing2, twist);
    joints_.push_back(std::move(c));
  };
  constexpr float kQuarter = kPi / 4, kHalf = kPi / 2;
  hinge(kHips, kSpine, -kQuarter, kHalf);
  cone(kSpine, kHead, kQuarter, kQuarter, kHalf);
  cone(kSpine, kUpperArmL, kHalf, kHalf, 0);
  hinge(kUpperArmL, kLowerArmL, 0, kHalf);
  cone(kSpine, kUpperArmR, kHalf, kHalf, 0);
  hinge(kUpperArmR, kLowerArmR, 0, kHalf);
  cone(kHips, kUpperLegL, kQuarter, kQuarter, 0);
  // Knees bend opposite to elbows: the shin may swing back by 90 degrees but not forwards past its
  // pose at Build.
  hinge(kUpperLegL, kLowerLegL, -kHalf, 0);
  cone(kHips, kUpperLegR, kQuarter, kQuarter, 0);
  hinge(kUpperLegR, kLowerLegR, -kHalf, 0);
  built_ = true;
  return true;
}

// Must run while the body is out of the world, since Bullet sorts bodies into static and moving,
// and hands out world gravity, when they are added. Velocities are wiped, so a speed meant for the
// new state has to be set after SetSimulation.
void RagdollRig::ConfigureBody(RagdollPart& p, bool dynamic, bool gravity) {
  btRigidBody& b = *p.body;
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    p.shape->calculateLocalInertia(p.mass, inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(p.mass, inertia);
    b.setDamping(0.05f, 0.85f);
    b.setSleepingThresholds(1.6f, 2.5f);
    b.setUserIndex2(physics_detail::kFlagDynamic);
  } else {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setUserIndex2(0);
  }
  b.updateInertiaTensor();
  if (dynamic && gravity) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    // The flag stops addRigidBody from applying the world's gravity again, and the zero clears
    // what an earlier dynamic spell left on the body.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.clearForces();
}

// Repeating the current state does nothing. A change between kinematic and dynamic takes the
// bodies out and adds them again, while the joints stay in the world throughout.
void RagdollRig::SetSimulation(bool simulate, bool dynamic, bool gravity) {
  if (!built_) return;
  btDiscreteDynamicsWorld& w = world_.Dynamics();
  if (!simulate) {
    if (!inWorld_) return;
    for (auto& j : joints_) w.removeConstraint(j.get());
    for (auto& p : parts_) w.removeRigidBody(p.body.get());
    inWorld_ = false;
    return;
  }
  if (inWorld_ && dynamic == dynamic_ && gravity == gravity_) return;
  if (inWorld_)
    for (auto& p : parts_) w.removeRigidBody(p.body.get());
  const bool entering = !inWorld_;
  for (auto& p : parts_) ConfigureBody(p, dynamic, gravity);
  // Only a rig entering the world snaps to its bones; one that switches kind keeps its bodies
  // where the simulation left them.
  if (entering) FollowBones();
  for (auto& p : parts_) {
    w.addRigidBody(p.body.get(), group_, mask_);
    if (dynamic) {
      // Forced, because the plain setter does not override the DISABLE_DEACTIVATION left by a
      // kinematic spell.
      p.body->forceActivationState(ACTIVE_TAG);
      p.body->activate(true);
    } else {
      p.body->forceActivationState(DISABLE_DEACTIVATION);
    }
  }
  if (entering)
    for (auto& j : joints_) w.addConstraint(j.get(), true);
  stillFor_ = 0;
  inWorld_ = true;
  dynamic_ = dynamic;
  gravity_ = gravity;
}

void RagdollRig::FollowBones() {
  for (auto& p : parts_) {
    SceneObject* bone = p.bone.Get();
    if (!bone) continue;
    btTransform t = BoneWorld(*bone) * p.boneOffset.inverse();
    p.body->setWorldTransform(t);
    // Setting both transforms keeps Bullet from reading the jump as movement. A part whose bone is
    // gone stays where it is.
    p.body->setInterpolationWorldTransform(t);
  }
}

// Gives each body the velocity that would reach its bone in dt if nothing resisted: 0.02 units in
// 0.02 seconds is 1 unit per second. Contacts and joints can still hold it back.
void RagdollRig::DriveTowardsBones(float dt) {
  if (dt <= 0) return;
  for (auto& p : parts_) {
    SceneObject* bone = p.bone.Get();
    if (!bone) continue;
    const btTransform target = BoneWorld(*bone) * p.boneOffset.inverse();
    const btTransform& now = p.body->getWorldTransform();
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(now, target, dt, linear, angular);
    p.body->setLinearVelocity(linear);
    p.body->setAngularVelocity(angular);
    // Setting a velocity does not wake a sleeping body.
    p.body->activate(true);
  }
}

void RagdollRig::WriteBones() {
  wroteAsleep_ = Asleep();
  for (int i : writeOrder_) {
    RagdollPart& p = parts_[static_cast<size_t>(i)];
    SceneObject* bone = p.bone.Get();
    if (!bone) continue;
    const btTransform t = p.body->getWorldTransform() * p.boneOffset;
    bone->SetPose(ToVec3(t.getOrigin()), ToQuat(t.getRotation()));
  }
}

bool RagdollRig::Asleep() const {
  // The joints keep a rig's parts in one island: they sleep and wake together.
  return inWorld_ && dynamic_ && parts_[0].body->getActivationState() == ISLAND_SLEEPING;
}

// Adds up the time during which all parts stay below the still speeds; a single faster part starts
// the count again.
void RagdollRig::Settle(float dt) {
  if (!inWorld_ || !dynamic_ || Asleep()) return;
  for (const auto& p : parts_)
    if (p.body->getLinearVelocity().length2() > kStillLinear * kStillLinear ||
        p.body->getAngularVelocity().length2() > kStillAngular * kStillAngular) {
      stillFor_ = 0;
      return;
    }
  stillFor_ += dt;
  if (stillFor_ < kStillBeforeSleep) return;
  // Bullet's own rule then sends the island to sleep, and wakes it when something active
  // touches it, as for any body that has rested long enough.
  for (auto& p : parts_)
    if (p.body->getDeactivationTime() <= gDeactivationTime) p.body->setDeactivationTime(gDeactivationTime + dt);
}

// Moves the bones only; the bodies stay put until FollowBones or DriveTowardsBones brings them
// along.
void RagdollRig::RestoreRestPose() {
  for (int i : writeOrder_) {
    RagdollPart& p = parts_[static_cast<size_t>(i)];
    if (SceneObject* bone = p.bone.Get()) bone->SetLocalPose(p.restLocalPosition, p.restLocalRotation);
  }
}

}  // namespace engine
