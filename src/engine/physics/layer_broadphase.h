#pragma once
// LayerBroadphase: Bullet's broad phase for a world whose objects meet by collision layers.
//
// Bullet's tree broad phase searches every moved proxy's neighbourhood, whatever could pair
// there. An army is hundreds of proxies packed together that never pair with each other (its
// stickmen's triggers meet obstacles, enemies and recruits, not their own kind), so the tree
// spent most of its search walking through the army itself. Here proxies are kept in one list
// per collision group, each sorted along the track, and only lists whose groups and masks meet
// are swept against each other: the army's own list is never swept against itself.
//
// Each step the pairs whose bounds overlap are worked out afresh and compared with the last
// step's: new ones go to the pair cache (through its filter, asked again every step while it
// refuses them), gone ones leave it. Everything happens in proxy creation order, so runs repeat.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics_detail {

class LayerBroadphase final : public btBroadphaseInterface {
 public:
  LayerBroadphase();
  ~LayerBroadphase() override;
  LayerBroadphase(const LayerBroadphase&) = delete;
  LayerBroadphase& operator=(const LayerBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy;
  // A listed proxy, with what the sweep reads of it kept in the list itself: the sweep passes
  // over runs of an army's proxies that share one owner, and reaching each through its pointer
  // cost a cache miss for a pair refused at once.
  struct Entry {
    float min, max;  // along the track, as of this step's search
    int owner;
    uint64_t serial;
    Proxy* proxy;
    bool Before(const Entry& o) const { return min != o.min ? min < o.min : serial < o.serial; }
  };
  static bool SameOwner(const Entry& a, const Entry& b) { return a.owner != 0 && a.owner == b.owner; }
  struct Group {
    int group = 0;
    int maskUnion = 0;          // of its proxies: a group that meets no other group's is never swept
    std::vector<Entry> sorted;  // by the minimum along the track, then by creation
  };
  struct Overlap {
    uint64_t first, second;  // creation numbers, smaller first
    Proxy* a;
    Proxy* b;
    bool inCache;  // the pair cache took it (its filter may refuse a pair that overlaps)
    bool operator<(const Overlap& o) const { return first != o.first ? first < o.first : second < o.second; }
  };

  Group& GroupFor(int group);
  void RegroupAndSort();
  void Sweep(const Group& a, const Group& b);
  void SweepWithin(const Group& g);
  void Emit(const Entry& p, const Entry& q);
  void ReleaseDestroyed();

  std::unique_ptr<btOverlappingPairCache> cache_;
  std::vector<std::unique_ptr<Proxy>> proxies_;  // in creation order
  std::vector<Proxy*> unlisted_;                 // created or regrouped since the last search
  std::vector<Group> groups_;                    // in order of first use
  std::vector<Overlap> overlaps_, found_;
  uint64_t created_ = 0;
  bool destroyed_ = false;  // proxies await release once their pairs are gone
};

}  // namespace engine::physics_detail
