/*
 * Computes where UI objects lie by walking up to the nearest canvas and composing boxes on the way
 * back down. UiBoxOf does the walk and ChildBox each step; the RectNode getters convert that box
 * to the units asked for. Nothing is cached, so each call sees the current transforms.
 */
#include "engine/ui/rect_node.h"

#include "engine/ui/canvas.h"

namespace engine {

// A negative scale swaps the corners, so they are sorted again to keep the size from going
// negative.
UiRect UiBox::ToCanvas() const {
  const Vec2 a = origin + scale * local.min;
  const Vec2 b = origin + scale * local.Max();
  const Vec2 lo = glm::min(a, b);
  return {lo, glm::max(a, b) - lo};
}

// The pivot picks a point within the anchors' span: a parent from x = -100 with width 200, anchors
// 0 and 1 and pivot 0.25 give -100 + 200 * 0.25 = -50.
Vec2 AnchorPoint(const UiRect& parentLocal, const RectNode& node) {
  return parentLocal.min + parentLocal.size * (node.anchorMin + (node.anchorMax - node.anchorMin) * node.pivot);
}

UiBox ChildBox(const UiBox& parent, const SceneObject& child, const RectNode* node) {
  UiBox box;
  box.origin = parent.origin + parent.scale * Vec2(child.LocalPosition());
  box.scale = parent.scale * Vec2(child.LocalScale());
  if (node) {
    box.local.size = node->size + (node->anchorMax - node->anchorMin) * parent.local.size;
    // Puts the pivot at the local zero: width 200 with pivot 0.5 starts at -100.
    box.local.min = -node->pivot * box.local.size;
  } else {
    box.local = parent.local;
  }
  return box;
}

// When the walk finds no canvas, `out` and `canvas` are left as they were.
bool UiBoxOf(const SceneObject& o, UiBox& out, const Canvas** canvas) {
  if (const Canvas* c = o.GetComponent<Canvas>()) {
    out = {{0, 0}, {1, 1}, c->Rect()};
    if (canvas) *canvas = c;
    return true;
  }
  if (!o.Parent()) return false;
  UiBox parent;
  if (!UiBoxOf(*o.Parent(), parent, canvas)) return false;
  out = ChildBox(parent, o, o.GetComponent<RectNode>());
  return true;
}

Canvas* RectNode::GetCanvas() const {
  for (SceneObject* o = Object().Parent(); o; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// The object's own scale is not applied; off a canvas the plain `size` is returned.
Vec2 RectNode::RectSize() const {
  UiBox box;
  return UiBoxOf(Object(), box) ? box.local.size : size;
}

UiRect RectNode::CanvasRect() const {
  UiBox box;
  if (!UiBoxOf(Object(), box)) return {-pivot * size, size};
  return box.ToCanvas();
}

UiRect RectNode::ScreenRect() const {
  const Canvas* canvas = nullptr;
  UiBox box;
  if (!UiBoxOf(Object(), box, &canvas)) return {};
  return canvas->CanvasToScreen(box.ToCanvas());
}

Vec2 RectNode::AnchoredPosition() const {
  UiBox parent;
  const Vec2 local(Object().LocalPosition());
  if (!Object().Parent() || !UiBoxOf(*Object().Parent(), parent)) return local;
  return local - AnchorPoint(parent.local, *this);
}

// Inverse of AnchoredPosition: off a canvas the anchor is zero in both, so `p` becomes the local
// position. Depth is preserved.
void RectNode::SetAnchoredPosition(const Vec2& p) {
  UiBox parent;
  Vec2 anchor(0, 0);
  if (Object().Parent() && UiBoxOf(*Object().Parent(), parent)) anchor = AnchorPoint(parent.local, *this);
  const float z = Object().LocalPosition().z;
  Object().SetLocalPosition({p + anchor, z});
}

void RectNode::Reflect(TypeBuilder<RectNode>& b) {
  b.REFLECT_FIELD(anchorMin)
      .REFLECT_FIELD(anchorMax)
      .REFLECT_FIELD(pivot)
      .REFLECT_FIELD(size);
}

}  // namespace engine
