#include "view/canvas_drawer.h"

#include <imgui.h>

namespace view {

void CanvasDrawer::Draw(const engine::Scene&, ImDrawList&, float, float, ImFont*) {}

}  // namespace view
