/*
 * Tracks the enabled scenery of each thread and reflects the layout fields with their ranges.
 */
#include "engine/render/scenery.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Scenery*>& EnabledScenery() {
  // One list per thread, so scenes on different threads need no lock and do not see each other's
  // entries.
  thread_local std::vector<Scenery*> scenery;
  return scenery;
}
}  // namespace

void Scenery::OnEnable() { EnabledScenery().push_back(this); }
void Scenery::OnDisable() { std::erase(EnabledScenery(), this); }
const std::vector<Scenery*>& Scenery::Enabled() { return EnabledScenery(); }

void Scenery::Reflect(TypeBuilder<Scenery>& b) {
  // The seed has no range; propSpacing and bandLength start at 0.5, the other ranges at 0.
  b.REFLECT_FIELD(seed)
      .REFLECT_FIELD(propSpacing)
      .Range(0.5, 1000)
      .REFLECT_FIELD(propDepth)
      .Range(0, 1000)
      .REFLECT_FIELD(sideWidth)
      .Range(0, 5000)
      .REFLECT_FIELD(groundDrop)
      .Range(0, 100)
      .REFLECT_FIELD(bandLength)
      .Range(0.5, 1000)
      .REFLECT_FIELD(groundMaterial)
      .REFLECT_FIELD(groundAltMaterial);
}

}  // namespace engine
