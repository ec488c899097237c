#include "engine/core/math.h"

#include <cmath>

namespace engine {

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vec3 ToEulerDegrees(const Quat& qIn) {
  // For q = qy * qx * qz the matrix is Ry * Rx * Rz; read x from m[2][1] (row 1, column 2).
  Mat4 m = glm::mat4_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  float sx = -m[2][1];
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat Nlerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  Quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
  Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float AngleBetween(const Quat& a, const Quat& b) {
  float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = d > 1 ? 1 : d;
  return 2.0f * std::acos(d) * kRadToDeg;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0) return target;
  return current + d / len * maxDelta;
}

}  // namespace engine
