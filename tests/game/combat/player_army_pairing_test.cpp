// The fight's arithmetic: which enemy stickman is nearest, the order in which pairs are sent, and
// where a pair meets.
#include "game/combat/player_army_pairing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using engine::Vec3;
using game::FindNearest;
using game::kNoPairDistance;
using game::MeetingPoint;
using game::StickmenDistanceInfo;

// An index of -1 together with kNoPairDistance means that nothing was found. Only a strictly
// smaller distance replaces the best so far: in the last case 9 gives way to 4, and the second 4
// changes nothing.
TEST(PlayerArmyPairing, TheNearestEntryPassesOverEmptyOnesAndOfEqualDistancesTakesTheEarlier) {
  const std::optional<Vec3> none;
  struct Case {
    const char* what;
    std::vector<std::optional<Vec3>> positions;
    int index;
    float distance;
  } cases[] = {
      {"no entries", {}, -1, kNoPairDistance},
      {"only empty entries", {none, none}, -1, kNoPairDistance},
      {"the nearer of two", {Vec3(0, 0, 5), Vec3(0, 0, 2)}, 1, 2},
      {"an empty entry before the nearest", {none, Vec3(3, 0, 4)}, 1, 5},
      {"a tie goes to the earlier entry", {Vec3(0, 0, 3), Vec3(0, 0, -3), Vec3(3, 0, 0)}, 0, 3},
      {"a tie behind a farther one", {Vec3(0, 0, 9), Vec3(4, 0, 0), Vec3(-4, 0, 0)}, 1, 4},
  };
  for (const Case& c : cases) {
    const game::NearestEntry n = FindNearest({0, 0, 0}, c.positions);
    EXPECT_EQ(n.index, c.index) << c.what;
    EXPECT_FLOAT_EQ(n.distance, c.distance) << c.what;
  }
}

TEST(PlayerArmyPairing, PairsSortNearestFirstAndATieKeepsTheOrderTheyWereFoundIn) {
  // Enough pairs that a sort which is not stable would reorder equal ones; each pair is told apart
  // by its own player stickman, standing for the ground slot it was found in.
  constexpr int kPairs = 40;
  // The pairs refer to these stickmen, so they are held by pointer: growing the vector moves the
  // pointers and leaves the stickmen where they are.
  std::vector<std::unique_ptr<game::Stickman>> slots;
  std::vector<StickmenDistanceInfo> pairs;
  for (int i = 0; i < kPairs; ++i) {
    slots.push_back(std::make_unique<game::Stickman>());
    // Slots divisible by 3 get distance 2, the others 1, and slot 7 none. The sorted order is
    // therefore 1, 2, 4, 5, 8 and so on, then 0, 3, 6 up to 39, then 7.
    const float d = i == 7 ? kNoPairDistance : (i % 3 == 0 ? 2.0f : 1.0f);
    pairs.emplace_back(slots.back().get(), nullptr, d);
  }
  auto slotOf = [&](const StickmenDistanceInfo& p) {
    for (int i = 0; i < kPairs; ++i)
      if (slots[static_cast<size_t>(i)].get() == p.playerStickman.Get()) return i;
    return -1;
  };
  game::SortPairsByDistance(pairs);
  // No pair has distance 0, so the first one skips the tie check and only sets the values the next
  // is compared with.
  int lastSlot = -1;
  float lastDistance = 0;
  for (const StickmenDistanceInfo& p : pairs) {
    ASSERT_GE(p.distance, lastDistance) << "nearest first";
    if (p.distance == lastDistance) {
      EXPECT_GT(slotOf(p), lastSlot) << "a tie keeps the order of finding";
    }
    lastDistance = p.distance;
    lastSlot = slotOf(p);
  }
  EXPECT_EQ(slotOf(pairs.front()), 1) << "the first pair found at the smallest distance";
  EXPECT_EQ(slotOf(pairs.back()), 7) << "a pairing that found no enemy comes last";
}

// Across, the two x values are averaged; the height is passed through; ahead, the offset times the
// scale is added to the enemy army's z. First case: (1 + 3) / 2 = 2 and 20 + 2 × 4 = 28. Second:
// (-2 + 1) / 2 = -0.5 and 10 + 2 × 2.6 = 15.2.
TEST(PlayerArmyPairing, APairMeetsMidwayAcrossAtThePlayerArmysHeightAheadOfTheEnemyArmy) {
  EXPECT_EQ(MeetingPoint(1, 3, 0, 20, 2, 4), Vec3(2, 0, 28));
  EXPECT_EQ(MeetingPoint(-2, 1, 1.5f, 10, 2, 2.6f), Vec3(-0.5f, 1.5f, 15.2f));
  EXPECT_EQ(MeetingPoint(0, 0, 0, 5, 0, 4), Vec3(0, 0, 5)) << "no offset: on the enemy army's line";
}

}  // namespace
