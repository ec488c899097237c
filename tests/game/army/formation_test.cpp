/*
 * Checks the geometry of an army's formation against hand-worked numbers: ring radii feed the
 * ground slot offsets and the radius of the sphere, slot numbers give indices and names, and a
 * clamped remap turns tower height into a speed bonus. The tests share no state. Slot numbers
 * start at 1, while rings and indices start at 0.
 */
#include "game/army/formation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace game::formation;

TEST(Formation, RingRadiiStepOutwardAndTightenByAFifthPerRing) {
  struct Case {
    int ring;
    float inner;
    float radius;
  };
  // The rows fit inner * (ring + 1) - 0.2 * ring. Ring 3 at inner 0.5 gives 2.0 - 0.6 = 1.4, so
  // the amount taken off is a fixed 0.2, not a share of the inner radius.
  for (const Case& c :
       {Case{0, 1.0f, 1.0f}, Case{1, 1.0f, 1.8f}, Case{2, 1.0f, 2.6f}, Case{0, 2.0f, 2.0f}, Case{3, 0.5f, 1.4f}}) {
    EXPECT_NEAR(RingRadius(c.ring, c.inner), c.radius, 1e-5f) << "ring " << c.ring << " inner " << c.inner;
  }
  // The first argument here is a count of rings, not an index: three rings end at ring 2.
  EXPECT_NEAR(OuterRingRadius(3, 1.0f), 2.6f, 1e-5f);
  EXPECT_NEAR(OuterRingRadius(1, 1.5f), 1.5f, 1e-5f);
}

TEST(Formation, SlotsGoRoundTheRingEndingOnThePlusXSide) {
  // Five slots: 72°, 144°, 216°, 288°, 360°.
  for (int j = 1; j <= 5; ++j) {
    const engine::Vec3 o = GroundSlotOffset(0, j, 5, 1.0f, 1.0f);
    const float deg = 72.0f * static_cast<float>(j) * engine::kDegToRad;
    EXPECT_NEAR(o.x, std::cos(deg), 1e-5f) << j;
    EXPECT_NEAR(o.z, std::sin(deg), 1e-5f) << j;
    EXPECT_EQ(o.y, 0.0f);
  }
  const engine::Vec3 last = GroundSlotOffset(2, 5, 5, 1.0f, 1.0f);
  EXPECT_NEAR(last.x, 2.6f, 1e-5f);
  EXPECT_NEAR(last.z, 0.0f, 1e-5f);
}

TEST(Formation, AnArmyFacingBackMirrorsItsRingsAcrossTheXAxis) {
  for (int ring = 0; ring < 3; ++ring)
    for (int j = 1; j <= 5; ++j) {
      const engine::Vec3 f = GroundSlotOffset(ring, j, 5, 1.0f, 1.0f);
      const engine::Vec3 b = GroundSlotOffset(ring, j, 5, 1.0f, -1.0f);
      EXPECT_FLOAT_EQ(b.x, f.x);
      EXPECT_FLOAT_EQ(b.z, -f.z);
    }
}

TEST(Formation, SlotIndicesAndNames) {
  EXPECT_EQ(GroundSlotIndex(0, 1, 5), 0);
  EXPECT_EQ(GroundSlotIndex(0, 5, 5), 4);
  EXPECT_EQ(GroundSlotIndex(1, 1, 5), 5);
  EXPECT_EQ(GroundSlotIndex(2, 5, 5), 14);
  EXPECT_EQ(TowerSlotName(1), "TP_1");
  EXPECT_EQ(TowerSlotName(12), "TP_12");
  EXPECT_EQ(GroundAnchorName(2, 3), "GP_2_3");
  EXPECT_EQ(SpringSlotName(GroundAnchorName(2, 3)), "GP_2_3_SJ");
}

TEST(Formation, TheSphereGrowsOneRingStepPerRingOfGroundStickmenBegun) {
  struct Case {
    int ground;
    float radius;
  };
  // Defaults: 5 per ring, default radius 0.8, offset 1.5.
  for (const Case& c :
       {Case{0, 1.5f}, Case{1, 2.3f}, Case{5, 2.3f}, Case{6, 3.1f}, Case{10, 3.1f}, Case{11, 3.9f}, Case{15, 3.9f}}) {
    // Six stickmen begin a second ring: 2 * 0.8 = 1.6, plus the offset 1.5, gives 3.1; the tenth
    // still fits that ring.
    EXPECT_NEAR(SphereRadius(GroundRingsRadius(c.ground, 5, 0.8f), 1.5f, 0.8f), c.radius, 1e-5f) << c.ground;
  }
}

TEST(Formation, TheSphereNeverShrinksBelowTheDefaultRadius) {
  // No rings and an offset of -2 would sum to -2, so the default radius acts as the floor.
  EXPECT_FLOAT_EQ(SphereRadius(GroundRingsRadius(0, 5, 0.8f), -2.0f, 0.8f), 0.8f);
  // No slots per ring means no rings, not a division by zero.
  EXPECT_FLOAT_EQ(GroundRingsRadius(0, 0, 0.8f), 0.0f);
  EXPECT_FLOAT_EQ(GroundRingsRadius(3, 0, 0.8f), 0.0f);
}

TEST(Formation, RemapClampsAndMapsAnEmptyRangeToItsLowEnd) {
  struct Case {
    float in, oldLow, oldHigh, newLow, newHigh, out;
  };
  for (const Case& c : {Case{0, 0, 7, 0.1f, 1.5f, 0.1f}, Case{7, 0, 7, 0.1f, 1.5f, 1.5f},
                        Case{3, 0, 7, 0.1f, 1.5f, 0.1f + 1.4f * 3.0f / 7.0f}, Case{9, 0, 7, 0.1f, 1.5f, 1.5f},
                        Case{-1, 0, 7, 0.1f, 1.5f, 0.1f}, Case{4, 4, 4, 2.0f, 5.0f, 2.0f}, Case{3, 0, 7, 0, 0, 0}}) {
    EXPECT_NEAR(Remap(c.in, c.oldLow, c.oldHigh, c.newLow, c.newHigh), c.out, 1e-6f) << c.in;
  }
}

TEST(Formation, ATallerTowerRunsFaster) {
  // Three of seven slots: 0.1 + 1.4 * 3 / 7 = 0.7.
  EXPECT_NEAR(SpeedBonus(3, 7, 0.1f, 1.5f), 0.7f, 1e-6f);
  EXPECT_NEAR(1.0f + SpeedBonus(0, 7, 0.1f, 1.5f), 1.1f, 1e-6f);
  EXPECT_NEAR(1.0f + SpeedBonus(7, 7, 0.1f, 1.5f), 2.5f, 1e-6f);
  EXPECT_FLOAT_EQ(SpeedBonus(0, 0, 0.1f, 1.5f), 0.1f);  // an army without tower slots
}

}  // namespace
