/*
 * Turns the track's distances into positions and sizes, once, in Awake. The lengths are first made
 * non-negative; then the parts, the finish and the end area are placed independently, so an empty
 * reference skips just its own step.
 */
#include "game/level/track.h"

#include <algorithm>
#include <cstdio>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

// A distance that would turn the track inside out is laid out as 0, with a warning that names it.
float NonNegative(float value, const char* field) {
  // NaN fails this test too and becomes 0, so no result is negative or NaN.
  if (value >= 0) return value;
  char text[96];
  std::snprintf(text, sizeof text, "Track: %s %g is below 0; the track is laid out with 0", field, value);
  engine::GetLog().Warning(text);
  return 0;
}

}  // namespace

void Track::Reflect(engine::TypeBuilder<Track>& b) {
  b.REFLECT_FIELD(length)
      .REFLECT_FIELD(runUp)
      .REFLECT_FIELD(runOut)
      .REFLECT_FIELD(endAreaLength)
      .REFLECT_FIELD(parts)
      .REFLECT_FIELD(finish)
      .REFLECT_FIELD(levelEnd);
}

void Track::Awake() { Layout(); }

void Track::Layout() {
  const float len = NonNegative(length, "length");
  const float before = NonNegative(runUp, "runUp");
  const float after = NonNegative(runOut, "runOut");
  const float total = before + len + after;
  // The centre of the span from -before to len + after: 15, 150 and 25 give 80, and the total of
  // 190 then reaches from -15 to 175.
  const float middle = (after + len - before) * 0.5f;
  for (auto& part : parts) {
    engine::SceneObject* o = part.Get();
    if (!o) continue;
    engine::Vec3 p = o->LocalPosition();
    o->SetLocalPosition({p.x, p.y, middle});
    for (engine::BoxCollider* box : o->GetComponents<engine::BoxCollider>()) box->size.z = total;
    for (engine::MeshRenderer* mesh : o->GetComponents<engine::MeshRenderer>()) mesh->size.z = total;
  }
  if (engine::SceneObject* f = finish.Get()) {
    engine::Vec3 p = f->LocalPosition();
    f->SetLocalPosition({p.x, p.y, len});
  }
  if (engine::SceneObject* end = levelEnd.Get()) {
    engine::Vec3 p = end->LocalPosition();
    // Clamp needs len to be at least 0, which NonNegative ensures. An end area of 200 on a track
    // of 150 is cut to 150 and lands at z 0.
    end->SetLocalPosition({p.x, p.y, len - std::clamp(endAreaLength, 0.0f, len)});
  }
}

}  // namespace game
