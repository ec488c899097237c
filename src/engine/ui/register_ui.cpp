/*
 * Registers the UI component types; a new one must join this list.
 */
#include "engine/ui/ui.h"

namespace engine {

void RegisterUi() { Register<Canvas, RectNode, Image, Label, Text3D, Button, Mask, ToolPanel>(); }

}  // namespace engine
