#include "game/army/tower_sway.h"

#include <gtest/gtest.h>

namespace {

using namespace game::sway;
using engine::Vec3;

TEST(TowerSway, APositiveTurnAboutZLeansAnUprightOffsetTowardsMinusX) {
  const Vec3 up{0, 2, 0};
  EXPECT_LT(RotateAboutZ(up, 10).x, 0.0f);
  EXPECT_GT(RotateAboutZ(up, -10).x, 0.0f);
  const Vec3 q = RotateAboutZ({1, 0, 0.5f}, 90);
  EXPECT_NEAR(q.x, 0, 1e-6f);
  EXPECT_NEAR(q.y, 1, 1e-6f);
  EXPECT_FLOAT_EQ(q.z, 0.5f);
}

TEST(TowerSway, ADragToTheRightCurlsTheUpperSlotsTowardsMinusX) {
  struct Case {
    float axisZ, h, speed;
    bool towardsMinusX;
  };
  for (const Case& c : {Case{1, 1, 2, true}, Case{-1, 1, 2, false}, Case{1, 0.5f, 4, true}, Case{-1, 0.2f, 1, false}}) {
    const Vec3 v = BendOffset({0, 3, 0}, c.axisZ, c.h, c.speed, 1);
    EXPECT_EQ(v.x < 0, c.towardsMinusX) << c.axisZ << " " << c.h;
    EXPECT_NEAR(glm::length(v), 3.0f, 1e-5f);  // a bend turns, never stretches
  }
  // The foot does not bend, and a bend speed of 0 keeps the offset.
  EXPECT_EQ(BendOffset({0, 3, 0}, 1, 0, 5, 1), Vec3(0, 3, 0));
  EXPECT_EQ(BendOffset({0.2f, 3, 0}, 1, 1, 0, 1), Vec3(0.2f, 3, 0));
  // The angle is the product of its four factors.
  const Vec3 v = BendOffset({0, 1, 0}, 1, 0.5f, 2, 3);
  EXPECT_NEAR(AngleBetween(v, {0, 1, 0}), 3.0f, 1e-3f);
}

TEST(TowerSway, HeightFactorRunsFromFootToTop) {
  EXPECT_FLOAT_EQ(BendHeightFactor(0, 6), 0.0f);
  EXPECT_FLOAT_EQ(BendHeightFactor(3, 6), 0.5f);
  EXPECT_FLOAT_EQ(BendHeightFactor(6, 6), 1.0f);
  EXPECT_FLOAT_EQ(BendHeightFactor(2, 0), 0.0f);  // a top slot at the foot: nothing to normalise by
}

TEST(TowerSway, UpAlongTurnsTheUpAxisOntoTheDirection) {
  for (const Vec3& d : {Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(-0.3f, 2, 0.1f), Vec3(0, -1, 0), Vec3(1, 0, 0)}) {
    const Vec3 up = UpAlong(d) * engine::kUp;
    EXPECT_NEAR(AngleBetween(up, d), 0.0f, 0.05f) << d.x << " " << d.y << " " << d.z;
  }
  const engine::Quat none = UpAlong({0, 0, 0});
  EXPECT_FLOAT_EQ(none.w, 1.0f);
}

TEST(TowerSway, AngleBetweenDirections) {
  EXPECT_NEAR(AngleBetween({0, 1, 0}, {1, 0, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(AngleBetween({0, 1, 0}, {0, 5, 0}), 0.0f, 1e-3f);
  EXPECT_NEAR(AngleBetween({0, 1, 0}, {-1, 1, 0}), 45.0f, 1e-3f);
  EXPECT_FLOAT_EQ(AngleBetween({0, 0, 0}, {0, 1, 0}), 0.0f);
}

TEST(TowerSway, WobbleSwingsHigherSlotsFurtherToTheSideOfTheAxis) {
  // Army at height 0, 7 slots of height 1, amplitude 20, clock where sin is 1.
  const float clock = engine::kPi / 2;
  const float low = WobbleAngle(1, 0, 1, 7, 20, clock, 1, 1);
  const float high = WobbleAngle(6, 0, 1, 7, 20, clock, 1, 1);
  EXPECT_NEAR(low, 20.0f / 7.0f, 1e-4f);
  EXPECT_NEAR(high, 20.0f * 6.0f / 7.0f, 1e-4f);
  EXPECT_NEAR(WobbleAngle(6, 0, 1, 7, 20, clock, 1, -1), -high, 1e-4f);
  // At clock 0 the tower stands upright, whatever the amplitude.
  EXPECT_FLOAT_EQ(WobbleAngle(6, 0, 1, 7, 20, 0, 1, 1), 0.0f);
  // The frequency scales the clock.
  EXPECT_NEAR(WobbleAngle(6, 0, 1, 7, 20, clock / 2, 2, 1), high, 1e-4f);
}

TEST(TowerSway, TheAmplitudeDecaysByTheDampingShareOfEachStep) {
  EXPECT_FLOAT_EQ(DecayedAmplitude(10, 0.1f, 0.5f), 10 * (1 - 0.05f));
  EXPECT_FLOAT_EQ(DecayedAmplitude(10, 5, 1), 0.0f);    // clamped: never past 0
  EXPECT_FLOAT_EQ(DecayedAmplitude(10, -1, 1), 10.0f);  // clamped: never grows
  EXPECT_FLOAT_EQ(RecoveryWeight(1.0f / 60, 1), 1.0f / 60);
  EXPECT_FLOAT_EQ(RecoveryWeight(1, 5), 1.0f);
}

}  // namespace
