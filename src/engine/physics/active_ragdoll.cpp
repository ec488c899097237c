/*
 * Keeps a ragdoll rig in step with a life state and a simulation mode. Enabling registers the
 * component with its physics world if it has no record yet; the setters and the enable and disable
 * hooks then go through Apply. Apply builds the rig when there is none, restores the bones on
 * revival, switches the Animator and last sets the simulation. The rig lives in record_, and
 * without a record Apply does nothing.
 */
#include "engine/physics/active_ragdoll.h"

#include "engine/engine.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/object_path.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_rig.h"

namespace engine {

void ActiveRagdoll::Reflect(TypeBuilder<ActiveRagdoll>& b) {
  b.REFLECT_FIELD(rootBone)
      .REFLECT_FIELD(animator)
      .REFLECT_FIELD(lifeState)
      .REFLECT_FIELD(simulationMode)
      .REFLECT_FIELD(partMass)
      .REFLECT_FIELD(thickness)
      .REFLECT_FIELD(headRadius)
      .REFLECT_FIELD(layer);
}

RagdollRig* ActiveRagdoll::Rig() const { return record_ ? record_->rig.get() : nullptr; }

bool ActiveRagdoll::IsBuilt() const { return Rig() != nullptr; }

void ActiveRagdoll::SetLifeState(RagdollLifeState state) {
  lifeState = state;
  Apply();
}

void ActiveRagdoll::SetSimulationMode(RagdollSimulationMode mode) {
  simulationMode = mode;
  Apply();
}

// Also false while the rig is not simulated; on false both outputs are left untouched.
bool ActiveRagdoll::PartPose(const std::string& boneName, Vec3& position, Quat& rotation) const {
  RagdollRig* rig = Rig();
  int i = RagdollRig::PartIndex(boneName);
  if (!rig || i < 0 || !rig->Simulated()) return false;
  const btTransform& t = rig->Part(i).body->getWorldTransform();
  position = physics_detail::ToVec3(t.getOrigin());
  rotation = physics_detail::ToQuat(t.getRotation());
  return true;
}

void ActiveRagdoll::OnEnable() {
  if (!record_)
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(*this);
  Apply();
}

void ActiveRagdoll::OnDisable() { Apply(); }

void ActiveRagdoll::OnDestroy() {
  SilenceAnimator(false);
  if (PhysicsWorld* w = PhysicsWorld::Of(*this); w && record_) w->Unregister(*this);
}

ActiveRagdoll::~ActiveRagdoll() {
  if (record_) record_->Forget();
}

void ActiveRagdoll::Build() {
  PhysicsWorld* world = PhysicsWorld::Of(*this);
  SceneObject* root = rootBone.Get();
  // A missing world, record or root bone leaves buildTried_ unset, so a later Apply tries again.
  // Past this check a failure is final and its warning is logged once.
  if (!world || !record_ || !root || buildTried_) return;
  buildTried_ = true;
  const std::string where = "ActiveRagdoll on \"" + physics_detail::PathOf(Object()) + "\": ";
  int layerIndex = world->Layers().IndexOf(layer);
  if (layerIndex < 0) {
    GetLog().Warning(where + "unknown layer \"" + layer + "\" (see physics.json); the bodies use layer 0");
    layerIndex = 0;
  }
  auto rig = std::make_unique<RagdollRig>(*world, record_->serial, layerIndex);
  std::string error;
  if (!rig->Build(*root, partMass, thickness, headRadius, error)) {
    GetLog().Warning(where + error + "; the ragdoll stays off");
    return;
  }
  record_->rig = std::move(rig);
  if (!animator) {
    animator = root->GetComponentInParent<Animator>();
    if (!animator) animator = Object().GetComponentInParent<Animator>();
  }
}

// silenced_ holds only an Animator switched off here, so one that was already disabled stays
// disabled on revival.
void ActiveRagdoll::SilenceAnimator(bool silence) {
  if (silence) {
    Animator* a = animator.Get();
    if (a && a->Enabled() && !silenced_) {
      a->SetEnabled(false);
      silenced_ = a;
    }
  } else if (Component* a = silenced_.Get()) {
    silenced_.Reset();
    if (!a->IsDestroying()) a->SetEnabled(true);
  }
}

void ActiveRagdoll::Apply() {
  if (!record_) return;
  if (!Rig()) Build();
  RagdollRig* rig = Rig();
  const bool on = IsActiveAndEnabled();
  // Must run before appliedLife_ is updated: Dead to Alive restores once, and the next Apply sees
  // Alive on both sides and skips it.
  if (lifeState == RagdollLifeState::Alive && appliedLife_ != RagdollLifeState::Alive && rig && bonesMoved_) {
    rig->RestoreRestPose();
    bonesMoved_ = false;
  }
  appliedLife_ = lifeState;
  // Comes before the rig check, so a dead character stops animating even when its rig could not be
  // built.
  SilenceAnimator(lifeState != RagdollLifeState::Alive);
  if (!rig) return;
  // Dead with Kinematic, while enabled, passes true, false, true; Frozen passes false first in any
  // mode.
  const bool simulate =
      on && simulationMode != RagdollSimulationMode::Disabled && lifeState != RagdollLifeState::Frozen;
  rig->SetSimulation(simulate, simulationMode == RagdollSimulationMode::Active, lifeState == RagdollLifeState::Dead);
}

}  // namespace engine
