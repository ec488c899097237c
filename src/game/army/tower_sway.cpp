/*
 * Turns slot heights, tuning values and time into the angles, offsets and blend weights of a
 * leaning tower. Nothing is kept between calls, so the caller carries the amplitude and clock from
 * step to step. BendOffset takes its height share as an argument, while WobbleAngle works out its
 * own from world heights.
 */
#include "game/army/tower_sway.h"

#include <algorithm>
#include <cmath>

namespace game::sway {

using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kTiny = 1e-15f;
}

Vec3 RotateAboutZ(const Vec3& v, float degrees) {
  const float r = degrees * engine::kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Quat UpAlong(const Vec3& direction) {
  const float len2 = glm::dot(direction, direction);
  // Compares the squared length, before the division below could blow up.
  if (len2 < kTiny) return engine::IdentityQuat();
  const Vec3 d = direction / std::sqrt(len2);
  const float c = glm::dot(engine::kUp, d);
  if (c < -0.999999f) return engine::AngleAxis(180.0f, engine::kRight);  // straight down: any half turn
  return glm::rotation(engine::kUp, d);
}

float AngleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la * lb < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * engine::kRadToDeg;
}

float BendHeightFactor(float slotLocalY, float topLocalY) {
  if (topLocalY == 0.0f) return 0.0f;
  return slotLocalY / topLocalY;
}

Vec3 BendOffset(const Vec3& offset, float axisZ, float heightFactor, float bendSpeed, float bendDamping) {
  return RotateAboutZ(offset, axisZ * heightFactor * bendSpeed * bendDamping);
}

float WobbleAngle(float slotWorldY, float armyWorldY, float stickmanHeight, int slots, float amplitude, float clock,
                  float frequency, float axisZ) {
  const float top = armyWorldY + stickmanHeight * static_cast<float>(slots);
  if (top == 0.0f) return 0.0f;
  // The phase is in radians; halfway up, amplitude 10 peaks at 5 degrees.
  return slotWorldY / top * amplitude * std::sin(clock * frequency) * axisZ;
}

float DecayedAmplitude(float amplitude, float dampingRate, float dt) {
  // Rate 2 over 0.1 s keeps 80%; the clamp stops a long step from flipping the sign.
  return amplitude * (1.0f - std::clamp(dampingRate * dt, 0.0f, 1.0f));
}

float RecoveryWeight(float dt, float recovery) { return std::clamp(dt * recovery, 0.0f, 1.0f); }

}  // namespace game::sway
