#include "view/canvas_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace view {

namespace {

using engine::Vec2;
using engine::Vec4;

ImU32 Colour(const Vec4& c, float shade = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x * shade, 0.0f, 1.0f), std::clamp(c.y * shade, 0.0f, 1.0f),
                                               std::clamp(c.z * shade, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

struct Box {
  ImVec2 min, max;
  float W() const { return max.x - min.x; }
  float H() const { return max.y - min.y; }
  ImVec2 Centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  ImVec2 At(float fx, float fy) const { return {min.x + W() * fx, min.y + H() * fy}; }
};

Box ToBox(const engine::UiRect& r, float pixelsPerUnit) {
  return {{r.min.x / pixelsPerUnit, r.min.y / pixelsPerUnit},
          {(r.min.x + r.size.x) / pixelsPerUnit, (r.min.y + r.size.y) / pixelsPerUnit}};
}

// The sprites are drawn, not loaded: every shape the scenes name is a few ImGui primitives.
void DrawSprite(ImDrawList& d, std::string_view sprite, const Box& b, ImU32 fill, const Vec4& colour) {
  const float r = std::min(b.W(), b.H()) * 0.5f;
  if (sprite == "RoundedRect") {
    d.AddRectFilled(b.min, b.max, fill, r * 0.5f);
  } else if (sprite == "Circle") {
    d.AddCircleFilled(b.Centre(), r, fill, 48);
  } else if (sprite == "Coin") {
    d.AddCircleFilled(b.Centre(), r, fill, 48);
    d.AddCircle(b.Centre(), r * 0.72f, Colour(colour, 0.75f), 48, std::max(1.0f, r * 0.12f));
  } else if (sprite == "Crown") {
    const ImVec2 pts[] = {b.At(0.05f, 0.9f), b.At(0.05f, 0.25f), b.At(0.3f, 0.55f), b.At(0.5f, 0.1f),
                          b.At(0.7f, 0.55f), b.At(0.95f, 0.25f), b.At(0.95f, 0.9f)};
    // Convex pieces: the band and three points.
    d.AddRectFilled(b.At(0.05f, 0.55f), b.At(0.95f, 0.9f), fill);
    d.AddTriangleFilled(pts[1], pts[2], b.At(0.05f, 0.55f), fill);
    d.AddTriangleFilled(b.At(0.3f, 0.55f), pts[3], b.At(0.7f, 0.55f), fill);
    d.AddTriangleFilled(pts[4], pts[5], b.At(0.95f, 0.55f), fill);
  } else if (sprite == "Hand") {
    // A pointing finger over a palm.
    d.AddRectFilled(b.At(0.4f, 0.05f), b.At(0.6f, 0.6f), fill, b.W() * 0.1f);
    d.AddRectFilled(b.At(0.2f, 0.45f), b.At(0.85f, 0.95f), fill, b.W() * 0.15f);
  } else if (sprite == "Arrow") {
    d.AddRectFilled(b.At(0.35f, 0.45f), b.At(0.65f, 0.95f), fill);
    d.AddTriangleFilled(b.At(0.5f, 0.05f), b.At(0.95f, 0.5f), b.At(0.05f, 0.5f), fill);
  } else {
    d.AddRectFilled(b.min, b.max, fill);
  }
}

void DrawText(ImDrawList& d, ImFont* font, float size, const ImVec2& anchor, engine::Vec2 fractions, ImU32 colour,
              std::string_view text) {
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size());
  const ImVec2 at(anchor.x - extent.x * fractions.x, anchor.y - extent.y * fractions.y);
  // A soft shadow keeps white text readable on the light sky and track.
  const ImU32 alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
  d.AddText(font, size, ImVec2(at.x + size * 0.06f, at.y + size * 0.06f), IM_COL32(0, 0, 0, alpha * 2 / 5), text.data(),
            text.data() + text.size());
  d.AddText(font, size, at, colour, text.data(), text.data() + text.size());
}

// A button under a held pointer shows pressed.
bool HeldDown(const engine::SceneObject& o, const engine::UiRect& r) {
  const auto* button = o.GetComponent<engine::Button>();
  if (!button || !button->interactable) return false;
  const engine::Pointer& p = engine::Get().pointer;
  if (!p.Button()) return false;
  const Vec2 s = p.screenSize;
  const Vec2 at(p.ViewportPosition().x * s.x, (1 - p.ViewportPosition().y) * s.y);
  return at.x >= r.min.x && at.y >= r.min.y && at.x <= r.min.x + r.size.x && at.y <= r.min.y + r.size.y;
}

}  // namespace

void CanvasDrawer::Draw(const engine::Scene& scene, ImDrawList& d, float pixelsPerUnit, ImFont* font) {
  if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
  if (const engine::Camera* camera = engine::Camera::Main(scene))
    for (const engine::WorldTextDrawItem& t : engine::CollectWorldTextDrawList(scene, *camera))
      DrawText(d, font, t.fontPixels / pixelsPerUnit, ImVec2(t.point.x / pixelsPerUnit, t.point.y / pixelsPerUnit),
               engine::AlignFractions(t.align), Colour(t.color), t.text);

  for (const engine::UiDrawItem& item : engine::CollectUiDrawList(scene)) {
    if (item.kind == engine::UiDrawItem::Image) {
      const float shade = item.object && HeldDown(*item.object, item.fullRect) ? 0.75f : 1.0f;
      DrawSprite(d, item.sprite, ToBox(item.rect, pixelsPerUnit), Colour(item.color, shade), item.color);
    } else {
      const Box b = ToBox(item.rect, pixelsPerUnit);
      const engine::Vec2 f = engine::AlignFractions(item.align);
      DrawText(d, font, item.fontPixels / pixelsPerUnit, b.At(f.x, f.y), f, Colour(item.color), item.text);
    }
  }
}

}  // namespace view
