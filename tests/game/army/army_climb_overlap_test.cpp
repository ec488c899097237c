// The end-of-level climb starts whatever the army is doing: the player check clears the busy
// flag under a player's move up that is still on its way. The two lifts then share the tower's
// last free slot; neither may lift the tower past its slots.
#include <gtest/gtest.h>

#include "support/army_scene.h"

namespace {

using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::CountOccupied;

TEST(ArmyClimbOverlap, AClimbStartedUnderAMoveUpNeverLiftsTheTowerPastItsSlots) {
  ArmyScene s;
  // 2 + 5 tower slots; six stickmen on the ground.
  s.Load({ArmyObject({{"startTowerAmount", 2}, {"startGroundAmount", 6}, {"addStickmanDuration", 0.25}})});
  auto* army = s.First<StickmanArmy>();
  ASSERT_TRUE(army);
  const int slots = static_cast<int>(army->TowerPositions().size());
  ASSERT_EQ(slots, 7);
  // Four moves up leave one free slot.
  for (int i = 0; i < 4; ++i) {
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
    s.Seconds(0.4f);
  }
  ASSERT_EQ(army->GetTowerListCount(), 6);
  // A fifth, and the climb as the player check starts it while the fifth is on its way.
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  s.Frames(2);
  army->bIsPlayingEndLevel = true;
  army->bWaitingToFinish = false;
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  s.Seconds(2);

  EXPECT_EQ(CountOccupied(army->stickmanOnTower), slots);
  EXPECT_LE(army->GetTowerListCount(), slots);
  EXPECT_EQ(army->stickmanOnTower.size(), static_cast<size_t>(slots));
  EXPECT_FALSE(army->bWaitingToFinish);
}

}  // namespace
