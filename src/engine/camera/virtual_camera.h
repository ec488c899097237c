#pragma once
// VirtualCamera: one view the main camera can take. It sits at its follow target plus an offset,
// reaching it with per-axis damping, and either looks at a target or keeps its own rotation.
// Virtual cameras do not move on their own: the camera brain updates every active one once a
// frame, so that a camera in standby is already in place when the brain blends to it.
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

// A view: where the eye is, where it looks, and how wide.
struct CameraPose {
  Vec3 position{0, 0, 0};
  Quat rotation = IdentityQuat();
  float fieldOfView = 60;
};

// The share of an error that damping of `seconds` leaves after `dt`: 1 % after `seconds`,
// frame-rate independent (0.01^(dt / seconds)). No damping (0 or less) leaves nothing.
float DampingRemainder(float seconds, float dt);
// Moves `current` towards `target`, each world axis with its own damping in seconds.
Vec3 Damp(const Vec3& current, const Vec3& target, const Vec3& dampingSeconds, float dt);
// The rotation whose forward (+z) points along `direction` with its up as close to `up` as it
// can be; identity for a zero direction.
Quat LookRotation(const Vec3& direction, const Vec3& up = kUp);

class VirtualCamera : public Component {
  STICKSTACK_COMPONENT(VirtualCamera)
 public:
  Ref<SceneObject> follow;     // empty: the camera stays where its object is
  Vec3 offset{0, 0, 0};        // from the follow target, in world axes
  Vec3 damping{1, 1, 1};       // seconds per world axis x, y, z to close 99 % of the gap
  Ref<SceneObject> lookAt;     // empty: the camera keeps its object's own rotation
  Vec3 lookAtOffset{0, 0, 0};  // from the look-at target, in world axes
  int priority = 10;           // the live camera when the brain's state names none
  float fieldOfView = 60;      // vertical, degrees

  // Where the camera would be with no damping.
  Vec3 DesiredPosition() const;
  // Moves the camera's object by one step of `dt` seconds (once per frame: further calls in the
  // same frame do nothing). The first step after an enable jumps straight to the target.
  void UpdatePose(float dt);
  // The view of this camera as its object stands now.
  CameraPose Pose() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<VirtualCamera>& b);

 private:
  bool placed_ = false;
  long lastFrame_ = -1;
};

}  // namespace engine
