/*
 * Reads and writes a joint's drives as JSON, and ties the joint's life to its physics world.
 * Enabling registers a joint that has no record yet, OnDestroy unregisters it, and the destructor
 * deals with a record that is still set.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

std::string Codec<JointDrive>::Load(const json& j, JointDrive& v, LoadContext& ctx) {
  if (!j.is_object()) return "expected {\"positionSpring\": ..., \"positionDamper\": ..., \"maximumForce\": ...}";
  // Each key is written into v as it is read: keys left out keep the value v came with, and an
  // error on a later key leaves the earlier ones changed.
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
  b.REFLECT_FIELD(connectedBody)
      .REFLECT_FIELD(anchor)
      .REFLECT_FIELD(connectedAnchor)
      .REFLECT_FIELD(autoConfigureConnectedAnchor)
      .REFLECT_FIELD(xMotion)
      .REFLECT_FIELD(yMotion)
      .REFLECT_FIELD(zMotion)
      .REFLECT_FIELD(angularXMotion)
      .REFLECT_FIELD(angularYMotion)
      .REFLECT_FIELD(angularZMotion)
      .REFLECT_FIELD(linearLimit)
      .REFLECT_FIELD(angularLimit)
      .REFLECT_FIELD(xDrive)
      .REFLECT_FIELD(yDrive)
      .REFLECT_FIELD(zDrive)
      .REFLECT_FIELD(targetPosition);
}

void ConfigurableJoint::Awake() {
  // A joint needs a body of its own to move.
  if (!GetComponent<Rigidbody>()) Object().AddComponent<Rigidbody>();
}

void ConfigurableJoint::OnEnable() {
  // Disabling does not drop the record here, so a joint switched off and on again is not
  // registered twice.
  if (!record_)
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(*this);
}

void ConfigurableJoint::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this); w && record_) w->Unregister(*this);
}

ConfigurableJoint::~ConfigurableJoint() {
  // Still set when, say, OnDestroy found no world to unregister from.
  if (record_) record_->Forget();
}

}  // namespace engine
