/*
 * Computes where a view stands and faces, one damped step per frame. UpdatePose eases the object
 * towards DesiredPosition through Damp, then aims it with LookRotation. The object's own transform
 * carries the pose from frame to frame, and Pose reads it back together with the field of view.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene/enabled_list.h"

namespace engine {

float DampingRemainder(float seconds, float dt) {
  // Tested before dt, so zero damping snaps even when no time has passed. With seconds 1 and dt
  // 0.5 the result is 0.01^0.5 = 0.1, so a gap of 10 shrinks to 1.
  if (seconds <= 0) return 0;
  if (dt <= 0) return 1;
  return std::pow(0.01f, dt / seconds);
}

Vec3 Damp(const Vec3& current, const Vec3& target, const Vec3& dampingSeconds, float dt) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = target[i] + (current[i] - target[i]) * DampingRemainder(dampingSeconds[i], dt);
  return out;
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return IdentityQuat();
  const Vec3 forward = direction / len;
  // Looking straight up or down: any up at right angles will do; take the world's forward.
  Vec3 u = std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f ? kForward : up;
  return glm::normalize(glm::quatLookAtLH(forward, u));
}

Vec3 VirtualCamera::DesiredPosition() const {
  if (SceneObject* f = follow.Get()) return f->Position() + offset;
  return Object().Position();
}

void VirtualCamera::UpdatePose(float dt) {
  const long frame = Get().FrameCount();
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  SceneObject& o = Object();
  const Vec3 desired = DesiredPosition();
  const Vec3 position = placed_ ? Damp(o.Position(), desired, damping, dt) : desired;
  placed_ = true;
  const SceneObject* target = lookAt.Get();
  // Measured from the damped position, not the desired one, so the aim stays on the target while
  // the camera lags.
  const Vec3 toTarget = target ? target->Position() + lookAtOffset - position : Vec3(0);
  // On top of its look-at point the camera has no direction to take; it keeps the one it has.
  if (glm::length(toTarget) > 1e-6f)
    o.SetPose(position, LookRotation(toTarget));
  else
    o.SetPosition(position);
}

void VirtualCamera::OnEnable() {
  // Without this a re-enabled camera would glide in from its old place. lastFrame_ is kept, so if
  // this frame was already stepped, the jump waits for the next.
  placed_ = false;
  EnabledList<VirtualCamera>::Add(this);
}

void VirtualCamera::OnDisable() { EnabledList<VirtualCamera>::Remove(this); }

CameraPose VirtualCamera::Pose() const { return {Object().Position(), Object().Rotation(), fieldOfView}; }

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& b) {
  b.REFLECT_FIELD(follow)
      .REFLECT_FIELD(offset)
      .REFLECT_FIELD(damping)
      .REFLECT_FIELD(lookAt)
      .REFLECT_FIELD(lookAtOffset)
      .REFLECT_FIELD(priority)
      .REFLECT_FIELD(fieldOfView);
}

}  // namespace engine
