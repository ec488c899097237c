// The army's run: its start, the forward movement that carries the ground stickmen on their spring
// slots, the tower's speed bonus, the combat speed and the return from it.
#include <gtest/gtest.h>

#include "support/army_scene.h"

namespace {

using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::PendingTriggers;
using testing_support::StickmanOn;

// One movement step of `dt` seconds, outside the frame loop.
void Step(ArmyScene& s, StickmanArmy& army, float dt) {
  // `MoveArmy` scales its movement by this value. It stays set after the call, so a test that goes
  // on with something timed by frames has to put the frame length back first.
  s.Engine().time.deltaTime = dt;
  army.MoveArmy();
}

TEST(ArmyMovement, AnArmyThatCannotMoveStandsStill) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 3}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  game::Stickman* st = StickmanOn(army->stickmanOnGround, 0);
  const engine::Vec3 armyAt = army->Object().Position();
  const engine::Vec3 stickmanAt = st->Object().Position();
  // The spring is pulled far away on purpose: if the step placed stickmen on their slots despite
  // the army standing, this one would visibly jump.
  army->groundPositionsSprings[0]->SetPosition({5, 0, 5});
  Step(s, *army, 0.5f);
  EXPECT_EQ(army->Object().Position(), armyAt);
  EXPECT_EQ(st->Object().Position(), stickmanAt);
  EXPECT_FLOAT_EQ(army->speedMulti, 0.0f);
}

TEST(ArmyMovement, ATallerTowerRunsFaster) {
  struct Case {
    int tower, perRing;
    float speed;  // with the default speed 1 and bonus 0.1 to 1.5
  };
  // The bonus maps the share of filled tower slots onto 0.1 to 1.5, and the tower has as many
  // slots as starting stickmen plus the number per ring. An empty tower gets 0.1; 3 of 3 + 4 = 7
  // slots give 0.1 + 1.4 * 3 / 7 = 0.7; 7 of 7 give the full 1.5. The base speed 1 is added to
  // each.
  for (const Case& c : {Case{0, 5, 1.1f}, Case{3, 4, 1.0f + 0.1f + 1.4f * 3 / 7}, Case{7, 0, 2.5f}}) {
    ArmyScene s;
    s.Load({ArmyObject({{"startTowerAmount", c.tower}, {"groundPositionAmountInCircle", c.perRing}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    army->StartMoving();
    const float z0 = army->Object().Position().z;
    Step(s, *army, 0.5f);
    EXPECT_NEAR(army->Object().Position().z - z0, c.speed * 0.5f, 1e-5f) << c.tower;
    // `speedMulti` holds the bonus alone, without the base speed.
    EXPECT_NEAR(army->speedMulti, c.speed - 1.0f, 1e-6f) << c.tower;
    EXPECT_FLOAT_EQ(army->Object().Position().x, 0.0f);
  }
}

// Turned by 180 degrees, the army's own forward points to negative z, yet it must advance to
// positive z. One second at base speed 1 plus the smallest bonus 0.1 gives 1.1.
TEST(ArmyMovement, TheArmyRunsAlongTheTrackWhicheverWayItFaces) {
  ArmyScene s;
  auto facingBack = ArmyObject();
  facingBack["rotation"] = {0, 180, 0};
  s.Load({facingBack});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartMoving();
  Step(s, *army, 1.0f);
  EXPECT_NEAR(army->Object().Position().z, 1.1f, 1e-5f);
}

TEST(ArmyMovement, GroundStickmenStandOnTheirSpringSlotsAfterEveryStep) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 4}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartMoving();
  // A stickman moved into another slot follows that slot's spring.
  StickmanOn(army->stickmanOnGround, 3)->SetGroundIndex(9);
  // Moved away from its resting place, so that standing on the spring can be told apart from
  // standing on the fixed ground position.
  army->groundPositionsSprings[1]->SetPosition({4, 0, -3});
  // At speed 1.1 the step of 0.1 s carries everything 0.11 along z, so this spring ends at z = -3
  // + 0.11 = -2.89.
  Step(s, *army, 0.1f);
  for (size_t i = 0; i < 4; ++i) {
    game::Stickman* st = StickmanOn(army->stickmanOnGround, i);
    // The slot comes from the stickman's own index and not from its place in the list: list entry
    // 3 is expected on spring 9.
    const size_t slot = static_cast<size_t>(st->GetGroundIndex());
    EXPECT_EQ(st->Object().Position(), army->groundPositionsSprings[slot]->Position()) << i;
  }
  // The spring slot itself was carried along by the army's step.
  EXPECT_NEAR(glm::length(StickmanOn(army->stickmanOnGround, 1)->Object().Position() - engine::Vec3(4, 0, -3 + 0.11f)),
              0, 1e-5f);
}

TEST(ArmyMovement, AGroundStickmanThatLeftItsSlotIsTakenOffTheListAtTheNextStep) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 3}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartMoving();
  game::Stickman* st = StickmanOn(army->stickmanOnGround, 1);
  st->SetTowerIndex(-1);  // both indices -1, as after a knock-out
  // The local position is compared because the parent moves with the army, which would change the
  // world position even for a stickman that is left alone.
  const engine::Vec3 at = st->Object().LocalPosition();
  // Still 15 - 3: changing the stickman's indices does not touch the list or the count. The next
  // movement step notices the missing index and updates both.
  EXPECT_EQ(army->groundEmptySlotCnt, 12);
  Step(s, *army, 0.1f);
  EXPECT_FALSE(army->stickmanOnGround[1]);
  EXPECT_EQ(army->groundEmptySlotCnt, 13);
  EXPECT_EQ(st->Object().LocalPosition(), at);  // not placed on a spring slot any more
}

TEST(ArmyMovement, StartingTheRunSetsTheCarrierAndTheGroundRunning) {
  struct Case {
    int tower, ground;
  };
  // The cases cover a lone carrier with ground stickmen, a tower without any, and an empty tower,
  // where there is no carrier to trigger. No frame runs after `StartMoving`, so the triggers are
  // still pending when they are read.
  for (const Case& c : {Case{1, 3}, Case{3, 0}, Case{0, 2}}) {
    ArmyScene s;
    s.Load({ArmyObject({{"startTowerAmount", c.tower}, {"startGroundAmount", c.ground}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    army->StartMoving();
    EXPECT_TRUE(army->bCanMove);
    // The bottom one carries the tower even when it is the only one.
    if (c.tower > 0) {
      EXPECT_EQ(PendingTriggers(*StickmanOn(army->stickmanOnTower, 0)), std::vector<std::string>{"CarryRun"});
    }
    for (int i = 1; i < c.tower; ++i)
      EXPECT_NE(PendingTriggers(*StickmanOn(army->stickmanOnTower, static_cast<size_t>(i))),
                std::vector<std::string>{"CarryRun"});
    for (int i = 0; i < c.ground; ++i)
      EXPECT_EQ(PendingTriggers(*StickmanOn(army->stickmanOnGround, static_cast<size_t>(i))),
                std::vector<std::string>{"Run"});
  }
}

TEST(ArmyMovement, CombatRunsAtAFixedSpeedAndReturnsToTheStartSpeedInHalfASecond) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 3},
                      {"longitudinalSpeed", 2},
                      {"speedRemapNewMin", 0.3},
                      {"speedRemapNewMax", 2.0},
                      {"hitResponseDelay", 0.8}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartMoving();
  army->SetCombatSpeed(3);
  EXPECT_FLOAT_EQ(army->GetSpeed(), 3.0f);
  // Combat replaces the scene's delay of 0.8 s as well as the speed.
  EXPECT_FLOAT_EQ(army->hitResponseDelay, 0.5f);
  float z0 = army->Object().Position().z;
  Step(s, *army, 0.5f);
  // Exactly 3 * 0.5 s, although three stickmen on the tower would otherwise earn a bonus.
  EXPECT_NEAR(army->Object().Position().z - z0, 1.5f, 1e-5f);  // no tower bonus in combat

  // `Step` left 0.5 s here, which is as long as the whole return of the speed. A return reading
  // that on its first pass would be over at once.
  s.Engine().time.deltaTime = ArmyScene::kDt;  // as inside a frame
  army->SetSpeedToDefault();
  // Fixed values after a combat, whatever the scene had.
  EXPECT_FLOAT_EQ(army->speedRemapNewMin, 0.1f);
  EXPECT_FLOAT_EQ(army->speedRemapNewMax, 1.5f);
  EXPECT_FLOAT_EQ(army->hitResponseDelay, 0.35f);
  float previous = army->GetSpeed();
  // These 28 frames stay just short of the half second, so the speed must fall on every one of
  // them without reaching 2; the two frames after the loop complete the return.
  for (int frame = 0; frame < 28; ++frame) {
    s.Frames(1);
    EXPECT_LT(army->GetSpeed(), previous) << frame;
    EXPECT_GT(army->GetSpeed(), 2.0f) << frame;
    previous = army->GetSpeed();
  }
  s.Frames(2);
  // Compared exactly, because the return has to end on the start speed itself and not on an
  // interpolated value close to it.
  EXPECT_EQ(army->GetSpeed(), army->startSpeed);
  EXPECT_FLOAT_EQ(army->GetSpeed(), 2.0f);
  z0 = army->Object().Position().z;
  Step(s, *army, 0.5f);
  // The tower bonus is back, with the fixed range: 3 of 3 + 5 = 8 slots give 0.625, so the army
  // covers 2.625 * 0.5 = 1.3125. The scene's own range of 0.3 to 2.0 would have given about 1.47.
  EXPECT_NEAR(army->Object().Position().z - z0, (2.0f + 0.1f + 1.4f * 3 / 8) * 0.5f, 1e-5f);
}

TEST(ArmyMovement, TheSpeedReturnRunsOnTheArmyAndStopsWithItsRoutines) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 1}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->SetCombatSpeed(4);
  army->SetSpeedToDefault();
  s.Frames(3);
  const float held = army->GetSpeed();
  army->StopAllRoutines();
  // Longer than the half second a full return needs, so a return that had survived the stop would
  // have reached the start speed by now.
  s.Frames(40);
  EXPECT_FLOAT_EQ(army->GetSpeed(), held);
  // Shows that the return was caught halfway; had it already finished, an unchanged speed would
  // prove nothing.
  EXPECT_GT(held, 1.0f);
}

}  // namespace
