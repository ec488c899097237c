#pragma once
// Canvas: the root of a screen-space UI tree.
//
// Canvas units: the canvas is `referenceResolution` big on a screen of that size and scales with
// the screen: ScaleFactor() pixels per unit blends the width ratio and the height ratio
// geometrically by `matchWidthOrHeight` (0: match the width, 1: the height). Its rectangle is
// centred on 0,0 with y up, so UI world positions read as canvas units from the screen centre
// (the canvas object's own transform is not used: keep it at the origin).
//
// Every frame the canvas lays out its nodes (RectNode) for the current screen and turns pointer
// presses into button presses: a button is pressed when the pointer goes down and comes up on it,
// the topmost interactable one under the pointer.
//
// A tool panel (ToolPanel) below a canvas is not part of it: the window shows it as a tool window.
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/rect_node.h"

namespace engine {

class Button;

class Canvas final : public Component {
  STICKSTACK_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;  // canvases draw in ascending order (then in the order they were enabled)

  Vec2 ScreenSize() const;                   // engine::Get().pointer.screenSize, at least 1 × 1
  float ScaleFactor() const;                 // pixels per canvas unit
  Vec2 Size() const;                         // canvas units
  UiRect Rect() const;                       // canvas units, centred on 0,0
  Vec2 CanvasToScreen(const Vec2& p) const;  // pixels, top-left origin
  UiRect CanvasToScreen(const UiRect& r) const;
  Vec2 ViewportToCanvas(const Vec2& viewport) const;  // viewport: 0,0 bottom-left

  // Moves every node whose anchor point moved (the screen changed shape, a parent resized) so
  // that its anchored position stays. Nodes seen for the first time keep where they are, except
  // in the canvas's first layout, where scene positions are read as laid out for the reference
  // resolution.
  void Layout();
  // The active objects below the canvas, parents before children, siblings in order: the order
  // they are drawn in. Canvases further down are left to draw themselves.
  void VisitInDrawOrder(const std::function<void(SceneObject&, const UiBox&)>& visit) const;
  // The topmost active, enabled, interactable button whose rectangle holds the pixel.
  Button* ButtonAt(const Vec2& screenPixel) const;
  // The button the pointer went down on, while the pointer is held over it (it shows pressed).
  Button* HeldButton() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override { Layout(); }

  static void Reflect(TypeBuilder<Canvas>& b);

 private:
  void LayoutBelow(SceneObject& parent, const UiRect& referenceParent, const UiRect& parentLocal, bool firstLayout);
  Ref<Button> pressed_;
};

}  // namespace engine
