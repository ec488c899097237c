#include "view/draw_list.h"

namespace view {

void DrawList::Clear() {
  for (auto& m : meshes_) m.clear();
  limbs_.clear();
  stickmen = 0;
}

size_t DrawList::InstanceCount() const {
  size_t n = limbs_.size();
  for (auto& m : meshes_) n += m.size();
  return n;
}

}  // namespace view
