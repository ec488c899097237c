#pragma once
// TriggerTracker: the trigger pairs touching after a step, compared with those of the step
// before. Pairs are keyed by collider serials, so the order of events never depends on Bullet's
// pair order or on addresses.
#include <cstddef>
#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace engine {

namespace physics_detail {
struct ColliderRecord;
}

struct TriggerEvent {
  bool enter = true;
  physics_detail::ColliderRecord* a = nullptr;  // the lower serial
  physics_detail::ColliderRecord* b = nullptr;
};

class TriggerTracker {
 public:
  // Reads the touching pairs from the dispatcher's manifolds; returns the exits, then the entries,
  // each in the order of the pairs' serials.
  std::vector<TriggerEvent> Update(btCollisionDispatcher& dispatcher);
  // Drops every pair of a collider without an exit (it was switched off or is going away).
  void Forget(const physics_detail::ColliderRecord* r);
  size_t Size() const { return pairs_.size(); }

 private:
  struct Pair {
    uint64_t lo = 0, hi = 0;
    physics_detail::ColliderRecord* a = nullptr;
    physics_detail::ColliderRecord* b = nullptr;
    bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
  };
  std::vector<Pair> pairs_;    // touching after the last step, sorted
  std::vector<Pair> current_;  // scratch
};

}  // namespace engine
