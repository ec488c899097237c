#pragma once
// CameraBrain: sits on the main camera and gives it the pose of the live virtual camera.
//
// The live camera is the one the animator's current state names in `states`; when the state
// names none (or its camera is inactive or gone), the active virtual camera of highest priority
// (the first one enabled among equals). When the live camera changes, the main camera blends
// from the pose it has at that moment to the new camera's moving pose with ease-in-out
// (3t² − 2t³) over the new state's blend time, `defaultBlend` when it gives none; a change in the
// middle of a blend therefore carries on smoothly from wherever the camera is. The very first
// live camera is a cut.
//
// Order: the brain runs in the after-all-per-frame phase, after every other component of that
// phase (execution order kCameraBrainOrder), because game code moves the camera targets there
// (the follow point of the play view is placed after the army has moved). Its virtual cameras
// are stepped by the brain just before it blends, so they see the targets of this frame too.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

inline constexpr int kCameraBrainOrder = 1000;

// One line of the brain's table, written in a scene as
// {"state": "PlayCamera", "camera": "PlayVirtualCamera", "blend": 1.5} ("blend" optional).
struct CameraStateBinding {
  std::string state;
  Ref<VirtualCamera> camera;
  float blend = -1;  // seconds to blend into this camera; below 0: the brain's default
};

template <>
struct Codec<CameraStateBinding> {
  static std::string Load(const json& j, CameraStateBinding& v, LoadContext& ctx);
  static json Dump(const CameraStateBinding& v);
};

// Ease-in-out of a blend: 3t² − 2t³ for t clamped to 0..1.
float BlendWeight(float t);
CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float weight);

class CameraBrain : public Component {
  STICKSTACK_COMPONENT(CameraBrain)
 public:
  Ref<Animator> animator;                  // whose current state picks the live camera
  std::vector<CameraStateBinding> states;  // state name → virtual camera
  float defaultBlend = 2;                  // seconds

  void LateUpdate() override;

  // The camera the brain would make live now.
  VirtualCamera* SelectLive() const;
  VirtualCamera* Live() const { return live_.Get(); }
  bool IsBlending() const { return blendProgress_ < 1; }
  float BlendProgress() const { return blendProgress_; }  // 0..1; 1 when settled

  static void Reflect(TypeBuilder<CameraBrain>& b);

 private:
  float BlendTimeInto(const VirtualCamera* cam) const;
  void Apply(const CameraPose& pose);

  Ref<VirtualCamera> live_;
  std::string liveName_;  // for the state dump
  CameraPose from_;
  float blendProgress_ = 1;
  float blendDuration_ = 0;
  float blendElapsed_ = 0;
  bool hasCut_ = false;
};

}  // namespace engine
