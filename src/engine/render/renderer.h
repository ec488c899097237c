#pragma once
// Renderer: what every drawable component shares: visibility (the component's enabled flag on an
// active object) and a material. The shared material may be used by many renderers; Material()
// gives this renderer a copy of its own on first use and draws with that from then on, until a
// shared material is set again.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

// The procedural meshes. Sizes are the full extents of the shape's bounding box in the object's
// local space: Box: size.x × size.y × size.z. Sphere: an ellipsoid of those diameters. Capsule:
// along local y, size.y long end to end, size.x across (size.z too, for an oval one). Cylinder:
// along local y, size.y high, size.x and size.z across. Plane: a quad in the x-z plane,
// size.x × size.z, facing +y (size.y unused).
enum class Primitive { None, Box, Sphere, Capsule, Cylinder, Plane };
STICKSTACK_ENUM(Primitive, None, Box, Sphere, Capsule, Cylinder, Plane)

class Renderer : public Component {
  STICKSTACK_COMPONENT(Renderer)
 public:
  // Drawn when the component is enabled and its object active in the hierarchy.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // The material drawn (this renderer's own instance once Material() has made one).
  const std::shared_ptr<engine::Material>& SharedMaterial() const { return sharedMaterial; }
  // Shares `material`; drops this renderer's own instance.
  void SetSharedMaterial(std::shared_ptr<engine::Material> material) { sharedMaterial = std::move(material); }
  // This renderer's own material: on first use a copy of the shared one (white without one), which
  // the renderer then draws; later calls return the same copy.
  engine::Material& Material();
  bool HasOwnMaterial() const { return instance_ && sharedMaterial == instance_; }
  // The colour to draw with: the drawn material's, white without one.
  Vec4 Colour() const { return sharedMaterial ? sharedMaterial->colour : Vec4(1, 1, 1, 1); }

  std::shared_ptr<engine::Material> sharedMaterial;

  static void Reflect(TypeBuilder<Renderer>& b);

 private:
  std::shared_ptr<engine::Material> instance_;
};

}  // namespace engine
