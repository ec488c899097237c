#pragma once
// What the window draws of the UI, flattened for Dear ImGui draw lists. Nothing here knows of
// ImGui; every rectangle and point is already in pixels of pointer.screenSize with the origin at
// the top-left and y downwards, every colour RGBA 0..1.
//
// Screen UI (CollectUiDrawList), in drawing order: canvases by sortOrder, then enable order; in
// each canvas's tree parents first, siblings in order, an object's components in order.
//
//   Image: AddRectFilled(rect) in `color`; `sprite` names a procedural shape to draw in the rect
//          instead ("RoundedRect", "Circle", "Coin", ...; unknown names as a plain rect). `rect`
//          is already cut to the fill amount; `fullRect` is the whole image. An image on a
//          button's object carries the button's state (pressed, disabled) for the drawer to show.
//   Text:  AddText with a font at `fontPixels`, measured with CalcTextSize and placed inside
//          `rect` by `align` (AlignFractions: x from the left, y from the top), with an outline
//          when `outline` is not transparent. A label on (or inside) a button carries its state.
// Items below a Mask carry `clip`, the rectangle they are cut to (masks nested: their overlap).
// World text (CollectWorldTextDrawList), far to near: `point` is where the text's box is
// anchored by `align` (Center: the box's centre at the point), at `fontPixels`.
// Items that would not show (inactive, disabled, alpha 0, zero size, empty text, behind the
// camera) are left out. The strings point into the components: use the lists within the frame.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_node.h"

namespace engine {

class Scene;
class SceneObject;
class Camera;

struct UiDrawItem {
  enum Kind { Image, Text };
  Kind kind = Image;
  const SceneObject* object = nullptr;
  UiRect rect;      // pixels: the filled part of an image; the box of a text
  UiRect fullRect;  // pixels: the whole node
  Vec4 color{1, 1, 1, 1};
  std::string_view sprite;  // Image
  std::string_view text;    // Text
  float fontPixels = 0;     // Text
  TextAlign align = TextAlign::Center;
  Vec4 outline{0, 0, 0, 0};  // Text
  float cornerPixels = -1;   // Image, "RoundedRect": below 0, a quarter of the shorter side
  bool onButton = false;     // the object is a button, or stands inside one
  ButtonState buttonState = ButtonState::Normal;
  UiRect buttonRect;  // pixels: that button's rectangle, when `onButton`
  bool clipped = false;
  UiRect clip;  // pixels, when `clipped`
};

struct WorldTextDrawItem {
  const SceneObject* object = nullptr;
  Vec2 point{0, 0};  // pixels
  float depth = 0;   // world units in front of the camera
  float fontPixels = 0;
  Vec4 color{1, 1, 1, 1};
  std::string_view text;
  TextAlign align = TextAlign::Center;
};

std::vector<UiDrawItem> CollectUiDrawList(const Scene& scene);
std::vector<WorldTextDrawItem> CollectWorldTextDrawList(const Scene& scene, const Camera& camera);

}  // namespace engine
