#pragma once
// Draws the scene's UI through Dear ImGui draw lists: the 3D labels standing in the world first,
// then the canvases: images with their procedural sprites, labels in the screens' typeface with a
// shadow or an outline, and buttons that look like a phone game's (a rounded face over a darker
// lip; held down, the face sinks onto the lip; switched off, it greys out). The engine gives
// every item in pixels of pointer.screenSize; `pixelsPerUnit` turns those into ImGui's units (the
// framebuffer scale of a high-density display).
#include "engine/scene/scene.h"

struct ImDrawList;

namespace view {

class UiFonts;

class CanvasDrawer {
 public:
  void Draw(const engine::Scene& scene, ImDrawList& draw, float pixelsPerUnit, const UiFonts& fonts);
};

}  // namespace view
