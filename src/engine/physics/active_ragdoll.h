#pragma once
// ActiveRagdoll: a character's physical body (see RagdollRig for its shape), with a life state
// and a simulation mode.
//
//   Alive,  Kinematic  the bodies follow the animated bones (they push what they meet)
//   Alive,  Active     the bodies are simulated and steered towards the animated pose by velocity
//   Dead,   Active     the bodies fall under physics and the bones follow them
//   Dead,   Kinematic  the bodies hold the pose the bones have
//   Frozen             the simulation stops; the bones keep their last pose (moving the
//                      character moves the still body with it)
//   any,    Disabled   no bodies; the bones are left to the animation
//
// While not alive the ragdoll switches the character's Animator off, so that the animation does
// not write over the bones the physics moves; coming back to life switches it on again and puts
// the bones back in the pose they had when the ragdoll was built. The Animator is `animator`, or
// the nearest one on the root bone's or this object's ancestors.
//
// Entering Active keeps the bodies where they stand and starts them at rest; an impulse given
// right after (AddForce on a bone's Rigidbody, as on the stickman's head) throws the body.
#include <array>
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class RagdollRig;
namespace physics_detail {
struct RagdollRecord;
}

// The bones the ragdoll looks for below its root bone, one body each.
inline constexpr std::array<const char*, 11> kRagdollBoneNames = {
    "Hips",       "Spine",      "Head",       "UpperArm.L", "LowerArm.L", "UpperArm.R",
    "LowerArm.R", "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"};

enum class RagdollLifeState { Alive, Dead, Frozen };
STICKSTACK_ENUM(RagdollLifeState, Alive, Dead, Frozen)
enum class RagdollSimulationMode { Active, Kinematic, Disabled };
STICKSTACK_ENUM(RagdollSimulationMode, Active, Kinematic, Disabled)

class ActiveRagdoll final : public Component {
  STICKSTACK_COMPONENT(ActiveRagdoll)
 public:
  Ref<SceneObject> rootBone;  // the bones are found by name below it
  Ref<Animator> animator;
  RagdollLifeState lifeState = RagdollLifeState::Alive;
  RagdollSimulationMode simulationMode = RagdollSimulationMode::Kinematic;
  float partMass = 1;             // mass of each part whose bone has no Rigidbody of its own
  float thickness = 1;            // scales the capsules' radii
  float headRadius = 0;           // the head's sphere from the head bone up; 0: in proportion to the body
  std::string layer = "Ragdoll";  // physics layer of the bodies (0 when unknown)

  RagdollLifeState LifeState() const { return lifeState; }
  void SetLifeState(RagdollLifeState state);
  RagdollSimulationMode SimulationMode() const { return simulationMode; }
  void SetSimulationMode(RagdollSimulationMode mode);

  // True once the bodies are built (the bones were all found).
  bool IsBuilt() const;
  // The simulated pose of the part on the named bone; false when there is none.
  bool PartPose(const std::string& boneName, Vec3& position, Quat& rotation) const;

  // Brings the rig in line with the state and mode; the setters and every physics step call it.
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~ActiveRagdoll() override;

  static void Reflect(TypeBuilder<ActiveRagdoll>& b);

 private:
  friend class PhysicsWorld;
  RagdollRig* Rig() const;
  void Build();
  void SilenceAnimator(bool silence);

  physics_detail::RagdollRecord* record_ = nullptr;
  bool buildTried_ = false;
  bool applied_ = false;
  RagdollLifeState appliedLife_ = RagdollLifeState::Alive;
  bool bonesMoved_ = false;  // the physics has written the bones since they were last restored
  Ref<Component> silenced_;
};

}  // namespace engine
