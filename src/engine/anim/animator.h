#pragma once
// Animator: an ordered list of trigger parameters and a state machine whose transitions fire on
// triggers. A controller (content/anim/*.controller.json, see controller.h) names the states,
// their clips and transitions.
//
// Each frame (per-frame hook) the animator fires at most one transition whose trigger is set
// (any-state transitions first), consuming that trigger, advances the state's clip and writes the
// local rotations of the bones the controller's clips animate. Bones are the first objects of
// those names at or below the animator's object, found when the controller is applied (creation
// hook or SetController); their rest rotations are taken then. A crossfade blends from the pose
// the bones had when the transition fired. A disabled animator leaves the bones alone (the
// ragdoll drives them then).
//
// The pose is owed rather than written (see PoseSource): each frame fixes which pose is due and
// marks the bones changed, and the rotations are worked out only when something reads a bone.
// A headless run that never looks at a stickman's limbs never samples its clips; what is read is
// exactly what writing every frame would have given.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

struct AnimatorParameter {
  std::string name;
  bool set = false;  // a trigger waiting to be consumed by a transition
};

// The `controller` field: a controller file's path, loaded (and checked) with the scene.
struct AnimatorControllerRef {
  std::string path;
  std::shared_ptr<const AnimatorController> asset;
  explicit operator bool() const { return asset != nullptr; }
};

template <>
struct Codec<AnimatorControllerRef> {
  static std::string Load(const json& j, AnimatorControllerRef& v, LoadContext& ctx);
  static json Dump(const AnimatorControllerRef& v) { return v ? json(v.path) : json(nullptr); }
};

class Animator : public Component, private PoseSource {
  STICKSTACK_COMPONENT(Animator)
 public:
  // The parameter list in controller order; game code addresses triggers by position.
  const std::vector<AnimatorParameter>& Parameters() const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to a state by name at once (no transition; the state's clip starts from its beginning).
  // Playing the current state again changes nothing.
  void Play(const std::string& stateName);
  const std::string& CurrentState() const;
  // Seconds into the current state's clip (wrapped for a looping clip).
  float StateTime() const { return stateTime_; }
  bool InTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }

  // Loads and applies a controller by path (parameters cleared, default state, bones found again).
  // Returns false, logging why, when the file is refused; the animator is then left as it was.
  bool SetController(const std::string& path);
  const AnimatorController* Controller() const { return controller.asset.get(); }
  // Finds the bones again (after the skeleton below the animator was rebuilt).
  void Rebind();

  // Playback rate of every state, on top of each state's own speed.
  float speed = 1;
  AnimatorControllerRef controller;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  ~Animator() override;

  static void Reflect(TypeBuilder<Animator>& b);

 protected:
  std::vector<AnimatorParameter> parameters_;
  std::string currentState_;
  // How many of parameters_ are set: with none, no transition can fire, and the frame need not
  // look at them.
  int setTriggers_ = 0;

 private:
  // Brings the runtime state in line with `controller` if the field changed since last applied.
  void SyncController() const;
  void ApplyController();
  void StartState(int state, float fadeDuration);
  bool FireTransition();
  void OwePose();
  void SettlePose() override;

  // What the owed pose was worked out from, as it stood in the frame that owed it.
  struct OwedPose {
    bool owed = false;
    int state = -1;
    float time = 0;
    bool fading = false;
    float weight = 1;
  };

  const AnimatorController* applied_ = nullptr;
  int stateIndex_ = -1;
  float stateTime_ = 0;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  bool poseSettled_ = false;             // the pose cannot change until the next state change
  std::vector<Ref<SceneObject>> bones_;  // by the controller's bone slots
  std::vector<Quat> rest_;
  std::vector<Quat> fromPose_;  // the bones' pose when the running crossfade began
  std::vector<Quat> pose_;      // scratch, sized once
  OwedPose owed_;
};

}  // namespace engine
