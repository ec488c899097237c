#pragma once
// ToolPanel: a developer's window of labels and buttons (the tuning panels). The window shows each
// active panel as a Dear ImGui window over the game instead of drawing it on a canvas; its
// buttons are ordinary Buttons, so clicks in the window, {"click": NAME} lines of an input script
// and code press the same objects.
//
// Each active child of the panel's object is a row. A row's items are the row object itself and
// then its active children, in order: an object with a Button is a button, captioned by the Label
// beside it (else by its name); an object with a Label and no Button is text.
//
//   {"name": "DebugPanel", "active": false, "components": [{"type": "ToolPanel", "title": "Tuning"}],
//    "children": [
//      {"name": "ZSpeedRow", "components": [{"type": "Label", "text": "Run speed"}], "children": [
//        {"name": "ZSpeedText", "components": [{"type": "Label", "text": "0"}]},
//        {"name": "ZSpeedDown", "components": [{"type": "Label", "text": "-"},
//          {"type": "Button", "target": "UIManager", "operation": "AddSubtractZSpeed", "argument": -1}]}]}]}
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Button;
class Scene;

class ToolPanel final : public Component {
  STICKSTACK_COMPONENT(ToolPanel)
 public:
  std::string title;
  // Where the window first opens: its top-left corner as fractions of the screen from the top-left.
  Vec2 placement{0.02f, 0.12f};

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<ToolPanel>& b);
};

// True when the object is a tool panel or stands below one.
bool InToolPanel(const SceneObject& o);

struct ToolPanelItem {
  const SceneObject* object = nullptr;
  std::string_view text;           // the caption of a button, or the text
  const Button* button = nullptr;  // null for text
};

struct ToolPanelView {
  const ToolPanel* panel = nullptr;
  std::vector<std::vector<ToolPanelItem>> rows;
};

// The active panels of the scene in the order they were enabled, with their rows. The strings
// point into the components: use the views within the frame.
std::vector<ToolPanelView> CollectToolPanels(const Scene& scene);

}  // namespace engine
