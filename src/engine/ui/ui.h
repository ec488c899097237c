#pragma once
// UI: the public header for the game and the window.
//
//   Canvas     screen-space root; scales with the screen from a reference resolution; lays out
//              its nodes and turns pointer taps into button presses (canvas.h)
//   RectNode   anchors, pivot, size; the object's transform is its position and scale (rect_node.h)
//   Image      colour and alpha, fill amount, procedural sprite name (image.h)
//   Label      screen text: text, font size, colour, alignment (label.h)
//   Text3D     text standing in the world (text3d.h)
//   Button     calls a public operation of a target component; PressButton by object name, keys,
//              pressed and disabled states (button.h)
//   Mask       cuts what is drawn below it to its rectangle (mask.h)
//   ToolPanel  a developer's window of labels and buttons, shown by the window (tool_panel.h)
//   UiFontSpec the screens' typeface and its sizes, from fonts.json (font_spec.h)
//   FadeImage, FadeLabel, TintImage, TintLabel, FillImage: tweens (ui_tweens.h)
//   CollectUiDrawList, CollectWorldTextDrawList: what the window draws (draw_list.h)
//
// A screen in a scene file:
//   {"name": "StartCanvas", "components": [{"type": "Canvas"}], "children": [
//     {"name": "StartButton", "position": [0, -600, 0], "components": [
//       {"type": "RectNode", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "size": [500, 160]},
//       {"type": "Image", "sprite": "RoundedRect", "color": [0.2, 0.7, 1, 1]},
//       {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}]}]}
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font_spec.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text3d.h"
#include "engine/ui/tool_panel.h"
#include "engine/ui/ui_tweens.h"

namespace engine {

// Makes the UI component types loadable by name, with the names of their enumerations.
void RegisterUi();

}  // namespace engine
