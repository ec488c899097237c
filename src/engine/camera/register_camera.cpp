/*
 * Registers the three camera component types through one template call.
 */
#include "engine/camera/camera.h"

namespace engine {

void RegisterCamera() { Register<Camera, VirtualCamera, CameraBrain>(); }

}  // namespace engine
