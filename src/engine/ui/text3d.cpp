#include "engine/ui/text3d.h"

#include "engine/scene/enabled_list.h"

namespace engine {

void Text3D::OnEnable() { EnabledList<Text3D>::Add(this); }
void Text3D::OnDisable() { EnabledList<Text3D>::Remove(this); }

void Text3D::Reflect(TypeBuilder<Text3D>& b) {
  b.Field("text", &Text3D::text)
      .Field("size", &Text3D::size)
      .Field("color", &Text3D::color)
      .Field("alignment", &Text3D::alignment)
      .Field("offset", &Text3D::offset);
}

}  // namespace engine
