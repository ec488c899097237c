#pragma once
// RagdollRig: the Bullet side of an ActiveRagdoll, shaped like Bullet's own ragdoll demo: eleven
// capsules (hips, spine, head, upper and lower arms and legs), hinges at the spine, elbows and
// knees, cone-twists at the neck, shoulders and hips. The capsules are sized from the bones'
// positions when the rig is built, so the rig fits whatever skeleton it is given.
//
// Each body keeps the pose of its bone in the body's frame, so bodies can follow bones (alive)
// and bones can follow bodies (dead). A Rigidbody component found on a bone (the head's, in the
// stickman template) is taken over: its forces and velocities act on that part's body.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/active_ragdoll.h"
#include "engine/scene/object.h"

namespace engine {

class PhysicsWorld;
class RagdollRig;
class Rigidbody;

namespace physics_detail {

struct RagdollPart {
  RagdollRig* rig = nullptr;
  int index = 0;
  Ref<SceneObject> bone;
  Ref<Rigidbody> claimed;  // the bone's own Rigidbody component, if it has one
  std::unique_ptr<btCapsuleShape> shape;
  std::unique_ptr<btRigidBody> body;
  btTransform boneOffset = btTransform::getIdentity();  // the bone's pose in the body's frame
  Vec3 restLocalPosition{0, 0, 0};
  Quat restLocalRotation{1, 0, 0, 0};
  int depth = 0;
  float mass = 1;
};

}  // namespace physics_detail

class RagdollRig {
 public:
  static constexpr int kPartCount = static_cast<int>(kRagdollBoneNames.size());
  static constexpr const auto& kBoneNames = kRagdollBoneNames;

  RagdollRig(PhysicsWorld& world, uint64_t serial, int layer);
  ~RagdollRig();
  RagdollRig(const RagdollRig&) = delete;
  RagdollRig& operator=(const RagdollRig&) = delete;

  // Finds the bones by name under `root` (itself included) and shapes bodies and joints from
  // their current pose. False, with `error` naming what is missing, when a bone is not found.
  // A `headRadius` of 0 sizes the head like the rest, from the demo's proportions.
  bool Build(SceneObject& root, float partMass, float thickness, float headRadius, std::string& error);

  // In or out of the Bullet world; kinematic (following the bones) or dynamic.
  void SetSimulation(bool simulate, bool dynamic, bool gravity);
  bool Simulated() const { return inWorld_; }
  uint64_t Serial() const { return serial_; }
  bool Dynamic() const { return inWorld_ && dynamic_; }

  void FollowBones();                // kinematic bodies onto the bones' pose (no velocity)
  void DriveTowardsBones(float dt);  // dynamic bodies towards the bones' pose, by velocity
  void WriteBones();                 // the bones onto the bodies, parents first
  void RestoreRestPose();            // the bones' local pose from when the rig was built

  // After a step of a dead body: counts how long it has lain still and, past kStillBeforeSleep,
  // lets Bullet put it to sleep. Bullet alone waits two seconds, by which time a knocked-out
  // stickman has been put away: every fallen body was simulated, lying still, to its end.
  void Settle(float dt);
  bool Asleep() const;
  // The bones need writing unless the body slept already when they were last written.
  bool BonesCurrent() const { return wroteAsleep_ && Asleep(); }

  // Still: no part's centre faster than this. Thin limbs at rest roll to and fro about their
  // own axis at a few radians a second without going anywhere, so the spin bound is loose.
  static constexpr float kStillLinear = 0.4f;       // m/s
  static constexpr float kStillAngular = 5.0f;      // rad/s
  static constexpr float kStillBeforeSleep = 0.4f;  // s

  physics_detail::RagdollPart& Part(int i) { return parts_[static_cast<size_t>(i)]; }
  const physics_detail::RagdollPart& Part(int i) const { return parts_[static_cast<size_t>(i)]; }
  static int PartIndex(std::string_view boneName);

 private:
  void ConfigureBody(physics_detail::RagdollPart& p, bool dynamic, bool gravity);
  void ReleaseClaims();

  PhysicsWorld& world_;
  uint64_t serial_;
  int group_, mask_;
  std::array<physics_detail::RagdollPart, kPartCount> parts_;
  std::array<int, kPartCount> writeOrder_{};  // parts by bone depth
  std::vector<std::unique_ptr<btTypedConstraint>> joints_;
  bool built_ = false;
  bool inWorld_ = false;
  bool dynamic_ = false;
  bool gravity_ = true;
  float stillFor_ = 0;
  bool wroteAsleep_ = false;
};

}  // namespace engine
