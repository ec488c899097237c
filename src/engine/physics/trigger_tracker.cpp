/*
 * Turns Bullet's contact manifolds into trigger enter and exit events. Each Update collects the
 * pairs of colliders overlapping now, compares them with the pairs kept from the previous call,
 * and keeps the new list for the next one. Forget drops a collider's pairs between updates.
 */
#include "engine/physics/trigger_tracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/physics_records.h"

namespace engine {

using physics_detail::ColliderRecord;

namespace {

// The collider behind one side of a contact point: the object itself, or the compound child the
// point lies on.
ColliderRecord* ColliderAt(const btCollisionObject* o, int childIndex) {
  switch (o->getUserIndex()) {
    case physics_detail::kKindCollider:
      return static_cast<ColliderRecord*>(o->getUserPointer());
    case physics_detail::kKindBody: {
      const btCollisionShape* shape = o->getCollisionShape();
      if (!shape || !shape->isCompound()) return nullptr;
      auto* compound = static_cast<const btCompoundShape*>(shape);
      // Bullet passes -1 when a contact has no child index.
      if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
      return static_cast<ColliderRecord*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<TriggerEvent> TriggerTracker::Update(btCollisionDispatcher& dispatcher) {
  current_.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Only stand-alone objects can be triggers; skip solid-against-solid manifolds at once.
    if (!((o0->getUserIndex2() | o1->getUserIndex2()) & physics_detail::kFlagTrigger)) continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Bullet also keeps points for shapes that are close but still apart; only real overlap
      // counts.
      if (pt.getDistance() >= 0) continue;
      ColliderRecord* a = ColliderAt(o0, pt.m_index0);
      ColliderRecord* b = ColliderAt(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (!a->trigger && !b->trigger) continue;
      if (!a->owner && !b->owner) continue;
      // Gives a pair one form whichever body Bullet lists first; otherwise a swap would look like
      // an exit and an enter.
      if (a->serial > b->serial) std::swap(a, b);
      current_.push_back({a->serial, b->serial, a, b});
    }
  }
  std::sort(current_.begin(), current_.end());
  // A pair touching at several points was added once for each.
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

  // Both lists are sorted: one merge finds what ended and what began.
  std::vector<TriggerEvent> exits, enters;
  // With (1,2), (3,4) before and (1,2), (3,5) now, (3,4) exits and (3,5) enters.
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i] < current_[j])) {
      exits.push_back({false, pairs_[i].a, pairs_[i].b});
      ++i;
    } else if (i == pairs_.size() || current_[j] < pairs_[i]) {
      enters.push_back({true, current_[j].a, current_[j].b});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  pairs_.swap(current_);
  // Exits are reported before enters.
  exits.insert(exits.end(), enters.begin(), enters.end());
  return exits;
}

// The kept pairs hold raw pointers, so a record must be forgotten before it is freed. Its pairs
// vanish without an exit event, and the rest stay sorted for the merge.
void TriggerTracker::Forget(const ColliderRecord* r) {
  std::erase_if(pairs_, [r](const Pair& p) { return p.a == r || p.b == r; });
}

}  // namespace engine
