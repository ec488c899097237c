// The tower's bend against a sideways drag and its decaying wobble back after the release.
#include <gtest/gtest.h>

#include <cmath>

#include "game/army/tower_sway.h"
#include "support/army_scene.h"

namespace {

using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::StickmanOn;

constexpr float kDt = ArmyScene::kDt;

struct Tower {
  ArmyScene scene;
  StickmanArmy* army = nullptr;
  explicit Tower(int stickmen = 3, int perRing = 2) {
    scene.Load({ArmyObject({{"startTowerAmount", stickmen}, {"groundPositionAmountInCircle", perRing}})});
    army = scene.First<StickmanArmy>();
    scene.Engine().time.deltaTime = kDt;
  }
  engine::SceneObject& Slot(int i) { return *army->towerPositions[static_cast<size_t>(i)]; }
  engine::Vec3 Offset(int i) { return Slot(i).Position() - army->Object().Position(); }
  int Slots() const { return static_cast<int>(army->towerPositions.size()); }
};

TEST(ArmyWobble, ADragToTheRightLeansTheUpperSlotsLeftAndAHigherSlotFurther) {
  for (float side : {1.0f, -1.0f}) {
    Tower t;
    const engine::Vec3 foot = t.Offset(0);
    t.army->BendTower({0, 0, side}, 10);
    EXPECT_EQ(t.Offset(0), foot);  // the foot never moves
    float previous = 0;
    for (int i = 1; i < t.Slots(); ++i) {
      const float x = t.Offset(i).x;
      EXPECT_LT(x * side, previous * side - 1e-4f) << "slot " << i << " side " << side;
      previous = x;
      // Upright offset i turned by i / (n - 1) × 10 degrees.
      const float deg = 10.0f * static_cast<float>(i) / static_cast<float>(t.Slots() - 1) * side;
      EXPECT_NEAR(game::sway::AngleBetween(t.Offset(i), engine::kUp), std::abs(deg), 1e-3f) << i;
      // Its up axis points along the new offset, tipped forward by its height factor.
      const engine::Vec3 up = t.Slot(i).Rotation() * engine::kUp;
      const float h = static_cast<float>(i) / static_cast<float>(t.Slots() - 1);
      EXPECT_NEAR(game::sway::AngleBetween(up, t.Offset(i) + engine::Vec3(0, 0, h)), 0.0f, 0.05f) << i;
    }
    EXPECT_EQ(t.army->rotationAxis, engine::Vec3(0, 0, -side));
  }
}

TEST(ArmyWobble, ABendResetsTheWobbleClockAndModeEvenWithoutMovement) {
  Tower t;
  t.army->time = 4;
  t.army->angle = 1;
  t.army->angleDamper = 1;
  t.army->angleDamperLerp = 0.5f;
  t.army->mouseSpeed = -3;
  std::vector<engine::Vec3> before;
  for (int i = 0; i < t.Slots(); ++i) before.push_back(t.Offset(i));
  t.army->BendTower({0, 0, 1}, 0);
  for (int i = 0; i < t.Slots(); ++i) EXPECT_NEAR(glm::length(t.Offset(i) - before[static_cast<size_t>(i)]), 0, 1e-5f);
  EXPECT_FLOAT_EQ(t.army->time, 0);
  EXPECT_FLOAT_EQ(t.army->angle, 0);
  EXPECT_FLOAT_EQ(t.army->angleDamper, 0);
  EXPECT_FLOAT_EQ(t.army->angleDamperLerp, 0);
  EXPECT_FLOAT_EQ(t.army->mouseSpeed, 0);
}

TEST(ArmyWobble, TheFramesOfADragAddUp) {
  Tower t;
  t.army->BendTower({0, 0, 1}, 4);
  const float once = game::sway::AngleBetween(t.Offset(t.Slots() - 1), engine::kUp);
  t.army->BendTower({0, 0, 1}, 4);
  EXPECT_GT(game::sway::AngleBetween(t.Offset(t.Slots() - 1), engine::kUp), once + 2);
  t.army->bendDamping = 0;  // the bend damping scales the angle
  const engine::Vec3 held = t.Offset(3);
  t.army->BendTower({0, 0, 1}, 4);
  EXPECT_NEAR(glm::length(t.Offset(3) - held), 0, 1e-5f);
}

TEST(ArmyWobble, ATowerWithoutSlotsOrWithOneIsLeftAlone) {
  {
    Tower t(1, 0);  // one slot: only the axis is kept
    t.army->BendTower({0, 0, -1}, 10);
    EXPECT_EQ(t.army->rotationAxis, engine::Vec3(0, 0, 1));
    t.army->WobbleTower();
    EXPECT_EQ(t.Offset(0), engine::Vec3(0, 0, 0));
  }
  {
    Tower t(0, 0);  // no slot at all
    t.army->BendTower({0, 0, -1}, 10);
    EXPECT_EQ(t.army->rotationAxis, engine::Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(t.army->angle, 0);
  }
}

TEST(ArmyWobble, WhileBendingTheSlotsArePulledBackUprightAndTheLeanIsRecorded) {
  Tower t;
  t.army->BendTower({0, 0, 1}, 30);
  const float lean = game::sway::AngleBetween(t.Offset(t.Slots() - 1), engine::kUp);
  t.army->WobbleTower();
  EXPECT_NEAR(t.army->wobbleAngle, lean, 1e-3f);  // the top slot's lean, before its pull
  for (int frame = 0; frame < 600; ++frame) t.army->WobbleTower();
  for (int i = 1; i < t.Slots(); ++i) {
    EXPECT_NEAR(glm::length(t.Offset(i) - engine::Vec3(0, static_cast<float>(i), 0)), 0, 1e-3f) << i;
    EXPECT_NEAR(engine::AngleBetween(t.Slot(i).Rotation(), engine::IdentityQuat()), 0, 0.1f) << i;
  }
  EXPECT_NEAR(t.army->wobbleAngle, 0, 0.05f);
}

TEST(ArmyWobble, AfterTheReleaseTheTowerSwingsBackThroughUprightWithADecayingAmplitude) {
  Tower t;
  for (int frame = 0; frame < 20; ++frame) {
    t.army->BendTower({0, 0, 1}, 1);  // a drag to the right: the tower leans left
    t.army->WobbleTower();
  }
  const int n = t.Slots();
  const float leanedX = t.Offset(n - 1).x;
  ASSERT_LT(leanedX, -0.5f);
  const float amplitude = t.army->wobbleAngle;
  ASSERT_GT(amplitude, 1.0f);

  t.army->angle = 1;  // the release
  t.army->WobbleTower();
  // The first frame stands the tower nearly upright: the clock, restarted by the last bend, has run
  // (n - 1) steps in that frame's pull and (n - 1) in this one.
  EXPECT_NEAR(t.army->time, 2.0f * static_cast<float>(n - 1) * kDt, 1e-5f);
  EXPECT_LT(std::abs(t.Offset(n - 1).x), 0.2f * std::abs(leanedX));
  EXPECT_NEAR(t.army->wobbleAngle, amplitude * std::pow(1 - 0.1f * kDt, static_cast<float>(n - 1)), 1e-4f);

  // Then it swings to the right (rotationAxis.z is -1), back, and settles.
  float most = 0;
  for (int frame = 0; frame < 20; ++frame) {
    t.army->WobbleTower();
    most = std::max(most, t.Offset(n - 1).x);
  }
  EXPECT_GT(most, 0.05f);
  const float before = t.army->wobbleAngle;
  t.army->WobbleTower();
  EXPECT_NEAR(t.army->wobbleAngle, before * std::pow(1 - 0.1f * kDt, static_cast<float>(n - 1)), 1e-4f);
  for (int frame = 0; frame < 60 * 120; ++frame) t.army->WobbleTower();
  EXPECT_LT(t.army->wobbleAngle, 0.01f * amplitude);
  EXPECT_LT(std::abs(t.Offset(n - 1).x), 0.01f);
}

TEST(ArmyWobble, TowerStickmenTrailTheSlotTheyAreIndexedFor) {
  Tower t(4, 2);
  t.army->BendTower({0, 0, 1}, 20);
  game::Stickman* second = StickmanOn(t.army->stickmanOnTower, 2);
  second->SetTowerIndex(3);  // listed at 2, indexed for 3
  game::Stickman* first = StickmanOn(t.army->stickmanOnTower, 1);
  const engine::Vec3 secondFrom = second->Object().Position();
  const engine::Vec3 firstFrom = first->Object().Position();
  const engine::Vec3 slot3 = t.Slot(3).Position();
  const engine::Vec3 slot1 = t.Slot(1).Position();
  t.army->recovery = 6;
  t.army->WobbleTower();
  const float w = kDt * 6;
  EXPECT_NEAR(glm::length(second->Object().Position() - (secondFrom + (slot3 - secondFrom) * w)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(first->Object().Position() - (firstFrom + (slot1 - firstFrom) * w)), 0, 1e-5f);
  // The foot stickman is not drawn: it stands on the army's origin.
  EXPECT_EQ(StickmanOn(t.army->stickmanOnTower, 0)->Object().Position(), t.army->Object().Position());
}

TEST(ArmyWobble, TheWobbleKeepsTheDragSpeedNonNegative) {
  Tower t;
  t.army->mouseSpeed = -2;
  t.army->WobbleTower();
  EXPECT_FLOAT_EQ(t.army->mouseSpeed, 2);
}

}  // namespace
