#pragma once
// RectNode: the rectangle of a UI object, laid out in its parent's rectangle.
//
// Units are canvas units (see canvas.h): y up, the canvas centre at 0,0. The object's transform
// is the node's true transform: its local position is where its pivot sits relative to the
// parent's pivot, and its local scale scales the node and everything below it about the pivot.
// So world moves and tweens of UI objects (coins flying from one node to another) land where the
// nodes are drawn. Rotation is not used for UI.
//
// Anchors: anchorMin/anchorMax are fractions of the parent's rectangle. The node's size is
// `size` plus the anchors' span of the parent (equal anchors: the size is just `size`; anchors
// 0,0 and 1,1 with size 0: the node fills its parent). The anchored position (pivot relative to
// its anchor point) stays put when the parent's rectangle changes, as on a screen of another
// shape: the canvas shifts the node's local position by the anchor point's move (Canvas::Layout).
//
// Positions in scene and template files are local positions as laid out at the canvas's
// reference resolution. On a 1080 × 1920 reference a bar 50 units below the top is
//   "position": [0, 910, 0], RectNode "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1]
// and stays 50 units below the top on any screen. Nodes added while the game runs (instances
// placed at a world position) stay where they were put.
//
// An object without a RectNode under a canvas is a group: it has its parent's rectangle, moved
// and scaled by its own transform.
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Canvas;

// A rectangle by its min corner and size. In canvas units y grows upwards; in pixels (the
// *Screen* functions) the origin is the top-left of the window and y grows downwards, as Dear
// ImGui has it.
struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};
  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  // Half-open, so that a rectangle of no size holds nothing.
  bool Contains(const Vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
};

// How an object's own units map to canvas units, and its rectangle in its own units.
struct UiBox {
  Vec2 origin{0, 0};  // the pivot in canvas units
  Vec2 scale{1, 1};   // canvas units per own unit
  UiRect local;       // around the pivot, in own units
  UiRect ToCanvas() const;
};

class RectNode final : public Component {
  STICKSTACK_COMPONENT(RectNode)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // 0,0 bottom-left of the node, 1,1 top-right
  Vec2 size{100, 100};

  // The canvas the node is drawn on: the nearest one above it (nullptr: not on a canvas).
  Canvas* GetCanvas() const;
  // The node's size in its own units, anchors included.
  Vec2 RectSize() const;
  UiRect CanvasRect() const;
  UiRect ScreenRect() const;  // pixels, top-left origin
  // The pivot relative to the anchor point, in the parent's units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vec2& p);

  static void Reflect(TypeBuilder<RectNode>& b);

 private:
  friend class Canvas;
  // The anchor point (relative to the parent's pivot) that the local position was last laid
  // out against; empty until the canvas first lays the node out.
  std::optional<Vec2> layoutAnchor_;
};

// The box of any object under a canvas; false when the object is not on one.
bool UiBoxOf(const SceneObject& o, UiBox& out, const Canvas** canvas = nullptr);
// Where a node's pivot goes when its local position is zero, relative to the parent's pivot.
Vec2 AnchorPoint(const UiRect& parentLocal, const RectNode& node);
// A child's box from its parent's; `node` may be null (a group).
UiBox ChildBox(const UiBox& parent, const SceneObject& child, const RectNode* node);

}  // namespace engine
