#pragma once
// The scene's tool panels (engine ToolPanel: the tuning panels) as Dear ImGui windows over the
// game. A click on one of their buttons is handed to `click` by the button's object name, the way
// an input script presses it, so that the window's --record replays it; with no `click` the
// button is pressed at once.
#include <functional>
#include <string>

#include "engine/scene/scene.h"

namespace view {

class UiFonts;

void DrawToolWindows(engine::Scene& scene, const UiFonts& fonts,
                     const std::function<void(const std::string& objectName)>& click);

}  // namespace view
