/*
 * Sizes the canvas from the pointer's screen size, keeps its tree of nodes anchored as that size
 * changes, and hit-tests buttons. Layout walks the tree from the canvas rectangle and shifts local
 * positions; drawing order and hit tests then walk it again, building boxes from those positions.
 * Update compares the button under the pointer at press and at release, through `pressed_`, and
 * calls the button when they match. Awake must lay out first, since only that pass reads positions
 * against the reference resolution.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene/enabled_list.h"
#include "engine/ui/button.h"
#include "engine/ui/tool_panel.h"

namespace engine {

// The floor of 1 keeps the logarithms and divisions below finite when the window reports no size.
Vec2 Canvas::ScreenSize() const {
  const Vec2 s = Get().pointer.screenSize;
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Canvas::ScaleFactor() const {
  const Vec2 screen = ScreenSize();
  const Vec2 ref{std::max(referenceResolution.x, 1.0f), std::max(referenceResolution.y, 1.0f)};
  const float m = Clamp01(matchWidthOrHeight);
  // Blending logarithms makes doubling and halving cancel out. With a 1080 × 1920 reference, a
  // 2160 × 1920 screen and a match of 0.5, the exponent is 1 * 0.5 + 0 * 0.5, so the scale is
  // about 1.41.
  return std::exp2(std::log2(screen.x / ref.x) * (1 - m) + std::log2(screen.y / ref.y) * m);
}

Vec2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

UiRect Canvas::Rect() const {
  const Vec2 size = Size();
  return {-size * 0.5f, size};
}

Vec2 Canvas::CanvasToScreen(const Vec2& p) const {
  const Vec2 screen = ScreenSize();
  const float s = ScaleFactor();
  return {screen.x * 0.5f + p.x * s, screen.y * 0.5f - p.y * s};
}

UiRect Canvas::CanvasToScreen(const UiRect& r) const {
  const float s = ScaleFactor();
  // The y axis flips, so the top-left pixel corner comes from the smallest x and the largest y.
  return {CanvasToScreen(Vec2(r.min.x, r.Max().y)), r.size * s};
}

Vec2 Canvas::ViewportToCanvas(const Vec2& viewport) const { return (viewport - 0.5f) * Size(); }

void Canvas::Awake() {
  // The first layout reads the scene's positions against the reference resolution.
  const UiRect reference{-referenceResolution * 0.5f, referenceResolution};
  LayoutBelow(Object(), reference, Rect(), true);
}

void Canvas::OnEnable() { EnabledList<Canvas>::Add(this); }
void Canvas::OnDisable() { EnabledList<Canvas>::Remove(this); }

void Canvas::Layout() { LayoutBelow(Object(), Rect(), Rect(), false); }

void Canvas::LayoutBelow(SceneObject& parent, const UiRect& referenceParent, const UiRect& parentLocal,
                         bool firstLayout) {
  for (SceneObject* child : parent.Children()) {
    if (child->IsDestroying()) continue;
    // Every node of every screen, every frame: one pass over its components finds both.
    RectNode* node = nullptr;
    bool nestedCanvas = false;
    for (const auto& c : child->Components()) {
      if (c->IsDestroying()) continue;
      nestedCanvas = nestedCanvas || ComponentAs<Canvas>(c.get());
      if (!node) node = ComponentAs<RectNode>(c.get());
    }
    // The whole subtree is left out, because a nested canvas lays out its own nodes.
    if (nestedCanvas) continue;
    if (node) {
      const Vec2 anchor = AnchorPoint(parentLocal, *node);
      // A node first met after the first layout records the current anchor, so the comparison
      // below finds no move and it stays put.
      if (!node->layoutAnchor_) node->layoutAnchor_ = firstLayout ? AnchorPoint(referenceParent, *node) : anchor;
      if (*node->layoutAnchor_ != anchor) {
        const Vec3 p = child->LocalPosition();
        // Adding only the difference keeps moves made by game code. An anchor going from y 960 to
        // 1000 takes a node at 910 to 950, still 50 below it.
        const Vec2 moved = Vec2(p) + anchor - *node->layoutAnchor_;
        child->SetLocalPosition({moved, p.z});
        node->layoutAnchor_ = anchor;
      }
    }
    // Only the sizes matter below; a unit box stands in for the parent's transform. The
    // reference sizes only place the first layout's anchors.
    const UiRect refLocal = firstLayout ? ChildBox({{0, 0}, {1, 1}, referenceParent}, *child, node).local : UiRect{};
    const UiBox box = ChildBox({{0, 0}, {1, 1}, parentLocal}, *child, node);
    LayoutBelow(*child, refLocal, box.local, firstLayout);
  }
}

namespace {
void VisitBelow(const SceneObject& parent, const UiBox& box,
                const std::function<void(SceneObject&, const UiBox&)>& visit) {
  for (SceneObject* child : parent.Children()) {
    // Skipping a child here also hides everything below it from drawing and hit tests.
    if (!child->ActiveInHierarchy() || child->IsDestroying() || child->GetComponent<Canvas>() ||
        child->GetComponent<ToolPanel>())
      continue;
    const UiBox childBox = ChildBox(box, *child, child->GetComponent<RectNode>());
    visit(*child, childBox);
    VisitBelow(*child, childBox, visit);
  }
}
}  // namespace

void Canvas::VisitInDrawOrder(const std::function<void(SceneObject&, const UiBox&)>& visit) const {
  VisitBelow(Object(), {{0, 0}, {1, 1}, Rect()}, visit);
}

// Later visits draw on top, so the last hit wins. Images and labels in front do not block a
// button.
Button* Canvas::ButtonAt(const Vec2& screenPixel) const {
  Button* top = nullptr;
  VisitInDrawOrder([&](SceneObject& o, const UiBox& box) {
    Button* b = o.GetComponent<Button>();
    if (b && b->Enabled() && b->interactable && o.GetComponent<RectNode>() &&
        CanvasToScreen(box.ToCanvas()).Contains(screenPixel))
      top = b;
  });
  return top;
}

namespace {
Vec2 PointerPixel(const Pointer& p, const Vec2& screen) {
  const Vec2 v = p.ViewportPosition();
  return {v.x * screen.x, (1 - v.y) * screen.y};
}
}  // namespace

Button* Canvas::HeldButton() const {
  Button* pressed = pressed_.Get();
  const Pointer& p = Get().pointer;
  if (!pressed || !p.Button()) return nullptr;
  return ButtonAt(PointerPixel(p, ScreenSize())) == pressed ? pressed : nullptr;
}

void Canvas::Update() {
  const Pointer& p = Get().pointer;
  if (!p.ButtonDown() && !p.ButtonUp()) return;
  Button* under = ButtonAt(PointerPixel(p, ScreenSize()));
  // The press is stored before the release is handled, so a tap that begins and ends within one
  // frame still counts.
  if (p.ButtonDown()) pressed_ = under;
  if (p.ButtonUp()) {
    Button* pressed = pressed_.Get();
    pressed_ = nullptr;
    if (pressed && pressed == under) {
      std::string reason;
      if (!pressed->Press(&reason)) Get().log.Warning(reason);
    }
  }
}

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
  b.REFLECT_FIELD(referenceResolution).REFLECT_FIELD(matchWidthOrHeight).REFLECT_FIELD(sortOrder);
}

}  // namespace engine
