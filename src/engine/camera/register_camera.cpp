#include "engine/camera/camera.h"

namespace engine {

void RegisterCamera() {
  RegisterComponent<Camera>();
  RegisterComponent<VirtualCamera>();
  RegisterComponent<CameraBrain>();
}

}  // namespace engine
