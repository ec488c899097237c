#pragma once
// MeshRenderer: one procedural primitive drawn at its object.
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  STICKSTACK_COMPONENT(MeshRenderer)
 public:
  Primitive mesh = Primitive::Box;
  Vec3 size{1, 1, 1};    // see Primitive
  Vec3 center{0, 0, 0};  // the shape's centre in the object's local space

  static void Reflect(TypeBuilder<MeshRenderer>& b);
};

}  // namespace engine
