#pragma once
// Draws the scene's UI through Dear ImGui draw lists: the 3D labels standing in the world first,
// then the canvases (images with their procedural sprites, labels, buttons that darken while they
// are held). The engine gives every item in pixels of pointer.screenSize; `pixelsPerUnit` turns
// those into ImGui's units (the framebuffer scale of a high-density display).
#include "engine/scene/scene.h"

struct ImDrawList;
struct ImFont;

namespace view {

class CanvasDrawer {
 public:
  void Draw(const engine::Scene& scene, ImDrawList& draw, float pixelsPerUnit, ImFont* font);
};

}  // namespace view
