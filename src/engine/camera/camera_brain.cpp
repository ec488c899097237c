/*
 * Each late update steps the scene's enabled virtual cameras, chooses one and writes its pose onto
 * the brain's own object. During a blend the start pose stays as saved at the change, while the
 * target pose is read afresh each frame. The codec at the top loads and dumps the rows of the
 * state table that the choice and the blend times come from.
 */
#include "engine/camera/camera_brain.h"

#include "engine/camera/main_camera.h"
#include "engine/engine.h"
#include "engine/scene/enabled_list.h"

namespace engine {

std::string Codec<CameraStateBinding>::Load(const json& j, CameraStateBinding& v, LoadContext& ctx) {
  if (!j.is_object()) return R"(expected {"state": NAME, "camera": OBJECT, "blend": SECONDS})";
  // Unknown keys are refused, so a misspelt "blend" is an error and not a silent default.
  for (auto& [key, value] : j.items())
    if (key != "state" && key != "camera" && key != "blend")
      return "unknown key \"" + key + "\" (expected state, camera, blend)";
  if (!j.contains("state")) return "missing \"state\"";
  if (!j.contains("camera")) return "missing \"camera\"";
  if (auto err = Codec<std::string>::Load(j["state"], v.state, ctx); !err.empty()) return "state: " + err;
  if (auto err = Codec<Ref<VirtualCamera>>::Load(j["camera"], v.camera, ctx); !err.empty()) return "camera: " + err;
  if (j.contains("blend"))
    if (auto err = Codec<float>::Load(j["blend"], v.blend, ctx); !err.empty()) return "blend: " + err;
  return {};
}

json Codec<CameraStateBinding>::Dump(const CameraStateBinding& v) {
  json j = {{"state", v.state}, {"camera", Codec<Ref<VirtualCamera>>::Dump(v.camera)}};
  // A negative time is left out and so loads as the default again; 0 is written, because it means
  // a cut.
  if (v.blend >= 0) j["blend"] = v.blend;
  return j;
}

// The slope is zero at both ends, so the camera starts and stops gently: a quarter of the way
// through, the weight is only about 0.16.
float BlendWeight(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float weight) {
  return {Lerp(from.position, to.position, weight), Slerp(from.rotation, to.rotation, weight),
          Lerp(from.fieldOfView, to.fieldOfView, weight)};
}

VirtualCamera* CameraBrain::SelectLive() const {
  if (const Animator* a = animator.Get()) {
    const std::string& state = a->CurrentState();
    for (auto& s : states)
      if (s.state == state) {
        VirtualCamera* cam = s.camera.Get();
        if (cam && cam->IsActiveAndEnabled()) return cam;
        // The first row with this state decides: if its camera cannot be used, the choice falls to
        // priority and later rows are not tried.
        break;
      }
  }
  VirtualCamera* best = nullptr;
  for (VirtualCamera* cam : EnabledList<VirtualCamera>::In(GetScene()))
    if (!best || cam->priority > best->priority) best = cam;
  return best;
}

// The search goes by camera, not by state, so a camera chosen by priority also gets the time from
// its row. Among rows that share a camera, the first with a time of 0 or more counts.
float CameraBrain::BlendTimeInto(const VirtualCamera* cam) const {
  for (auto& s : states)
    if (s.camera == cam && s.blend >= 0) return s.blend;
  return defaultBlend;
}

void CameraBrain::Apply(const CameraPose& pose) {
  Object().SetPose(pose.position, pose.rotation);
  if (Camera* lens = GetComponent<Camera>()) lens->fieldOfView = pose.fieldOfView;
}

void CameraBrain::LateUpdate() {
  const float dt = DeltaTime();
  // All enabled cameras are stepped, not just the live one, so that one chosen below already has
  // this frame's pose.
  for (VirtualCamera* cam : EnabledList<VirtualCamera>::In(GetScene())) cam->UpdatePose(dt);

  VirtualCamera* next = SelectLive();
  if (next != live_.Get()) {
    const float duration = BlendTimeInto(next);
    // The first camera shown, a change to no camera and a blend time of 0 all skip the blend.
    if (hasCut_ && next && duration > 0) {
      Camera* lens = GetComponent<Camera>();
      // Without a Camera here the blend starts at the new camera's field of view, so that value
      // does not change.
      from_ = {Object().Position(), Object().Rotation(), lens ? lens->fieldOfView : next->fieldOfView};
      blendDuration_ = duration;
      blendElapsed_ = 0;
      blendProgress_ = 0;
    } else {
      // This also ends a blend that was still running.
      blendProgress_ = 1;
    }
    live_ = next;
    liveName_ = next ? next->Object().Name() : std::string();
  }
  VirtualCamera* cam = live_.Get();
  if (!cam) return;  // nothing to show: the main camera stays where it is
  // Once set, this stays set, so a camera that appears after a spell with none blends in from
  // where the view was left.
  hasCut_ = true;
  if (blendProgress_ < 1) {
    // The frame of the change already counts: at 0.5 seconds a frame, a 2 second blend shows
    // progress 0.25 at once.
    blendElapsed_ += dt;
    // Frames that add up to the blend time end it, whatever the rounding of their sum.
    blendProgress_ = blendElapsed_ >= blendDuration_ - 1e-5f ? 1.0f : blendElapsed_ / blendDuration_;
    Apply(BlendPoses(from_, cam->Pose(), BlendWeight(blendProgress_)));
  } else {
    Apply(cam->Pose());
  }
}

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& b) {
  b.REFLECT_FIELD(animator)
      .REFLECT_FIELD(states)
      .REFLECT_FIELD(defaultBlend)
      .State("liveCamera", &CameraBrain::liveName_)
      .State("blendProgress", &CameraBrain::blendProgress_)
      .ExecutionOrder(kCameraBrainOrder);
}

}  // namespace engine
