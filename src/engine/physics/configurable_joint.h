#pragma once
// ConfigurableJoint: ties this object's Rigidbody to `connectedBody` (or to a fixed point of the
// world when it is empty) with per-axis linear motion and spring drives, as a Bullet
// btGeneric6DofSpring2Constraint. The joint brings a Rigidbody to its object if there is none.
//
// The joint's frame sits at `anchor` on this body; the connected anchor is taken from where the
// two bodies stand when the joint is first bound (unless `autoConfigureConnectedAnchor` is off).
// A drive pulls the anchor towards `targetPosition` in the connected frame with a force of
// positionSpring × offset + positionDamper × relative speed, at most maximumForce.
#include <limits>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointRecord;
}

enum class ConfigurableJointMotion { Locked, Limited, Free };
STICKSTACK_ENUM(ConfigurableJointMotion, Locked, Limited, Free)

struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = std::numeric_limits<float>::max();
  bool operator==(const JointDrive&) const = default;
};

template <>
struct Codec<JointDrive> {
  static std::string Load(const json& j, JointDrive& v, LoadContext& ctx);
  static json Dump(const JointDrive& v);
};

class ConfigurableJoint : public Component {
  STICKSTACK_COMPONENT(ConfigurableJoint)
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};           // on this body, local
  Vec3 connectedAnchor{0, 0, 0};  // on the connected body, local (world point without one)
  bool autoConfigureConnectedAnchor = true;
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float linearLimit = 0;   // distance allowed on the Limited linear axes
  float angularLimit = 0;  // degrees allowed on the Limited angular axes
  JointDrive xDrive, yDrive, zDrive;
  Vec3 targetPosition{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  ~ConfigurableJoint() override;

  static void Reflect(TypeBuilder<ConfigurableJoint>& b);

 private:
  friend class PhysicsWorld;
  physics_detail::JointRecord* record_ = nullptr;
};

}  // namespace engine
