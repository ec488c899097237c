#include "view/collider_overlay.h"

#include <imgui.h>

#include <cmath>

#include "engine/physics/collider.h"

namespace view {

namespace {

using engine::Vec3;

constexpr int kCircleSegments = 24;
const ImU32 kSolidColour = IM_COL32(60, 255, 90, 230);
const ImU32 kTriggerColour = IM_COL32(255, 150, 20, 230);

struct Shaper {
  std::vector<WireLine>& out;
  bool trigger;

  void Line(const Vec3& a, const Vec3& b) { out.push_back({a, b, trigger}); }

  // The arc of radius r about `centre` in the plane of the unit axes u and v, from angle `from` to
  // `to` (radians, from u towards v).
  void Arc(const Vec3& centre, const Vec3& u, const Vec3& v, float r, float from, float to, int segments) {
    Vec3 last = centre + r * (std::cos(from) * u + std::sin(from) * v);
    for (int i = 1; i <= segments; ++i) {
      const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
      const Vec3 next = centre + r * (std::cos(t) * u + std::sin(t) * v);
      Line(last, next);
      last = next;
    }
  }

  void Box(const Vec3& c, const Vec3 axes[3], const Vec3& half) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i)
      corner[i] = c + axes[0] * (i & 1 ? half.x : -half.x) + axes[1] * (i & 2 ? half.y : -half.y) +
                  axes[2] * (i & 4 ? half.z : -half.z);
    // Each edge joins two corners that differ in one axis.
    for (int i = 0; i < 8; ++i)
      for (int bit : {1, 2, 4})
        if (!(i & bit)) Line(corner[i], corner[i | bit]);
  }

  void Sphere(const Vec3& c, const Vec3 axes[3], float r) {
    for (int k = 0; k < 3; ++k) Arc(c, axes[k], axes[(k + 1) % 3], r, 0, 2 * engine::kPi, kCircleSegments);
  }

  void Capsule(const Vec3& c, const Vec3 axes[3], int axis, float r, float straight) {
    const Vec3 up = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
    const Vec3 top = c + up * (straight * 0.5f), bottom = c - up * (straight * 0.5f);
    Arc(top, u, v, r, 0, 2 * engine::kPi, kCircleSegments);
    Arc(bottom, u, v, r, 0, 2 * engine::kPi, kCircleSegments);
    for (const Vec3& side : {u, -u, v, -v}) Line(bottom + side * r, top + side * r);
    // The caps: half circles over each end, in the two planes through the axis.
    for (const Vec3& across : {u, v}) {
      Arc(top, across, up, r, 0, engine::kPi, kCircleSegments / 2);
      Arc(bottom, across, -up, r, 0, engine::kPi, kCircleSegments / 2);
    }
  }
};

}  // namespace

void CollectColliderLines(const engine::Scene& scene, std::vector<WireLine>& out) {
  for (auto& owned : scene.Objects()) {
    const engine::SceneObject& o = *owned;
    if (!o.ActiveInHierarchy() || o.IsDestroying()) continue;
    for (auto& component : o.Components()) {
      const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
      if (!collider || !collider->Enabled() || collider->IsDestroying()) continue;
      // The pose the physics gives the shape: the object's rotation, at its transformed centre.
      const engine::ShapeDesc shape = collider->Describe(o.LossyScale());
      const Vec3 centre = o.TransformPoint(collider->center);
      const engine::Quat rotation = o.Rotation();
      const Vec3 axes[3] = {rotation * engine::kRight, rotation * engine::kUp, rotation * engine::kForward};
      Shaper s{out, collider->isTrigger};
      switch (shape.kind) {
        case engine::ShapeDesc::Kind::Box:
          s.Box(centre, axes, shape.halfExtents);
          break;
        case engine::ShapeDesc::Kind::Sphere:
          s.Sphere(centre, axes, shape.radius);
          break;
        case engine::ShapeDesc::Kind::Capsule:
          s.Capsule(centre, axes, shape.axis, shape.radius, shape.cylinderHeight);
          break;
      }
    }
  }
}

bool ProjectLine(const CameraView& camera, const WireLine& line, float width, float height, engine::Vec2& a,
                 engine::Vec2& b) {
  const engine::Mat4 toClip = camera.projection * camera.view;
  engine::Vec4 p = toClip * engine::Vec4(line.a, 1), q = toClip * engine::Vec4(line.b, 1);
  // Cut at the camera's near plane (z = -w in clip space): what lies in front has z + w >= 0.
  const float dp = p.z + p.w, dq = q.z + q.w;
  if (dp < 0 && dq < 0) return false;
  if (dp < 0) p = p + (q - p) * (dp / (dp - dq));
  if (dq < 0) q = q + (p - q) * (dq / (dq - dp));
  auto toScreen = [&](const engine::Vec4& c) {
    return engine::Vec2((c.x / c.w * 0.5f + 0.5f) * width, (0.5f - c.y / c.w * 0.5f) * height);
  };
  a = toScreen(p);
  b = toScreen(q);
  return true;
}

void ColliderOverlay::Draw(const engine::Scene& scene, const CameraView& camera) {
  if (!visible) return;
  lines_.clear();
  CollectColliderLines(scene, lines_);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const WireLine& line : lines_) {
    engine::Vec2 a, b;
    if (!ProjectLine(camera, line, display.x, display.y, a, b)) continue;
    dl->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), line.trigger ? kTriggerColour : kSolidColour, 1.5f);
  }
  // What the colours mean, in the top left corner (under the F1 overlay when that is shown).
  const char* solid = "solid  ";
  const char* trigger = "trigger";
  const ImVec2 at(8, 8), solidSize = ImGui::CalcTextSize(solid), triggerSize = ImGui::CalcTextSize(trigger);
  dl->AddRectFilled(ImVec2(at.x - 4, at.y - 3), ImVec2(at.x + solidSize.x + triggerSize.x + 4, at.y + solidSize.y + 3),
                    IM_COL32(0, 0, 0, 150), 3);
  dl->AddText(at, kSolidColour, solid);
  dl->AddText(ImVec2(at.x + solidSize.x, at.y), kTriggerColour, trigger);
}

}  // namespace view
