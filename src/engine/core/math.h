#pragma once
// Vectors and rotations of the game world. x is sideways (right), y is up, z runs down the track.
// Euler angles are degrees, applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

inline Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

// Rotation by `degrees` about `axis` (right-handed: about z, +x turns towards +y).
inline Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

// Euler degrees applied z, then x, then y: q = qy * qx * qz.
inline Quat EulerDegrees(const Vec3& e) {
  return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
}

// Inverse of EulerDegrees, each angle in [0, 360).
Vec3 ToEulerDegrees(const Quat& q);

// Normalised linear interpolation of rotations, `t` clamped to 0..1 (the shortest way round).
Quat Nlerp(const Quat& a, const Quat& b, float t);

// Spherical interpolation, `t` clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);

// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);

// Moves `current` towards `target` by at most `maxDelta`.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }  // 0 counts as positive

}  // namespace engine
