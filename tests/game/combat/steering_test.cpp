// The enemy states' arithmetic: the lanes of the ray fan, the way to a free lane, the aggressive
// and defensive wishes, and the test that the player has left an enemy behind.
#include "game/combat/states/steering.h"

#include <gtest/gtest.h>

namespace {

using namespace game::steering;

TEST(Steering, TheFanCastsEvenLanesAcrossTheTrackAndDropsTheOddRay) {
  struct Case {
    int rays;
    float spacing;
    std::vector<float> lanes;
  };
  for (const Case& c :
       {Case{4, 1, {-1.5f, -0.5f, 0.5f, 1.5f}}, Case{5, 1, {-1.5f, -0.5f, 0.5f, 1.5f}}, Case{2, 2, {-1, 1}},
        Case{6, 0.5f, {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f}}, Case{1, 1, {}}, Case{0, 1, {}}}) {
    const std::vector<float> lanes = FanLanes(c.rays, c.spacing);
    ASSERT_EQ(lanes.size(), c.lanes.size()) << c.rays << " rays";
    for (size_t i = 0; i < lanes.size(); ++i) EXPECT_FLOAT_EQ(lanes[i], c.lanes[i]) << c.rays << " rays, lane " << i;
  }
}

TEST(Steering, AFreeLaneLiesLeftOnlyWhenItsXIsBelowTheArmys) {
  EXPECT_EQ(LaneDirection(-0.5f, 0.2f), -1.0f);
  EXPECT_EQ(LaneDirection(1.5f, 0.2f), 1.0f);
  EXPECT_EQ(LaneDirection(0.2f, 0.2f), 1.0f) << "straight ahead counts as right";
  // The lane at -3 is left of the centre line but right of an army at -5, so the comparison
  // decides and not the sign.
  EXPECT_EQ(LaneDirection(-3, -5), 1.0f);
}

TEST(Steering, TheAggressiveStateHeadsForThePlayersLineOnTheGroundAndAwayWithATower) {
  struct Case {
    float playerX, enemyX, threshold;
    bool tower;
    float axis;
  };
  for (const Case& c : {Case{2, 0, 1, false, 1}, Case{0.5f, 0, 1, false, 0}, Case{1, 0, 1, false, 1},
                        Case{0.4f, -0.6f, 1, false, 1}, Case{-0.7f, 0, 0.5f, false, -0.7f}, Case{-3, 0, 1, false, -1},
                        Case{2, 0, 1, true, -1}, Case{-0.7f, 0, 0.5f, true, 0.7f}, Case{0.9f, 0, 1, true, 0}}) {
    EXPECT_FLOAT_EQ(AggresiveAxis(c.playerX, c.enemyX, c.threshold, c.tower), c.axis)
        << "player " << c.playerX << ", enemy " << c.enemyX << ", threshold " << c.threshold << ", tower " << c.tower;
  }
}

// Here it is enemy minus player, within the same limits but without a threshold: 0 - 2 gives -1,
// and 0.3 stays 0.3. On the same line the result is 0, so there is no side to flee to.
TEST(Steering, TheDefensiveStateHeadsAwayFromThePlayersLine) {
  EXPECT_FLOAT_EQ(DefensiveAxis(0, 2), -1);
  EXPECT_FLOAT_EQ(DefensiveAxis(0.3f, 0), 0.3f);
  EXPECT_FLOAT_EQ(DefensiveAxis(1, -2), 1);
  EXPECT_FLOAT_EQ(DefensiveAxis(1, 1), 0);
}

// Two conditions must hold: the player is ahead in z, and the distance reaches 10. At (6, 28) the
// offsets 6 and 8 make exactly 10, so it has passed; at (10, 20) the distance is also 10, but the
// player is level with the enemy.
TEST(Steering, ThePlayerHasPassedOnceItIsTheActivationDistanceAheadNotBehind) {
  const engine::Vec3 enemy{0, 0, 20};
  struct Case {
    engine::Vec3 player;
    bool passed;
  };
  for (const Case& c :
       {Case{{0, 0, 30}, true}, Case{{0, 0, 29.99f}, false}, Case{{0, 0, 10}, false}, Case{{6, 0, 28}, true},
        Case{{10, 0, 20}, false}, Case{{0, 0, 20}, false}, Case{{0, 0, 45}, true}}) {
    EXPECT_EQ(PlayerHasPassed(c.player, enemy, 10), c.passed) << "player at " << c.player.x << ", " << c.player.z;
  }
}

}  // namespace
