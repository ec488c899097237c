#pragma once
// PhysicsWorld: one Bullet world per scene (Engine::physicsFactory makes it). The components
// register here when first enabled; the world keeps Bullet in step with the scene lazily:
// Sync() runs at the start of every step and before every query, and picks up what game code
// changed since (transforms, fields, enabled flags, hierarchy, layers).
//
// One step (Step):
//   1. Sync: bodies, colliders, joints, ragdolls
//   2. joint drive limits, one Bullet step of the fixed length, then the spring points' step
//   3. dynamic bodies and dead ragdolls write their poses to the transforms, parents first
//   4. trigger pairs found touching are compared with the last step's; exits, then entries,
//      go to the components of both colliders' objects and of the objects owning their bodies
//
// Spring points (spring_point.cpp): a joint that only pulls a lone, unturning body towards a
// kinematic anchor (an army's ground slot) is stepped here instead of by Bullet's solver, with
// the same result; its body stays in Bullet as a kinematic stand-in that rays find.
//
// Trigger rules: a pair reports when one collider is a trigger and at least one side belongs to
// a rigid body (two static colliders never do). A pair touches when a contact point is at
// negative distance. A collider switched off, deactivated or destroyed drops its pairs without
// exits, and enters again if it comes back still overlapping. Everything runs in the order of
// registration or of collider serials; nothing depends on an unordered container's order.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/capsule_box_collision.h"
#include "engine/physics/physics_query.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/trigger_tracker.h"
#include "engine/scene/content.h"
#include "engine/scene/scene.h"

namespace engine {

class Rigidbody;
class Collider;
class ConfigurableJoint;
class ActiveRagdoll;

class PhysicsWorld final : public ScenePhysics {
 public:
  PhysicsWorld(Scene& scene, const LayerTable& layers, float fixedStep);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of a scene (nullptr when the scene has none, or another kind).
  static PhysicsWorld* Of(const Scene* scene);
  static PhysicsWorld* Of(const Component& c);

  void Step(float dt) override;
  void Sync();

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask);

  Vec3 Gravity() const;
  void SetGravity(const Vec3& g);
  const LayerTable& Layers() const { return layers_; }
  int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
  int MaskOf(int layer) const { return static_cast<int>(layers_.MaskOf(layer & 31)); }
  float FixedStep() const { return fixedStep_; }
  btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
  Scene& GetScene() const { return scene_; }
  // Serials order everything the world does; one counter for all kinds.
  uint64_t NextSerial() { return ++serial_; }

  // --- called by the components -------------------------------------------------------------
  void Register(Rigidbody& rb);
  void Register(Collider& c);
  void Register(ConfigurableJoint& j);
  void Register(ActiveRagdoll& r);
  void Unregister(Rigidbody& rb);
  void Unregister(Collider& c);
  void Unregister(ConfigurableJoint& j);
  void Unregister(ActiveRagdoll& r);
  // A rigid body came, went, was switched or claimed: colliders look for their body again.
  void BodiesChanged() { ++bodiesEpoch_; }
  // Brings one body up to date now (its velocity is about to be read or set).
  btRigidBody* EnsureBody(Rigidbody& rb);

  // --- figures for tests and benchmarks -----------------------------------------------------
  int CollisionObjectCount() const { return dynamics_->getNumCollisionObjects(); }
  int ConstraintCount() const { return dynamics_->getNumConstraints(); }
  int SpringPointCount() const;
  // Joints holding their bodies now, whether Bullet or the world steps them.
  int JointsInForce() const { return ConstraintCount() + SpringPointCount(); }
  size_t TouchingTriggerPairs() const { return triggers_.Size(); }
  // Records kept for bodies, colliders, joints and ragdolls, their components' or not yet dropped.
  size_t RecordCount() const { return bodies_.size() + colliders_.size() + joints_.size() + ragdolls_.size(); }

 private:
  friend class Rigidbody;  // hands a spring point back to Bullet when asked for a spin
  using BodyRecord = physics_detail::BodyRecord;
  using ColliderRecord = physics_detail::ColliderRecord;
  using JointRecord = physics_detail::JointRecord;
  using RagdollRecord = physics_detail::RagdollRecord;

  // A new record for `c` at the end of `records`, each pointing at the other; and the record let
  // go of when its component leaves (dropped at the next sync).
  template <class Record, class C>
  Record& AddRecord(std::vector<std::unique_ptr<Record>>& records, C& c);
  template <class C>
  static void ForgetRecord(C& c);

  // world_sync.cpp
  void SyncForQuery();
  void SyncAll();
  void DropDeadRecords();  // records whose component went away (when one has)
  void RebuildBodyIndex();
  void SyncBody(BodyRecord& b);
  void CreateBody(BodyRecord& b);
  void ApplyBodySettings(BodyRecord& b);
  void PlaceBody(BodyRecord& b);
  void UpdateMass(BodyRecord& b);
  void RefreshBodyFilter(BodyRecord& b);
  void AddBody(BodyRecord& b);
  void RemoveBody(BodyRecord& b);
  void TeleportBody(BodyRecord& b, const btTransform& t);
  void SyncCollider(ColliderRecord& r);
  BodyRecord* FindOwner(const SceneObject& o) const;
  void AttachCollider(ColliderRecord& r, BodyRecord* owner, ColliderRecord::Mode mode);
  void DetachCollider(ColliderRecord& r);
  void PlaceCollider(ColliderRecord& r);
  void SyncJoint(JointRecord& j);
  Rigidbody* OwnBodyOf(JointRecord& j);
  void BindJointFrames(JointRecord& j, const btTransform& ownT, const btRigidBody* other, const Rigidbody* otherRb);
  void RemoveConstraint(JointRecord& j);
  void RemoveConstraintsOf(const btRigidBody* body);
  void LimitJointDrives();
  void WriteBack();
  void Touch(btCollisionObject* o);
  void SetBulletKinematic(BodyRecord& b, bool kinematic);
  void WakeBody(BodyRecord& b);

  // spring_point.cpp
  void CountJointRefs();
  bool CanBeSpringPoint(const JointRecord& j, const Rigidbody* ownRb, const Rigidbody* otherRb) const;
  void EnterSpringPoint(JointRecord& j, BodyRecord& b);
  void LeaveSpringPoint(BodyRecord& b);
  void SyncSpringPoint(JointRecord& j, const Rigidbody* otherRb);
  void PrepareSpringPointDrives(JointRecord& j);
  void StepSpringPoints(float dt);
  void StepSpringPoint(JointRecord& j, float dt);

  // physics_world.cpp
  void DispatchTriggers(const std::vector<TriggerEvent>& events);

  Scene& scene_;
  LayerTable layers_;
  float fixedStep_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  physics_detail::CapsuleBoxCollision capsuleBox_;  // in the dispatcher's table: outlives it
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btOverlapFilterCallback> filter_;  // outlives the pair cache that calls it
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<JointRecord>> joints_;
  std::vector<std::unique_ptr<RagdollRecord>> ragdolls_;
  std::vector<std::pair<int, BodyRecord*>> writeOrder_;  // WriteBack's, kept for its room
  // Lookup only (never iterated): the first enabled body of each object.
  std::unordered_map<const SceneObject*, BodyRecord*> bodyByObject_;
  uint64_t bodiesEpoch_ = 1, indexedEpoch_ = 0;
  uint64_t jointCount_ = 0;  // the number of the last CountJointRefs
  bool dropDue_ = false;      // some record has lost its component since the last DropDeadRecords
  uint64_t serial_ = 0;
  bool syncingForStep_ = false;
  uint32_t namedGroups_ = 0;  // the groups of the layers that have a name
  TriggerTracker triggers_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the world
};

}  // namespace engine
