/*
 * Registers the four concrete render components; Renderer itself is not among them.
 */
#include "engine/render/render.h"

namespace engine {

void RegisterRender() { Register<MeshRenderer, SkinnedMeshRenderer, ParticleEmitter, Scenery>(); }

}  // namespace engine
