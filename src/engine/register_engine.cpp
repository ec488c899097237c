/*
 * Registers the engine's component types by calling each module's own registration in turn; it
 * holds no state.
 */
#include "engine/register_engine.h"

#include "engine/anim/anim.h"
#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterPhysics();
  RegisterAnimation();
  RegisterRender();
  RegisterCamera();
  RegisterUi();
}

}  // namespace engine
