/*
 * Flattens a scene's UI and world texts into lists of draw items, ordered back to front. Canvases
 * go by sort order and the objects inside one by draw order, with an item for each visible image
 * or label that carries its pixel rectangle, mask clip and button state. World texts are projected
 * through the camera instead and sorted by depth.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/main_camera.h"
#include "engine/engine.h"
#include "engine/scene/enabled_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text3d.h"

namespace engine {

namespace {

// The overlap of the masks above `o` (below its canvas), in pixels; false when none cuts it.
bool ClipOf(const SceneObject& o, const Canvas& canvas, UiRect& clip) {
  bool any = false;
  // Starts at the parent, so a mask does not clip what its own object draws.
  for (const SceneObject* p = o.Parent(); p && p != &canvas.Object(); p = p->Parent()) {
    const Mask* mask = p->GetComponent<Mask>();
    const RectNode* node = p->GetComponent<RectNode>();
    if (!mask || !mask->Enabled() || !node) continue;
    const UiRect r = node->ScreenRect();
    if (!any) {
      clip = r;
      any = true;
      continue;
    }
    const Vec2 lo = glm::max(clip.min, r.min), hi = glm::min(clip.Max(), r.Max());
    // Masks that do not overlap give an empty clip, not a negative size: 0 to 100 against 150 to
    // 200 has lo = 150 and hi = 100, so the size becomes 0.
    clip = {lo, glm::max(hi - lo, Vec2(0, 0))};
  }
  return any;
}

// The button an object belongs to: its own, or the nearest one above it below the canvas (the
// caption inside a button shows the button's state too).
const Button* ButtonOf(const SceneObject& o, const Canvas& canvas) {
  // A disabled button is passed over, and an enabled one further up may answer instead.
  for (const SceneObject* p = &o; p && p != &canvas.Object(); p = p->Parent())
    if (const Button* b = p->GetComponent<Button>(); b && b->Enabled()) return b;
  return nullptr;
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList(const Scene& scene) {
  std::vector<Canvas*> canvases = EnabledList<Canvas>::In(scene);
  // A stable sort keeps canvases of equal sortOrder in the order the enabled list gave them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiDrawItem> items;
  for (const Canvas* canvas : canvases) {
    const float scale = canvas->ScaleFactor();
    canvas->VisitInDrawOrder([&](SceneObject& o, const UiBox& box) {
      // An object without a node draws nothing itself, but its children are still visited.
      if (!o.GetComponent<RectNode>()) return;
      const UiRect full = canvas->CanvasToScreen(box.ToCanvas());
      // Holds what the object's components have in common; each image or label starts from a copy.
      UiDrawItem base;
      base.object = &o;
      base.fullRect = full;
      base.clipped = ClipOf(o, *canvas, base.clip);
      if (const Button* button = ButtonOf(o, *canvas)) {
        base.onButton = true;
        base.buttonState = button->State();
        if (const RectNode* node = button->GetComponent<RectNode>()) base.buttonRect = node->ScreenRect();
      }
      for (auto& c : o.Components()) {
        if (!c->Enabled() || c->IsDestroying()) continue;
        if (const auto* image = dynamic_cast<const engine::Image*>(c.get())) {
          UiDrawItem item = base;
          item.rect = image->Filled(full);
          item.color = image->color;
          item.sprite = image->sprite;
          // A negative radius is passed on as -1, unscaled. Otherwise abs keeps a mirrored box
          // positive: radius 10, scale.y -2 and 1.5 pixels per unit give 30.
          item.cornerPixels = image->cornerRadius < 0 ? -1 : image->cornerRadius * std::abs(box.scale.y) * scale;
          if (item.color.w > 0 && item.rect.size.x > 0 && item.rect.size.y > 0) items.push_back(item);
        } else if (const auto* label = dynamic_cast<const Label*>(c.get())) {
          UiDrawItem item = base;
          item.kind = UiDrawItem::Text;
          item.rect = full;
          item.color = label->color;
          item.outline = label->outlineColor;
          item.text = label->text;
          item.fontPixels = label->fontSize * std::abs(box.scale.y) * scale;
          item.align = label->alignment;
          if (item.color.w > 0 && !item.text.empty() && item.fontPixels > 0) items.push_back(item);
        }
      }
    });
  }
  return items;
}

std::vector<WorldTextDrawItem> CollectWorldTextDrawList(const Scene& scene, const Camera& camera) {
  const float screenHeight = std::max(Get().pointer.screenSize.y, 1.0f);
  // Half the view's height at distance 1. A 60 degree field of view gives about 0.577, so text of
  // size 1 at depth 10 on a screen 1000 pixels high comes to about 87 pixels.
  const float tanHalf = std::tan(camera.fieldOfView * kDegToRad * 0.5f);
  std::vector<WorldTextDrawItem> items;
  for (const Text3D* t : EnabledList<Text3D>::In(scene)) {
    if (t->text.empty() || t->color.w <= 0) continue;
    const Vec3 s = camera.WorldToScreen(t->WorldPoint());
    // With a positive near clip this also keeps points behind the camera, and a depth of zero, out
    // of the division below.
    if (s.z < camera.nearClip || s.z > camera.farClip) continue;
    WorldTextDrawItem item;
    item.object = &t->Object();
    // Turns y around to count down from the top, as the canvas items do.
    item.point = {s.x, screenHeight - s.y};
    item.depth = s.z;
    // A line `size` world units high at distance z spans size / (2 z tan(fov/2)) of the height.
    item.fontPixels = t->size * screenHeight / (2 * s.z * tanHalf);
    item.color = t->color;
    item.text = t->text;
    item.align = t->alignment;
    items.push_back(item);
  }
  // Farther texts come first, so nearer ones are drawn over them.
  std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.depth > b.depth; });
  return items;
}

}  // namespace engine
