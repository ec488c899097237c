/*
 * Keeps enabled Text3D components in a per-type list, joined on enable and left on disable, so
 * they can be gathered without searching the scene.
 */
#include "engine/ui/text3d.h"

#include "engine/scene/enabled_list.h"

namespace engine {

void Text3D::OnEnable() { EnabledList<Text3D>::Add(this); }
void Text3D::OnDisable() { EnabledList<Text3D>::Remove(this); }

void Text3D::Reflect(TypeBuilder<Text3D>& b) {
  b.REFLECT_FIELD(text)
      .REFLECT_FIELD(size)
      .REFLECT_FIELD(color)
      .REFLECT_FIELD(alignment)
      .REFLECT_FIELD(offset);
}

}  // namespace engine
