/*
 * Empties and counts one frame's instance lists; Clear also resets `stickmen` but leaves the
 * camera and sky colours as they were.
 */
#include "view/draw_list.h"

namespace view {

void DrawList::Clear() {
  for (auto& m : meshes_) m.clear();
  for (auto& l : limbs_) l.clear();
  shadows_.clear();
  particles_.clear();
  stickmen = 0;
}

size_t DrawList::InstanceCount() const {
  size_t n = limbs_[0].size() + limbs_[1].size() + shadows_.size() + particles_.size();
  for (auto& m : meshes_) n += m.size();
  return n;
}

}  // namespace view
