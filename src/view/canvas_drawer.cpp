/*
 * Turns the engine's collected UI items into ImGui primitives, in the order they arrive, so later
 * items cover earlier ones. Draw converts each item's rectangle to ImGui units, then sends images
 * to DrawButtonFace or DrawSprite and labels to DrawText. DrawButtonFace and Draw both derive the
 * lip from kLip, which keeps icons and labels centred on the button face as it moves. Nothing is
 * kept between calls.
 */
#include "view/canvas_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "view/ui_fonts.h"

namespace view {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr float kPi = 3.14159265f;
// A button's lip, as a share of its height: the darker edge under its face.
constexpr float kLip = 0.09f;

// Alpha stays as it is, so a darkened rim or lip fades together with the face it belongs to.
Vec4 Shaded(const Vec4& c, float shade) { return {c.x * shade, c.y * shade, c.z * shade, c.w}; }

// A switched-off button keeps its shape but loses its colour.
Vec4 Greyed(const Vec4& c) {
  // The weights sum to 1, so grey runs from 0 to 1 and the result from 0.45 (black) to 0.8
  // (white): dark and light buttons both end up in a middle band but can still be told apart.
  const float grey = c.x * 0.3f + c.y * 0.59f + c.z * 0.11f;
  const float g = 0.45f + grey * 0.35f;
  return {g, g, g, c.w * 0.8f};
}

ImU32 Colour(const Vec4& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                               std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

// A rectangle in ImGui units with y growing downwards: At(0, 0) is the top left corner, At(0.5f,
// 1) the middle of the bottom edge, and a positive Moved goes down.
struct Box {
  ImVec2 min, max;
  float W() const { return max.x - min.x; }
  float H() const { return max.y - min.y; }
  ImVec2 Centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  ImVec2 At(float fx, float fy) const { return {min.x + W() * fx, min.y + H() * fy}; }
  Box Moved(float dy) const { return {{min.x, min.y + dy}, {max.x, max.y + dy}}; }
};

// With 2 pixels per unit, a rectangle at x 100 and 40 wide spans 50 to 70. The divisor must not be
// zero; Draw sees to that.
Box ToBox(const engine::UiRect& r, float pixelsPerUnit) {
  return {{r.min.x / pixelsPerUnit, r.min.y / pixelsPerUnit},
          {(r.min.x + r.size.x) / pixelsPerUnit, (r.min.y + r.size.y) / pixelsPerUnit}};
}

// A negative radius asks for the default, a quarter of the shorter side. On an 80 by 40 box the
// limit is 20, so -1 gives 10 and 30 is cut to 20.
float CornerRadius(const Box& b, float cornerUnits) {
  const float limit = std::min(b.W(), b.H()) * 0.5f;
  return cornerUnits < 0 ? limit * 0.5f : std::min(cornerUnits, limit);
}

void DrawGear(ImDrawList& d, const Box& b, ImU32 fill) {
  const ImVec2 c = b.Centre();
  const float r = std::min(b.W(), b.H()) * 0.5f;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / kTeeth;
    const ImVec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    const float w = r * 0.2f;
    // Teeth start at 0.6 of the radius, inside the disc of 0.72 drawn below, so no gap shows where
    // they meet it.
    const ImVec2 inner(c.x + dir.x * r * 0.6f, c.y + dir.y * r * 0.6f), outer(c.x + dir.x * r, c.y + dir.y * r);
    d.AddQuadFilled(
        ImVec2(inner.x - side.x * w, inner.y - side.y * w), ImVec2(outer.x - side.x * w, outer.y - side.y * w),
        ImVec2(outer.x + side.x * w, outer.y + side.y * w), ImVec2(inner.x + side.x * w, inner.y + side.y * w), fill);
  }
  d.AddCircleFilled(c, r * 0.72f, fill, 32);
  // The hub is a translucent dark disc laid on top, not a hole, so it has to come last.
  d.AddCircleFilled(c, r * 0.3f, IM_COL32(0, 0, 0, 110), 24);
}

// The sprites are drawn, not loaded: every shape the scenes name is a few ImGui primitives.
void DrawSprite(ImDrawList& d, std::string_view sprite, const Box& b, const Vec4& colour, float cornerPixels) {
  const ImU32 fill = Colour(colour);
  const float r = std::min(b.W(), b.H()) * 0.5f;
  if (sprite == "RoundedRect") {
    d.AddRectFilled(b.min, b.max, fill, CornerRadius(b, cornerPixels));
  } else if (sprite == "Circle") {
    d.AddCircleFilled(b.Centre(), r, fill, 48);
  } else if (sprite == "Coin") {
    // A gold disc with a darker rim, an inner ring and a glint.
    d.AddCircleFilled(b.Centre(), r, Colour(Shaded(colour, 0.78f)), 48);
    // Covers all but the outer 14% of the darker disc, which is left showing as the rim.
    d.AddCircleFilled(b.Centre(), r * 0.86f, fill, 48);
    d.AddCircle(b.Centre(), r * 0.6f, Colour(Shaded(colour, 0.8f)), 40, std::max(1.0f, r * 0.1f));
    d.AddCircleFilled(b.At(0.36f, 0.32f), r * 0.14f, IM_COL32(255, 255, 255, static_cast<int>(170 * colour.w)), 16);
  } else if (sprite == "Crown") {
    const ImVec2 pts[] = {b.At(0.05f, 0.9f), b.At(0.05f, 0.25f), b.At(0.3f, 0.55f), b.At(0.5f, 0.1f),
                          b.At(0.7f, 0.55f), b.At(0.95f, 0.25f), b.At(0.95f, 0.9f)};
    // Convex pieces: the band and three points.
    d.AddRectFilled(b.At(0.05f, 0.55f), b.At(0.95f, 0.9f), fill);
    // The three points stand on the band's top edge, at 0.55 of the height.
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
  } else if (sprite == "Gear") {
    DrawGear(d, b, fill);
  } else {
    // A sprite name that matches none of the above, an empty one included, gives a plain
    // rectangle.
    d.AddRectFilled(b.min, b.max, fill);
  }
}

// A button's own image: a darker lip under the face; held down, the face sits on the lip.
void DrawButtonFace(ImDrawList& d, std::string_view sprite, const Box& b, const Vec4& colour, float cornerPixels,
                    engine::ButtonState state) {
  // The face gives up the lip's height, so the whole button stays inside its rectangle: 100 units
  // high makes a face of 91 over a lip of 9.
  const float lip = b.H() * kLip;
  const Vec4 face = state == engine::ButtonState::Disabled ? Greyed(colour) : colour;
  const Box faceBox{b.min, {b.max.x, b.max.y - lip}};
  if (state == engine::ButtonState::Pressed) {
    // Moved down by the lip, the face reaches the rectangle's bottom edge and leaves no lip to
    // draw.
    DrawSprite(d, sprite, faceBox.Moved(lip), Shaded(face, 0.85f), cornerPixels);
    return;
  }
  // The lip is a full copy of the sprite, drawn first; the face then hides all but its bottom
  // strip, whose corners match the face's.
  DrawSprite(d, sprite, faceBox.Moved(lip), Shaded(face, 0.62f), cornerPixels);
  DrawSprite(d, sprite, faceBox, face, cornerPixels);
}

// `fractions` says which point of the text lands on `anchor`: 0 its left or top edge, 0.5 its
// middle, 1 its right or bottom edge. Text 80 wide at anchor x 200 with 0.5 starts at 160. Nothing
// is drawn when no font is found.
void DrawText(ImDrawList& d, const UiFonts& fonts, float size, const ImVec2& anchor, engine::Vec2 fractions,
              const Vec4& colour, const Vec4& outline, std::string_view text) {
  ImFont* font = fonts.ForPixels(size);
  if (!font) return;
  const char* b = text.data();
  const char* e = text.data() + text.size();
  // A wrap width of 0 and a huge maximum measure the text without wrapping it. The end pointer is
  // passed along because a string_view need not end in a null.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, b, e);
  const ImVec2 at(std::round(anchor.x - extent.x * fractions.x), std::round(anchor.y - extent.y * fractions.y));
  if (outline.w > 0) {
    // Eight copies around the glyphs make a rim that reads on any background.
    const float t = std::max(1.0f, size * 0.07f);
    // The rim's alpha is multiplied by the text's, so both fade together.
    const ImU32 rim = Colour({outline.x, outline.y, outline.z, outline.w * colour.w});
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * kPi / 4;
      d.AddText(font, size, ImVec2(at.x + std::cos(a) * t, at.y + std::sin(a) * t), rim, b, e);
    }
    // A ninth copy, lower than the rest, thickens the bottom: at size 40 the rim is 2.8 wide and
    // this one sits 3.92 down.
    d.AddText(font, size, ImVec2(at.x, at.y + t * 1.4f), rim, b, e);
  } else {
    // A soft shadow keeps white text readable on the light sky and track.
    d.AddText(font, size, ImVec2(at.x + size * 0.05f, at.y + size * 0.06f), Colour({0, 0, 0, colour.w * 0.4f}), b, e);
  }
  d.AddText(font, size, at, Colour(colour), b, e);
}

}  // namespace

void CanvasDrawer::Draw(const engine::Scene& scene, ImDrawList& d, float pixelsPerUnit, const UiFonts& fonts) {
  // Every size below is divided by this.
  if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
  if (const engine::Camera* camera = engine::Camera::Main(scene))
    for (const engine::WorldTextDrawItem& t : engine::CollectWorldTextDrawList(scene, *camera))
      DrawText(d, fonts, t.fontPixels / pixelsPerUnit, ImVec2(t.point.x / pixelsPerUnit, t.point.y / pixelsPerUnit),
               engine::AlignFractions(t.align), t.color, {0.1f, 0.1f, 0.15f, 0.85f}, t.text);

  for (const engine::UiDrawItem& item : engine::CollectUiDrawList(scene)) {
    if (item.clipped) {
      const Box c = ToBox(item.clip, pixelsPerUnit);
      // `true` intersects with the clip rectangle already in force; the pop at the end of the loop
      // must match it.
      d.PushClipRect(c.min, c.max, true);
    }
    // Only an image on the object that carries the Button is drawn as face and lip; other items on
    // the button just move with the face.
    const bool ownButton = item.onButton && item.object && item.object->GetComponent<engine::Button>();
    const bool disabled = item.onButton && item.buttonState == engine::ButtonState::Disabled;
    // What stands on a button sits on its face, which is raised by the lip and sinks onto it
    // while the button is held.
    const float lip = item.onButton ? item.buttonRect.size.y / pixelsPerUnit * kLip : 0;
    // The raised face's centre is half a lip above the rectangle's centre, and the pressed face's
    // half a lip below: 4.5 up or down for a button 100 high.
    const float onFace = item.buttonState == engine::ButtonState::Pressed ? lip * 0.5f : -lip * 0.5f;
    // Negative means the default radius, so it is passed on as a marker and not scaled.
    const float corner = item.cornerPixels < 0 ? -1 : item.cornerPixels / pixelsPerUnit;
    if (item.kind == engine::UiDrawItem::Image) {
      const Box b = ToBox(item.rect, pixelsPerUnit);
      if (ownButton)
        DrawButtonFace(d, item.sprite, b, item.color, corner, item.buttonState);
      else
        DrawSprite(d, item.sprite, b.Moved(item.onButton ? onFace : 0), disabled ? Greyed(item.color) : item.color,
                   corner);
    } else {
      const Box b = ToBox(item.rect, pixelsPerUnit).Moved(item.onButton ? onFace : 0);
      const engine::Vec2 f = engine::AlignFractions(item.align);
      Vec4 colour = item.color;
      // A label on a disabled button keeps its hue and only fades; DrawText carries the fade over
      // to its outline or shadow.
      if (disabled) colour.w *= 0.6f;
      // The same fractions pick the point in the box and the point in the text, so right-aligned
      // text ends at the box's right edge.
      DrawText(d, fonts, item.fontPixels / pixelsPerUnit, b.At(f.x, f.y), f, colour, item.outline, item.text);
    }
    if (item.clipped) d.PopClipRect();
  }
}

}  // namespace view
