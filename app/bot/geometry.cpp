#include "bot/geometry.h"

#include <algorithm>
#include <cmath>

namespace bot {

Obb Obb::FromLocal(const engine::Mat4& m, const Vec3& localCenter, const Vec3& size) {
  Obb o;
  o.center = Vec3(m * engine::Vec4(localCenter, 1.0f));
  // Each matrix column carries the object's scale as well as its turn, so the half edges come out
  // in world lengths.
  for (int i = 0; i < 3; ++i) o.half[i] = Vec3(m[i]) * (size[i] * 0.5f);
  return o;
}

Box Obb::Bounds() const {
  const Vec3 reach = glm::abs(half[0]) + glm::abs(half[1]) + glm::abs(half[2]);
  return {center - reach, center + reach};
}

float Obb::Distance(const Obb& o) const {
  float d = glm::length(center - o.center);
  // Comparing edges catches a box that turns about its own centre: a half edge of 2 turned by 0.1
  // rad differs by about 0.2.
  for (int i = 0; i < 3; ++i) d = std::max(d, glm::length(half[i] - o.half[i]));
  return d;
}

namespace {
// Half the length of the box's shadow on `axis`.
float Reach(const Vec3 (&half)[3], const Vec3& axis) {
  return std::abs(glm::dot(half[0], axis)) + std::abs(glm::dot(half[1], axis)) + std::abs(glm::dot(half[2], axis));
}
}  // namespace

bool Intersects(const Obb& a, const Box& b) {
  const Vec3 bCenter = (b.min + b.max) * 0.5f;
  const Vec3 bh = (b.max - b.min) * 0.5f;
  const Vec3 bHalf[3] = {{bh.x, 0, 0}, {0, bh.y, 0}, {0, 0, bh.z}};
  const Vec3 between = a.center - bCenter;
  const auto separates = [&](const Vec3& axis) {
    // A flat box's zero edge, or an edge along a world axis, gives no axis to test.
    if (glm::dot(axis, axis) < 1e-12f) return false;
    const float gap = std::abs(glm::dot(between, axis)) - Reach(a.half, axis) - Reach(bHalf, axis);
    return gap > 0;
  };
  // Any one axis that parts the boxes decides, so the order of the tests changes only how soon
  // the answer comes. The planner asks mostly about boxes apart along the track (z), then across
  // it; the edge crosses are worked out only when no other axis parted them.
  const Vec3 world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const int i : {2, 0, 1})
    if (separates(world[i])) return false;
  for (const Vec3& h : a.half)
    if (separates(h)) return false;
  for (const Vec3& h : a.half)
    for (const Vec3& w : world)
      if (separates(glm::cross(h, w))) return false;
  return true;
}

}  // namespace bot
