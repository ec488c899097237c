#include "engine/physics/configurable_joint.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

std::string Codec<JointDrive>::Load(const json& j, JointDrive& v, LoadContext& ctx) {
  if (!j.is_object()) return "expected {\"positionSpring\": ..., \"positionDamper\": ..., \"maximumForce\": ...}";
  for (auto& [key, value] : j.items()) {
    float* target = key == "positionSpring"   ? &v.positionSpring
                    : key == "positionDamper" ? &v.positionDamper
                    : key == "maximumForce"   ? &v.maximumForce
                                              : nullptr;
    if (!target) return "unknown key \"" + key + "\" (expected positionSpring, positionDamper, maximumForce)";
    if (auto err = Codec<float>::Load(value, *target, ctx); !err.empty()) return key + ": " + err;
  }
  return {};
}

json Codec<JointDrive>::Dump(const JointDrive& v) {
  return json{
      {"positionSpring", v.positionSpring}, {"positionDamper", v.positionDamper}, {"maximumForce", v.maximumForce}};
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& b) {
  DeclareEnum<ConfigurableJointMotion>({{"Locked", ConfigurableJointMotion::Locked},
                                        {"Limited", ConfigurableJointMotion::Limited},
                                        {"Free", ConfigurableJointMotion::Free}});
  b.Field("connectedBody", &ConfigurableJoint::connectedBody)
      .Field("anchor", &ConfigurableJoint::anchor)
      .Field("connectedAnchor", &ConfigurableJoint::connectedAnchor)
      .Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor)
      .Field("xMotion", &ConfigurableJoint::xMotion)
      .Field("yMotion", &ConfigurableJoint::yMotion)
      .Field("zMotion", &ConfigurableJoint::zMotion)
      .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
      .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
      .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
      .Field("linearLimit", &ConfigurableJoint::linearLimit)
      .Field("angularLimit", &ConfigurableJoint::angularLimit)
      .Field("xDrive", &ConfigurableJoint::xDrive)
      .Field("yDrive", &ConfigurableJoint::yDrive)
      .Field("zDrive", &ConfigurableJoint::zDrive)
      .Field("targetPosition", &ConfigurableJoint::targetPosition);
}

void ConfigurableJoint::Awake() {
  // A joint needs a body of its own to move.
  if (!GetComponent<Rigidbody>()) Object().AddComponent<Rigidbody>();
}

void ConfigurableJoint::OnEnable() {
  if (!record_)
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(*this);
}

void ConfigurableJoint::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this); w && record_) w->Unregister(*this);
}

ConfigurableJoint::~ConfigurableJoint() {
  if (record_) record_->component = nullptr;
}

}  // namespace engine
