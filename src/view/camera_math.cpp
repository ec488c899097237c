/*
 * Builds a camera's matrices from its pose and projects world points through them. MakeCameraView
 * joins ViewMatrix and Projection into one CameraView, and WorldToViewport applies the view first,
 * then the projection. The view's translation is the position dotted with the same three axes, so
 * the camera itself lands at the origin.
 */
#include "view/camera_math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace view {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

engine::Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // Looking straight along `up` leaves a cross product too short to normalize, so another axis
  // stands in: kRight when f is nearly vertical, otherwise kUp.
  if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::abs(f.y) < 0.9f ? engine::kUp : engine::kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

Mat4 ViewMatrix(const Vec3& position, const engine::Quat& rotation) {
  const Vec3 r = rotation * engine::kRight, u = rotation * engine::kUp, f = rotation * engine::kForward;
  Mat4 m(1.0f);
  // Rows: right, up, −forward (glm is column-major: m[column][row]).
  for (int i = 0; i < 3; ++i) {
    m[i][0] = r[i];
    m[i][1] = u[i];
    m[i][2] = -f[i];
  }
  m[3][0] = -glm::dot(r, position);
  m[3][1] = -glm::dot(u, position);
  m[3][2] = glm::dot(f, position);
  return m;
}

Mat4 Projection(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(fovDegrees * engine::kDegToRad, aspect, nearPlane, farPlane);
}

CameraView MakeCameraView(const Vec3& position, const engine::Quat& rotation, float fovDegrees, float aspect,
                          float nearPlane, float farPlane) {
  CameraView c;
  c.view = ViewMatrix(position, rotation);
  c.projection = Projection(fovDegrees, aspect, nearPlane, farPlane);
  c.position = position;
  return c;
}

Vec3 WorldToViewport(const CameraView& camera, const Vec3& world) {
  Vec4 clip = camera.projection * camera.view * Vec4(world, 1);
  if (clip.w == 0) return {0, 0, 0};
  Vec3 ndc = Vec3(clip) / clip.w;
  // clip.w is the distance along the camera's forward axis: 10 for a point ten units ahead,
  // negative behind.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, clip.w};
}

}  // namespace view
