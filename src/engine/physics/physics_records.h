#pragma once
// What the physics world keeps per component (private to the physics module). The world owns
// the records and every Bullet object in them; a component points at its record and the record
// back at the component until either goes away.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
class ConfigurableJoint;
class ActiveRagdoll;
class RagdollRig;
}  // namespace engine

namespace engine::physics_detail {

// btCollisionObject::getUserIndex(): what the user pointer points at.
enum ObjectKind : int { kKindCollider = 1, kKindBody = 2, kKindRagdollPart = 3 };

// btCollisionObject::getUserIndex2(): what the broad-phase filter needs to know of an object.
enum ObjectFlags : int {
  kFlagTrigger = 1,       // a trigger collider: no contact response, reports entry and exit
  kFlagDynamic = 2,       // simulated: needs contact response against solid objects
  kFlagCollider = 4,      // stands for Collider components (trigger reports need one on each side)
  kFlagHasBody = 8,       // belongs to a rigid body (a trigger report needs one on either side)
  kFlagStaleBounds = 16,  // its bounds were left behind while it moved (see DynamicsWorld)
  kFlagSpringPoint = 32,  // the stand-in of a spring point: moved by the world, not by Bullet
};
// btCollisionObject::getUserIndex3() is the owner key: objects with the same non-zero key belong
// to one body (or one ragdoll) and never collide with each other.

struct ColliderRecord;
struct JointRecord;

// What a body simulated as a spring point keeps between steps (see spring_point.cpp). Its pose
// is the pose of its Bullet stand-in, a kinematic object that rays still find.
struct SpringPointState {
  JointRecord* joint = nullptr;  // the joint that holds it; nullptr while Bullet simulates the body
  Vec3 velocity{0, 0, 0};
  Vec3 force{0, 0, 0};  // Force and Acceleration × mass added since the last step
  float restTime = 0;   // seconds spent below the sleeping threshold, as Bullet counts them
  bool asleep = false;
  bool needsBullet = false;  // asked for something a point cannot do (a spin): Bullet's for good
  float dragKeep = -1, dragDt = -1, dragFactor = 1;  // (1 − damping)^dt, kept for its inputs
};

// The spin Bullet works out for a kinematic body that stands where it was placed, for the
// basis and step it was worked out with (see DynamicsWorld::SaveStandingKinematicState).
struct KinematicSpin {
  bool known = false;
  btScalar step = 0;
  btMatrix3x3 basis;
  btVector3 angular{0, 0, 0};
};

// How every record begins: the component it is for, null once that has gone, and where to note
// that a record has lost its component, so that the next sync drops it (and only then looks).
template <class C>
struct RecordOf {
  C* component = nullptr;
  uint64_t serial = 0;
  bool* dropDue = nullptr;
  // The component is unregistered or destroyed.
  void Forget() {
    component = nullptr;
    if (dropDue) *dropDue = true;
  }
};

struct BodyRecord : RecordOf<Rigidbody> {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool created = false;
  // What Bullet holds now.
  bool kinematic = false;
  float mass = 0;
  bool gravity = true;
  bool freeze = false;
  float drag = -1, angularDrag = -1;
  int group = 0, mask = 0, flags = 0;
  bool massDirty = true;
  // Where the transform stood when last seen, and what the last write-back put there.
  bool placed = false;
  uint64_t seenVersion = 0;
  bool written = false;
  Vec3 writtenLocalPosition{0, 0, 0};
  Quat writtenLocalRotation{1, 0, 0, 0};
  bool dragged = false;  // an ancestor moved the transform away from the body
  // MovePosition / MoveRotation for the next step.
  bool hasMovePosition = false, hasMoveRotation = false, moving = false;
  Vec3 movePosition{0, 0, 0};
  Quat moveRotation{1, 0, 0, 0};
  std::vector<ColliderRecord*> attached;  // every collider that belongs to this body
  SpringPointState point;
  // Joints on this body and joints connected to it, as the last sync counted them: the counts
  // stand only if jointsCountedIn is that count's number (a body no joint names is not visited).
  int jointsOwn = 0, jointsConnected = 0;
  uint64_t jointsCountedIn = 0;
  KinematicSpin standingSpin;
  int depth = 0;                         // of its object in the hierarchy, as of depthHierarchy
  uint64_t depthHierarchy = 0;           // the hierarchy epoch depth was counted in
  uint64_t claimedAtEpoch = UINT64_MAX;  // the bodies epoch at which a ragdoll part was found to hold it
  bool IsPoint() const { return point.joint != nullptr; }
};

struct ColliderRecord : RecordOf<Collider> {
  enum class Mode {
    Detached,  // not in the world
    Static,    // its own static object (no rigid body)
    Follower,  // its own object that follows the transform: a trigger of a body, or any collider of a ragdoll part
    Compound,  // a child of its body's compound shape
  };
  uint32_t offCount = 0;
  Mode mode = Mode::Detached;
  BodyRecord* owner = nullptr;
  uint64_t ownerEpoch = 0;
  uint64_t ownerHierarchy = 0;
  uint64_t seenVersion = 0;
  ShapeDesc desc;
  bool trigger = false;
  int layer = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btBoxShape>> segments;        // of a long static box (see world_sync.cpp)
  std::unique_ptr<btRigidBody> object;                      // Static and Follower
  btTransform childTransform = btTransform::getIdentity();  // Compound
  // Compound, on the body's own object with uniform scales above, and checked since attached:
  // its place in the body stays as long as its description does.
  bool placedOnBody = false;
};

struct JointRecord : RecordOf<ConfigurableJoint> {
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btRigidBody* ownBody = nullptr;
  btRigidBody* otherBody = nullptr;  // nullptr: the world
  // Frames, fixed when the joint is first bound to a connected body (again when the anchors or
  // the connected body change).
  bool framesSet = false;
  const void* framesFor = nullptr;
  Vec3 framesAnchor{0, 0, 0}, framesConnectedAnchor{0, 0, 0};
  bool framesAuto = true;
  btTransform frameA = btTransform::getIdentity(), frameB = btTransform::getIdentity();
  int motions[6] = {-1, -1, -1, -1, -1, -1};
  float linearLimit = 0, angularLimit = 0;
  uint64_t otherSeenVersion = 0;
  // The body the joint moves (the first Rigidbody on its object), looked up again only when gone.
  Ref<Rigidbody> ownRigidbody;
  // While the joint holds a spring point: its body, and this step's drives as Bullet would get
  // them (the maximum force applied), worked out before the step as for a Bullet joint.
  BodyRecord* point = nullptr;
  bool driveOn[3] = {false, false, false};
  float driveStiffness[3] = {0, 0, 0}, driveDamping[3] = {0, 0, 0};
};

struct RagdollRecord : RecordOf<ActiveRagdoll> {
  std::unique_ptr<RagdollRig> rig;
};

}  // namespace engine::physics_detail
