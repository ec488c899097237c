#pragma once
// Image: a filled rectangle of its object's RectNode, in a colour, optionally cut to a fill
// amount (progress bars) and drawn as a procedural shape named by `sprite`.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/rect_node.h"

namespace engine {

// Which part of the rectangle a fill amount below 1 keeps.
enum class FillMethod { Horizontal, Vertical };  // from the left, from the bottom
STICKSTACK_ENUM(FillMethod, Horizontal, Vertical)

class Image : public Component {
  STICKSTACK_COMPONENT(Image)
 public:
  Vec4 color{1, 1, 1, 1};  // RGBA, 0..1
  float fillAmount = 1;    // 0..1
  FillMethod fillMethod = FillMethod::Horizontal;
  // A shape the window draws by name: "" or "Rect" (plain), "RoundedRect", "Circle", "Coin",
  // "Crown", "Hand", "Arrow", "Gear". The window draws a name it does not know as a plain
  // rectangle.
  std::string sprite;
  // The corner radius of a "RoundedRect", in canvas units; below 0, a quarter of the shorter side.
  float cornerRadius = -1;

  float Alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }
  // The filled part of a rectangle (pixels, top-left origin).
  UiRect Filled(const UiRect& screenRect) const;

  void Awake() override;
  static void Reflect(TypeBuilder<Image>& b);
};

// Warns once (naming the object) when a drawn UI component has no RectNode beside it.
void WarnIfNoRectNode(const Component& c);

}  // namespace engine
