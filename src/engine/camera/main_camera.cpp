#include "engine/camera/main_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/scene/enabled_list.h"

namespace engine {

namespace {
// World (x right, y up, z forward) to OpenGL eye space (z backward): a mirror of z.
const Mat4 kMirrorZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));

Vec2 ScreenSize() {
  Vec2 s = Get().pointer.screenSize;
  return {s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f};
}
}  // namespace

Camera* Camera::Main() {
  Scene* scene = Engine::HasCurrent() ? Get().ActiveScene() : nullptr;
  return scene ? Main(*scene) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
  auto cameras = EnabledList<Camera>::In(scene);
  return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() { EnabledList<Camera>::Add(this); }
void Camera::OnDisable() { EnabledList<Camera>::Remove(this); }

float Camera::Aspect() const {
  Vec2 s = ScreenSize();
  return s.x / s.y;
}

Mat4 Camera::ViewMatrix() const {
  const SceneObject& o = Object();
  // The camera's own scale must not distort the view: build the eye from position and rotation.
  Mat4 eye = glm::translate(Mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
  return kMirrorZ * glm::inverse(eye);
}

Mat4 Camera::ProjectionMatrix() const { return glm::perspective(fieldOfView * kDegToRad, Aspect(), nearClip, farClip); }

Vec3 Camera::WorldToViewport(const Vec3& world) const {
  const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
  const float depth = -eye.z;
  const Vec4 clip = ProjectionMatrix() * eye;
  // Behind the eye w is negative; dividing by |w| keeps x and y on the side they are on, so a
  // caller that checks z can still tell left from right.
  const float w = std::abs(clip.w) > 1e-6f ? std::abs(clip.w) : 1e-6f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, depth};
}

Vec3 Camera::ViewportToWorld(const Vec3& viewport) const {
  const Ray r = ViewportPointToRay(Vec2(viewport));
  // z is a distance along the forward axis, not along the ray.
  const float along = glm::dot(r.direction, Object().Forward());
  return r.At(along > 1e-6f ? viewport.z / along : viewport.z);
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
  const Vec3 local{(viewport.x * 2 - 1) * tanHalf * Aspect(), (viewport.y * 2 - 1) * tanHalf, 1.0f};
  const SceneObject& o = Object();
  return {o.Position(), glm::normalize(o.Rotation() * local)};
}

Vec2 Camera::ScreenToViewport(const Vec2& screen) const { return screen / ScreenSize(); }

Vec3 Camera::WorldToScreen(const Vec3& world) const {
  const Vec3 v = WorldToViewport(world);
  const Vec2 s = ScreenSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

void Camera::Reflect(TypeBuilder<Camera>& b) {
  b.REFLECT_FIELD(fieldOfView).REFLECT_FIELD(nearClip).REFLECT_FIELD(farClip);
}

}  // namespace engine
