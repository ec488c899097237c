#include "engine/ui/image.h"

#include "engine/engine.h"
#include "engine/ui/tool_panel.h"

namespace engine {

UiRect Image::Filled(const UiRect& r) const {
  const float f = Clamp01(fillAmount);
  if (fillMethod == FillMethod::Horizontal) return {r.min, {r.size.x * f, r.size.y}};
  // Pixels grow downwards: a fill from the bottom keeps the lower part.
  return {{r.min.x, r.min.y + r.size.y * (1 - f)}, {r.size.x, r.size.y * f}};
}

void WarnIfNoRectNode(const Component& c) {
  // A tool panel's labels are laid out by the window's tool window, not by rectangles.
  if (!c.GetComponent<RectNode>() && !InToolPanel(c.Object()))
    GetLog().Warning(c.TypeName() + " on \"" + c.Object().Name() + "\" has no RectNode beside it and is not drawn");
}

void Image::Awake() { WarnIfNoRectNode(*this); }

void Image::Reflect(TypeBuilder<Image>& b) {
  b.REFLECT_FIELD(color)
      .REFLECT_FIELD(fillAmount)
      .REFLECT_FIELD(fillMethod)
      .REFLECT_FIELD(sprite)
      .REFLECT_FIELD(cornerRadius);
}

}  // namespace engine
