#include "engine/render/render.h"

namespace engine {

void RegisterRender() { Register<MeshRenderer, SkinnedMeshRenderer>(); }

}  // namespace engine
