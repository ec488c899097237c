#pragma once
// Draws the scene's UI canvases (images, labels, buttons) into an ImGui draw list, scaled from
// the canvas's reference resolution to the window.
#include "engine/scene/scene.h"

struct ImDrawList;
struct ImFont;

namespace view {

class CanvasDrawer {
 public:
  // `width` × `height` is the display size in ImGui units.
  void Draw(const engine::Scene& scene, ImDrawList& draw, float width, float height, ImFont* font);
};

}  // namespace view
