#include "view/shadows.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace view {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kDarkness = 0.5f;       // of a shadow on the ground right under its caster
constexpr float kFadeHeight = 3.5f;     // above this the shadow is gone
constexpr float kSinkAllowance = 0.3f;  // how far a caster may stand below a face that takes it
constexpr float kLift = 0.015f;         // above the face, so that the face does not hide it
constexpr float kBodyRadius = 0.28f;    // a standing stickman's shadow
constexpr float kLongest = 4.0f;        // half-axes longer than this are scenery: no shadow
constexpr float kSmallest = 0.2f;       // nor for things smaller than this (a weapon, a crown)
constexpr float kFlattest = 0.05f;      // nor for things flatter than this

// √S of a symmetric positive semi-definite 2×2 matrix (xx, xz, zz), as its columns.
void SquareRoot(const Vec3& s, Vec2& a, Vec2& b) {
  const float det = std::max(0.0f, s.x * s.z - s.y * s.y);
  const float root = std::sqrt(det);
  const float t = std::sqrt(std::max(1e-12f, s.x + s.z + 2 * root));
  a = Vec2(s.x + root, s.y) / t;
  b = Vec2(s.y, s.z + root) / t;
}

// The larger eigenvalue of a symmetric 2×2 matrix.
float LargestSpread(const Vec3& s) {
  const float mean = 0.5f * (s.x + s.z);
  const float half = 0.5f * (s.x - s.z);
  return mean + std::sqrt(half * half + s.y * s.y);
}

}  // namespace

void Shadows::Begin(const engine::LayerTable& layers) {
  if (groundLayer_ == -2) {
    groundLayer_ = layers.IndexOf("Ground");
    stepLayer_ = layers.IndexOf("StepObstacle");
    endStepLayer_ = layers.IndexOf("EndLevelStepObstacle");
  }
  ground_.clear();
  casters_.clear();
}

void Shadows::AddPrimitive(int layer, engine::Primitive primitive, const engine::Mat4& objectToWorld, const Vec3& size,
                           const Vec3& centre) {
  if (primitive == engine::Primitive::None || primitive == engine::Primitive::Plane) return;
  const engine::Mat4 placed = glm::translate(objectToWorld, centre);
  const Vec3 p(placed[3]);
  Vec3 half[3];
  for (int i = 0; i < 3; ++i) half[i] = Vec3(placed[i]) * (0.5f * size[i]);
  const Vec3 extent = glm::abs(half[0]) + glm::abs(half[1]) + glm::abs(half[2]);
  if (IsGroundLayer(layer)) {
    if (primitive == engine::Primitive::Box) AddGround(p - extent, p + extent);
    return;
  }
  if (2 * extent.y < kFlattest) return;
  Footprint f{{p.x, p.z}, {0, 0, 0}};
  for (const Vec3& a : half) f.spread += Vec3(a.x * a.x, a.x * a.z, a.z * a.z);
  const float longest = LargestSpread(f.spread);
  if (longest > kLongest * kLongest || longest < kSmallest * kSmallest) return;
  AddCaster(f, p.y - extent.y);
}

void Shadows::AddBody(const std::vector<engine::WorldCapsule>& parts) {
  if (parts.empty()) return;
  Vec2 mean(0);
  float bottom = parts[0].a.y;
  for (const engine::WorldCapsule& c : parts) {
    mean += Vec2(c.a.x, c.a.z) + Vec2(c.b.x, c.b.z);
    bottom = std::min(bottom, std::min(c.a.y, c.b.y) - c.radius);
  }
  const float n = 2.0f * static_cast<float>(parts.size());
  mean /= n;
  // The parts' ends spread like points along a limb: three times their variance reaches its ends.
  Vec3 spread(0);
  for (const engine::WorldCapsule& c : parts)
    for (const Vec3& e : {c.a, c.b}) {
      const Vec2 d = Vec2(e.x, e.z) - mean;
      spread += Vec3(d.x * d.x, d.x * d.y, d.y * d.y);
    }
  spread = spread * (3.0f / n) + Vec3(kBodyRadius * kBodyRadius, 0, kBodyRadius * kBodyRadius);
  AddCaster({mean, spread}, bottom);
}

void Shadows::AddGround(const Vec3& min, const Vec3& max) {
  ground_.push_back({{min.x, min.z, max.x, max.z}, max.y, min.y});
}

void Shadows::AddCaster(const Footprint& footprint, float bottom) { casters_.push_back({footprint, bottom}); }

bool Shadows::GroundExtent(Extent& out) const {
  if (ground_.empty()) return false;
  out = {{ground_[0].face.x, ground_[0].face.y}, {ground_[0].face.z, ground_[0].face.w}, ground_[0].top};
  for (const Ground& g : ground_) {
    out.min = glm::min(out.min, Vec2(g.face.x, g.face.y));
    out.max = glm::max(out.max, Vec2(g.face.z, g.face.w));
    out.lowestTop = std::min(out.lowestTop, g.top);
  }
  return true;
}

void Shadows::Finish(DrawList& out) const {
  for (const Caster& c : casters_) {
    const Ground* under = nullptr;
    const Vec2 at = c.footprint.centre;
    for (const Ground& g : ground_) {
      if (at.x < g.face.x || at.x > g.face.z || at.y < g.face.y || at.y > g.face.w) continue;
      if (g.top > c.bottom + kSinkAllowance || (under && g.top <= under->top)) continue;
      under = &g;
    }
    if (!under) continue;
    const ShadowInstance blob = Blob(c.footprint, std::max(0.0f, c.bottom - under->top), under->top, under->face);
    if (blob.centre.w > 0.005f) out.AddShadow(blob);
  }
}

ShadowInstance Shadows::Blob(const Footprint& footprint, float height, float top, const Vec4& clip) {
  const float k = std::clamp(height / kFadeHeight, 0.0f, 1.0f);
  const float darkness = kDarkness * (1 - k * k * (3 - 2 * k));
  // Softer the higher it is: the blur adds to the spread in every direction.
  const float soft = 0.08f + 0.16f * height;
  Vec2 a, b;
  SquareRoot(footprint.spread + Vec3(soft * soft, 0, soft * soft), a, b);
  // The falloff darkens mostly the middle: half again the footprint reads as its size, and shows
  // a rim around what stands on it.
  a *= 1.5f;
  b *= 1.5f;
  return {Vec4(footprint.centre.x, top + kLift, footprint.centre.y, darkness), Vec4(a, b), clip};
}

}  // namespace view
