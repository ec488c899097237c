/*
 * Reflects the primitive's shape, size and centre beside the fields inherited from Renderer.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& b) {
  b.Inherit<Renderer>()
      .REFLECT_FIELD(mesh)
      .REFLECT_FIELD(size)
      .REFLECT_FIELD(center);
}

}  // namespace engine
