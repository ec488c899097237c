#include "engine/render/render.h"

namespace engine {

void RegisterRender() {
  DeclareEnum<Primitive>({{"None", Primitive::None},
                          {"Box", Primitive::Box},
                          {"Sphere", Primitive::Sphere},
                          {"Capsule", Primitive::Capsule},
                          {"Cylinder", Primitive::Cylinder},
                          {"Plane", Primitive::Plane}});
  RegisterComponent<MeshRenderer>();
  RegisterComponent<SkinnedMeshRenderer>();
}

}  // namespace engine
