/*
 * Runs a controller's state machine on a skeleton, and puts off the bone rotations until something
 * needs them. Each Update may fire one transition, advances the clip and fade times, then OwePose
 * records the state, time and blend weight as a debt on the bones. SettlePose later samples the
 * clip from that record and writes the rotations. Whatever changes the controller, the bindings or
 * the state settles the debt first, because the record is read through them.
 */
#include "engine/anim/animator.h"

#include "engine/core/frame_stages.h"
#include "engine/engine.h"

namespace engine {

// Parameters can be dumped for inspection, but a file that tries to set them gets an error.
template <>
struct Codec<AnimatorParameter> {
  static std::string Load(const json&, AnimatorParameter&, LoadContext&) { return "runtime state"; }
  static json Dump(const AnimatorParameter& p) { return json{{"name", p.name}, {"set", p.set}}; }
};

// Null clears the reference. On an error v keeps its earlier value. Bones are not touched here:
// SyncController notices the changed asset later.
std::string Codec<AnimatorControllerRef>::Load(const json& j, AnimatorControllerRef& v, LoadContext&) {
  if (j.is_null()) {
    v = {};
    return {};
  }
  if (!j.is_string()) return "expected the path of a controller file (anim/NAME.controller.json)";
  ContentError error;
  auto asset = LoadAnimatorController(j.get<std::string>(), error);
  if (!asset) return "cannot load the controller: " + error.ToString();
  v = {j.get<std::string>(), std::move(asset)};
  return {};
}

void Animator::Reflect(TypeBuilder<Animator>& b) {
  b.REFLECT_FIELD(controller)
      .REFLECT_FIELD(speed)
      .State("currentState", &Animator::currentState_)
      .State("stateTime", &Animator::stateTime_)
      .State("parameters", &Animator::parameters_)
      .REFLECT_METHOD(Rebind);
}

// --- controller and bones -------------------------------------------------------------------------

void Animator::SyncController() const {
  // The field may have been set by the scene loader before any hook ran; the first public call
  // (or the creation hook) applies it.
  if (controller.asset.get() != applied_) const_cast<Animator*>(this)->ApplyController();
}

// Parameters are rebuilt in the controller's order because transitions refer to them by index.
void Animator::ApplyController() {
  SettlePose();
  applied_ = controller.asset.get();
  parameters_.clear();
  setTriggers_ = 0;
  if (applied_)
    for (const std::string& name : applied_->parameters) parameters_.push_back({name, false});
  // -1 means no state: without a controller it stays so, and Update returns early.
  stateIndex_ = -1;
  currentState_.clear();
  fadeDuration_ = fadeElapsed_ = 0;
  Rebind();
  if (applied_) StartState(applied_->defaultState, 0);
}

// A failed load leaves the running controller in place. A successful one restarts from the default
// state with triggers cleared, even for the same path.
bool Animator::SetController(const std::string& path) {
  ContentError error;
  auto asset = LoadAnimatorController(path, error);
  if (!asset) {
    GetLog().Warning("Animator on \"" + Object().Name() + "\": " + error.ToString());
    return false;
  }
  controller = {path, std::move(asset)};
  ApplyController();
  return true;
}

void Animator::Rebind() {
  SettlePose();
  const size_t n = applied_ ? applied_->bones.size() : 0;
  bones_.assign(n, Ref<SceneObject>());
  // Until the walk finds a bone, its rest is identity. A found bone's rest is its rotation at this
  // moment, which the clip's rotations are applied to.
  rest_.assign(n, IdentityQuat());
  fromPose_.assign(n, IdentityQuat());
  pose_.assign(n, IdentityQuat());
  poseSettled_ = false;
  if (n == 0) return;
  // One depth-first walk, this object first: the first object of each bone name wins.
  size_t found = 0;
  std::vector<SceneObject*> stack{&Object()};
  while (!stack.empty() && found < n) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < n; ++i)
      if (!bones_[i] && applied_->bones[i] == o->Name() && !o->IsDestroying()) {
        bones_[i] = o;
        rest_[i] = o->LocalRotation();
        ++found;
        break;
      }
    // Pushed in reverse so that the first child is popped first: children A, B go on as B, A, and
    // A's whole subtree is searched before B.
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(*it);
  }
  for (size_t i = 0; i < n; ++i)
    if (!bones_[i])
      GetLog().Warning("Animator on \"" + Object().Name() + "\": no bone \"" + applied_->bones[i] +
                       "\" at or below it (" + applied_->path + ")");
}

// --- parameters and states ------------------------------------------------------------------------

const std::vector<AnimatorParameter>& Animator::Parameters() const {
  SyncController();
  return parameters_;
}

const std::string& Animator::CurrentState() const {
  SyncController();
  return currentState_;
}

void Animator::SetTrigger(const std::string& name) {
  SyncController();
  for (AnimatorParameter& p : parameters_)
    if (p.name == name) {
      // setTriggers_ counts the parameters that are set, so setting one twice counts once.
      if (!p.set) ++setTriggers_;
      p.set = true;
      return;
    }
  GetLog().Warning("Animator on \"" + Object().Name() + "\": no parameter \"" + name + "\"");
}

void Animator::ResetTrigger(const std::string& name) {
  SyncController();
  for (AnimatorParameter& p : parameters_)
    if (p.name == name) {
      if (p.set) --setTriggers_;
      p.set = false;
      return;
    }
  GetLog().Warning("Animator on \"" + Object().Name() + "\": no parameter \"" + name + "\"");
}

void Animator::Play(const std::string& stateName) {
  SyncController();
  const int index = applied_ ? applied_->StateIndex(stateName) : -1;
  if (index < 0) {
    GetLog().Warning("Animator on \"" + Object().Name() + "\": no state \"" + stateName + "\"" +
                     (applied_ ? " in " + applied_->path : std::string(" (no controller)")));
    return;
  }
  // Playing the state already current does not restart it.
  if (index != stateIndex_) StartState(index, 0);
}

// Needs a controller and a valid state index. The fade's start is a snapshot of the bones, so a
// fade that interrupts another starts from the blended pose.
void Animator::StartState(int state, float fadeDuration) {
  SettlePose();  // the owed pose is the one the crossfade starts from
  if (fadeDuration > 0)
    for (size_t i = 0; i < bones_.size(); ++i) fromPose_[i] = bones_[i] ? bones_[i]->LocalRotation() : rest_[i];
  fadeDuration_ = fadeDuration;
  fadeElapsed_ = 0;
  stateIndex_ = state;
  currentState_ = applied_->states[static_cast<size_t>(state)].name;
  stateTime_ = 0;
  poseSettled_ = false;
}

// Fires at most one transition, those from any state first, and consumes its trigger. A trigger
// that matches nothing, or only a barred transition to the current state, stays set for later
// frames.
bool Animator::FireTransition() {
  auto fireFirst = [this](const std::vector<AnimatorTransition>& list) {
    for (const AnimatorTransition& t : list) {
      AnimatorParameter& trigger = parameters_[static_cast<size_t>(t.trigger)];
      if (!trigger.set || (t.to == stateIndex_ && !t.canTransitionToSelf)) continue;
      trigger.set = false;
      --setTriggers_;
      StartState(t.to, t.duration);
      return true;
    }
    return false;
  };
  if (setTriggers_ == 0) return false;
  return fireFirst(applied_->anyStateTransitions) ||
         fireFirst(applied_->stateTransitions[static_cast<size_t>(stateIndex_)]);
}

// --- the frame --------------------------------------------------------------------------------

void Animator::Awake() { SyncController(); }

// A pose that was holding still is owed again, in case the bones were turned meanwhile.
void Animator::OnEnable() { poseSettled_ = false; }

void Animator::Update() {
  StageScope stage(FrameStage::Animation);
  SyncController();
  if (!applied_ || stateIndex_ < 0) return;
  // Comes before the state is looked up, so a newly entered state already advances by this frame's
  // dt.
  FireTransition();
  const float dt = DeltaTime();
  const AnimatorState& s = applied_->states[static_cast<size_t>(stateIndex_)];
  if (s.clip) stateTime_ = s.clip->Wrap(stateTime_ + dt * speed * s.speed);
  // Fades run on plain frame time: neither speed factor applies.
  if (InTransition()) fadeElapsed_ += dt;
  OwePose();
}

void Animator::OnDestroy() { SettlePose(); }

// Does nothing if OnDestroy left no debt.
Animator::~Animator() { SettlePose(); }

void Animator::OwePose() {
  if (poseSettled_ || bones_.empty()) return;
  const AnimatorState& s = applied_->states[static_cast<size_t>(stateIndex_)];
  const bool fading = InTransition();
  // A pose still owed means nothing read one of its bones since: they all owe this one still.
  const bool stillOwed = owed_.owed;
  // Weight is the new pose's share: 0.05 s into a 0.2 s fade gives 0.25.
  owed_ = {true, stateIndex_, stateTime_, fading, fading ? fadeElapsed_ / fadeDuration_ : 1.0f};
  if (stillOwed)
    OweAgain();
  else
    for (const Ref<SceneObject>& bone : bones_)
      if (SceneObject* o = bone.Get()) Owe(*o, this);
  // A finished one-shot clip or a clip-less state holds still: no need to write it again.
  if (!fading && (!s.clip || (!s.clip->loop && stateTime_ >= s.clip->duration))) poseSettled_ = true;
}

void Animator::SettlePose() {
  if (!owed_.owed) return;
  // Cleared before the bones are touched, so a nested call returns at once.
  owed_.owed = false;
  const AnimatorState& s = applied_->states[static_cast<size_t>(owed_.state)];
  const size_t n = bones_.size();
  // Bones without a track in this clip go back to rest instead of keeping the last state's
  // rotation.
  for (size_t i = 0; i < n; ++i) pose_[i] = rest_[i];
  if (s.clip)
    for (size_t k = 0; k < s.clip->tracks.size(); ++k) {
      const size_t slot = static_cast<size_t>(s.trackBones[k]);
      pose_[slot] = rest_[slot] * s.clip->Sample(s.clip->tracks[k], owed_.time);
    }
  for (size_t i = 0; i < n; ++i)
    if (SceneObject* bone = bones_[i].Get())
      Pay(*bone, owed_.fading ? Nlerp(fromPose_[i], pose_[i], owed_.weight) : pose_[i]);
}

}  // namespace engine
