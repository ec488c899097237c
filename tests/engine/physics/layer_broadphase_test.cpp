// The layer broad phase against the plain truth: after every step, the pair cache holds exactly
// the pairs whose boxes overlap and whose groups and masks meet (and the filter accepts), however
// proxies move, come, go or change group in place.
#include "engine/physics/layer_broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace physics_test {
namespace {

using engine::physics_detail::LayerBroadphase;
using PairSet = std::set<std::pair<int, int>>;

struct Box {
  btVector3 min, max;
  int group = 0, mask = 0;
  btBroadphaseProxy* proxy = nullptr;
};

bool Meet(const Box& a, const Box& b) {
  return (a.group & b.mask) && (b.group & a.mask) && TestAabbAgainstAabb2(a.min, a.max, b.min, b.max);
}

// What the pair cache holds, by the proxies' unique ids.
PairSet CachePairs(LayerBroadphase& bp) {
  PairSet s;
  btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    int a = pairs[i].m_pProxy0->getUid(), b = pairs[i].m_pProxy1->getUid();
    if (a > b) std::swap(a, b);
    s.insert({a, b});
  }
  return s;
}

PairSet Truth(const std::vector<Box>& boxes) {
  PairSet s;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].proxy && boxes[j].proxy && Meet(boxes[i], boxes[j])) {
        int a = boxes[i].proxy->getUid(), b = boxes[j].proxy->getUid();
        if (a > b) std::swap(a, b);
        s.insert({a, b});
      }
  return s;
}

btDispatcher* NoDispatcher() { return nullptr; }

TEST(LayerBroadphase, HoldsExactlyTheOverlappingPairsThatMeetThroughMovesBirthsDeathsAndRegrouping) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.1f, 3), step(-0.6f, 0.6f);
  std::uniform_int_distribution<int> layer(0, 4), coin(0, 99);
  // Five layers: 0 meets 1 and 2, 1 meets itself, 2 meets 3, 3 meets nothing else, 4 meets all.
  const int masks[5] = {0b10110, 0b10011, 0b11001, 0b10100, 0b11111};
  LayerBroadphase bp;
  std::vector<Box> boxes(60);
  auto place = [&](Box& b) {
    const btVector3 c(pos(rng), pos(rng) * 0.3f, pos(rng) * 3);
    const btVector3 h(size(rng), size(rng), size(rng));
    b.min = c - h;
    b.max = c + h;
  };
  auto create = [&](Box& b) {
    const int l = layer(rng);
    b.group = 1 << l;
    b.mask = masks[l];
    place(b);
    b.proxy = bp.createProxy(b.min, b.max, 0, nullptr, b.group, b.mask, NoDispatcher());
  };
  for (Box& b : boxes) create(b);
  // One huge box, like a track's ground, that meets layer 1 only.
  Box ground{btVector3(-20, -1, -200), btVector3(20, 0, 200), 1 << 4, 0b00010};
  ground.proxy = bp.createProxy(ground.min, ground.max, 0, nullptr, ground.group, ground.mask, NoDispatcher());
  boxes.push_back(ground);

  int checkedPairs = 0;
  for (int s = 0; s < 200; ++s) {
    for (Box& b : boxes) {
      if (!b.proxy) {
        if (coin(rng) < 20) create(b);
        continue;
      }
      if (&b == &boxes.back()) continue;  // the ground stays
      const int roll = coin(rng);
      if (roll < 3) {
        bp.destroyProxy(b.proxy, NoDispatcher());
        b.proxy = nullptr;
      } else if (roll < 5) {  // a group changed in place, as user code may do
        const int l = layer(rng);
        b.group = b.proxy->m_collisionFilterGroup = 1 << l;
        b.mask = b.proxy->m_collisionFilterMask = masks[l];
      } else if (roll < 8) {
        place(b);  // a teleport
        bp.setAabb(b.proxy, b.min, b.max, NoDispatcher());
      } else if (roll < 70) {
        const btVector3 d(step(rng), step(rng) * 0.2f, step(rng));
        b.min += d;
        b.max += d;
        bp.setAabb(b.proxy, b.min, b.max, NoDispatcher());
      }
    }
    bp.calculateOverlappingPairs(NoDispatcher());
    const PairSet truth = Truth(boxes);
    ASSERT_EQ(CachePairs(bp), truth) << "after step " << s;
    checkedPairs += static_cast<int>(truth.size());
  }
  EXPECT_GT(checkedPairs, 1000);  // the scene did make pairs to check
}

// A filter that refuses a pair until told otherwise: the pair must be asked for again while its
// boxes still overlap, and leave the cache when they part.
struct SwitchFilter final : btOverlapFilterCallback {
  bool accept = false;
  bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return accept; }
};

TEST(LayerBroadphase, AsksARefusingFilterAgainEveryStepAndDropsPairsThatPart) {
  LayerBroadphase bp;
  SwitchFilter filter;
  bp.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  btBroadphaseProxy* a = bp.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, 1, 1, nullptr);
  btBroadphaseProxy* b = bp.createProxy(btVector3(0.5f, 0.5f, 0.5f), btVector3(2, 2, 2), 0, nullptr, 1, 1, nullptr);
  bp.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  filter.accept = true;
  bp.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
  bp.setAabb(b, btVector3(3, 3, 3), btVector3(4, 4, 4), nullptr);
  bp.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  bp.setAabb(b, btVector3(0.5f, 0.5f, 0.5f), btVector3(2, 2, 2), nullptr);
  bp.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
  bp.destroyProxy(a, nullptr);  // its pairs go at once, before the next search
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  bp.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  bp.destroyProxy(b, nullptr);
  bp.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

// Rays and box queries see every live proxy whose box they cross, and none that was destroyed.
TEST(LayerBroadphase, RaysAndBoxQueriesFindLiveProxiesOnly) {
  LayerBroadphase bp;
  std::vector<btBroadphaseProxy*> row;
  for (int i = 0; i < 5; ++i)
    row.push_back(bp.createProxy(btVector3(-0.5f, -0.5f, 2.0f * i - 0.5f), btVector3(0.5f, 0.5f, 2.0f * i + 0.5f), 0,
                                 nullptr, 1, 0, nullptr));
  bp.destroyProxy(row[2], nullptr);
  struct Collect final : btBroadphaseRayCallback {
    std::vector<btBroadphaseProxy*> seen;
    bool process(const btBroadphaseProxy* p) override {
      seen.push_back(const_cast<btBroadphaseProxy*>(p));
      return true;
    }
  } ray;
  const btVector3 from(0, 0, -5), to(0, 0, 7);
  const btVector3 dir = (to - from).normalized();
  ray.m_rayDirectionInverse =
      btVector3(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
  for (int k = 0; k < 3; ++k) ray.m_signs[k] = ray.m_rayDirectionInverse[k] < 0;
  ray.m_lambda_max = dir.dot(to - from);
  bp.rayTest(from, to, ray);
  EXPECT_EQ(ray.seen, (std::vector<btBroadphaseProxy*>{row[0], row[1], row[3]}));  // the ray stops before row[4]

  Collect box;
  bp.aabbTest(btVector3(-1, -1, 1), btVector3(1, 1, 7), box);
  EXPECT_EQ(box.seen, (std::vector<btBroadphaseProxy*>{row[1], row[3]}));
  for (btBroadphaseProxy* p : row)
    if (p != row[2]) bp.destroyProxy(p, nullptr);
}

}  // namespace
}  // namespace physics_test
