#include "engine/physics/layer_broadphase.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

// The track runs along z: lists sorted by it stay nearly sorted from step to step, so an
// insertion sort costs little more than a pass.
constexpr int kSweepAxis = 2;

// Objects with the same non-zero owner key belong to one body or one ragdoll and never meet.
int OwnerKey(const btBroadphaseProxy& p) {
  return p.m_clientObject ? static_cast<const btCollisionObject*>(p.m_clientObject)->getUserIndex3() : 0;
}

}  // namespace

struct LayerBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* user, int group, int mask, uint64_t number)
      : btBroadphaseProxy(aabbMin, aabbMax, user, group, mask), serial(number) {
    m_uniqueId = static_cast<int>(number & 0x7fffffff);
  }
  uint64_t serial;
  int owner = 0;  // the owner key of its object when it was listed (keys are set before)
  bool destroyed = false;
};

LayerBroadphase::LayerBroadphase() : cache_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayerBroadphase::~LayerBroadphase() = default;

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* /*dispatcher*/) {
  proxies_.push_back(
      std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask, ++created_));
  unlisted_.push_back(proxies_.back().get());
  return proxies_.back().get();
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
  // Its memory stays until the next pair search has dropped it from every list.
  p->destroyed = true;
  destroyed_ = true;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  // A handful of rays a frame against a few hundred boxes: a pass over them all is cheaper than
  // keeping a tree up to date for them. The box is widened by the cast shape's, as Bullet does.
  for (const auto& p : proxies_) {
    if (p->destroyed) continue;
    const btVector3 bounds[2] = {p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin};
    btScalar enter = 1;
    if (btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0, callback.m_lambda_max))
      callback.process(p.get());
  }
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  for (const auto& p : proxies_)
    if (!p->destroyed && TestAabbAgainstAabb2(aabbMin, aabbMax, p->m_aabbMin, p->m_aabbMax)) callback.process(p.get());
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  for (const auto& p : proxies_) {
    if (p->destroyed) continue;
    if (!any) {
      aabbMin = p->m_aabbMin;
      aabbMax = p->m_aabbMax;
      any = true;
    } else {
      aabbMin.setMin(p->m_aabbMin);
      aabbMax.setMax(p->m_aabbMax);
    }
  }
  if (!any) aabbMin = aabbMax = btVector3(0, 0, 0);
}

LayerBroadphase::Group& LayerBroadphase::GroupFor(int group) {
  for (Group& g : groups_)
    if (g.group == group) return g;
  groups_.push_back({group, 0, {}});
  return groups_.back();
}

void LayerBroadphase::RegroupAndSort() {
  // Drop the destroyed, and those whose group was changed in place since they were listed.
  for (Group& g : groups_) {
    g.maskUnion = 0;
    std::erase_if(g.sorted, [&](Entry& e) {
      Proxy* p = e.proxy;
      if (p->destroyed) return true;
      if (p->m_collisionFilterGroup != g.group) {
        unlisted_.push_back(p);
        return true;
      }
      g.maskUnion |= p->m_collisionFilterMask;
      e.min = p->m_aabbMin[kSweepAxis];
      e.max = p->m_aabbMax[kSweepAxis];
      return false;
    });
  }
  for (Proxy* p : unlisted_)
    if (!p->destroyed) {
      Group& g = GroupFor(p->m_collisionFilterGroup);
      g.maskUnion |= p->m_collisionFilterMask;
      p->owner = OwnerKey(*p);
      g.sorted.push_back({p->m_aabbMin[kSweepAxis], p->m_aabbMax[kSweepAxis], p->owner, p->serial, p});
    }
  unlisted_.clear();
  for (Group& g : groups_) {
    std::vector<Entry>& v = g.sorted;
    for (size_t i = 1; i < v.size(); ++i) {
      const Entry e = v[i];
      size_t j = i;
      for (; j > 0 && e.Before(v[j - 1]); --j) v[j] = v[j - 1];
      v[j] = e;
    }
  }
}

void LayerBroadphase::Emit(const Entry& pe, const Entry& qe) {
  // The parts of one ragdoll lie on top of each other, an army's triggers all belong to its
  // body: the pair filter would refuse every one of their pairs, step after step. The test is
  // made where the lists are swept, before the call.
  Proxy* p = pe.proxy;
  Proxy* q = qe.proxy;
  if (!(p->m_collisionFilterGroup & q->m_collisionFilterMask) ||
      !(q->m_collisionFilterGroup & p->m_collisionFilterMask))
    return;
  if (!TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, q->m_aabbMin, q->m_aabbMax)) return;
  if (p->serial > q->serial) std::swap(p, q);
  found_.push_back({p->serial, q->serial, p, q, false});
}

void LayerBroadphase::SweepWithin(const Group& g) {
  const std::vector<Entry>& v = g.sorted;
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size() && v[j].min <= v[i].max; ++j)
      if (!SameOwner(v[i], v[j])) Emit(v[i], v[j]);
}

void LayerBroadphase::Sweep(const Group& a, const Group& b) {
  // Each overlapping pair once: by the proxy of b that starts within one of a (at or after its
  // start), or by the proxy of a that starts within one of b (strictly after its start).
  // `from` is sorted as `in` is, so where each search lands only moves on: it gallops from the
  // last landing instead of searching the whole list again.
  auto scan = [this](const std::vector<Entry>& from, const std::vector<Entry>& in, bool strictlyAfter) {
    auto start = in.begin();
    for (const Entry& p : from) {
      const auto before = [&](const Entry& q) { return strictlyAfter ? q.min <= p.min : q.min < p.min; };
      size_t reach = 1;
      auto end = start;
      while (end != in.end() && before(*end)) {
        start = end;
        end = static_cast<size_t>(in.end() - end) > reach ? end + static_cast<long>(reach) : in.end();
        reach *= 2;
      }
      start = std::partition_point(start, end, before);
      for (auto it = start; it != in.end() && it->min <= p.max; ++it)
        if (!SameOwner(p, *it)) Emit(p, *it);
    }
  };
  scan(a.sorted, b.sorted, false);
  scan(b.sorted, a.sorted, true);
}

void LayerBroadphase::ReleaseDestroyed() {
  if (!destroyed_) return;
  std::erase_if(proxies_, [](const std::unique_ptr<Proxy>& p) { return p->destroyed; });
  destroyed_ = false;
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  RegroupAndSort();
  found_.clear();
  for (size_t i = 0; i < groups_.size(); ++i) {
    const Group& a = groups_[i];
    if (a.sorted.empty()) continue;
    if (a.group & a.maskUnion) SweepWithin(a);
    for (size_t j = i + 1; j < groups_.size(); ++j) {
      const Group& b = groups_[j];
      if (!b.sorted.empty() && (a.group & b.maskUnion) && (b.group & a.maskUnion)) Sweep(a, b);
    }
  }
  std::sort(found_.begin(), found_.end());

  // Both lists are sorted: one merge finds the pairs that ended, began or went on.
  size_t i = 0, j = 0;
  while (i < overlaps_.size() || j < found_.size()) {
    if (j == found_.size() || (i < overlaps_.size() && overlaps_[i] < found_[j])) {
      const Overlap& gone = overlaps_[i++];
      if (gone.inCache && !gone.a->destroyed && !gone.b->destroyed)
        cache_->removeOverlappingPair(gone.a, gone.b, dispatcher);
      continue;
    }
    Overlap& now = found_[j++];
    const bool known = i < overlaps_.size() && !(now < overlaps_[i]);
    now.inCache = known && overlaps_[i].inCache;
    if (known) ++i;
    // The filter is asked again while it refuses: what it looks at may have changed.
    if (!now.inCache) now.inCache = cache_->addOverlappingPair(now.a, now.b) != nullptr;
  }
  overlaps_.swap(found_);
  ReleaseDestroyed();
}

}  // namespace engine::physics_detail
