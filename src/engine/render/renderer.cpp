/*
 * Makes a renderer's own material copy on demand and reflects the shared material field.
 */
#include "engine/render/renderer.h"

namespace engine {

engine::Material& Renderer::Material() {
  if (!HasOwnMaterial()) {
    engine::Material fallback;
    fallback.name = "Default";
    instance_ = std::make_shared<engine::Material>(sharedMaterial ? *sharedMaterial : fallback);
    instance_->name += " (Instance)";
    instance_->instance = true;
    // Drawing reads sharedMaterial, and HasOwnMaterial compares the two pointers, so later calls
    // find this copy.
    sharedMaterial = instance_;
  }
  return *instance_;
}

void Renderer::Reflect(TypeBuilder<Renderer>& b) { b.REFLECT_FIELD(sharedMaterial); }

}  // namespace engine
