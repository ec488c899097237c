#pragma once
// The F3 overlay: every collider of the scene as a wire frame over the picture, solid ones in one
// colour and triggers in another, drawn from the shapes the physics builds for them (boxes,
// spheres, capsules; see engine::Collider::Describe), so that a designer sees what touches what.
// Collecting the lines reads the scene only; drawing them is Dear ImGui's, on top of the scene.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene.h"
#include "view/draw_list.h"

struct ImDrawList;

namespace view {

struct WireLine {
  engine::Vec3 a, b;  // world space
  bool trigger = false;
};

// The wire frames of every enabled collider on an active object, appended to `out`.
void CollectColliderLines(const engine::Scene& scene, std::vector<WireLine>& out);

// Where a world line lands on a `width` × `height` display, in pixels from the top left: false
// when it lies wholly behind the camera (a line that crosses the near plane is cut there).
bool ProjectLine(const CameraView& camera, const WireLine& line, float width, float height, engine::Vec2& a,
                 engine::Vec2& b);

class ColliderOverlay {
 public:
  // Inside an ImGui frame: the lines of the scene through `camera`, over the whole display.
  void Draw(const engine::Scene& scene, const CameraView& camera);
  bool visible = false;

 private:
  std::vector<WireLine> lines_;  // kept between frames
};

}  // namespace view
