#include "engine/render/mesh_renderer.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& b) {
  b.Inherit<Renderer>()
      .Field("mesh", &MeshRenderer::mesh)
      .Field("size", &MeshRenderer::size)
      .Field("center", &MeshRenderer::center);
}

}  // namespace engine
