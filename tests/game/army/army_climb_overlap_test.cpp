// The end-of-level climb starts whatever the army is doing: the player check clears the busy
// flag under a player's move up that is still on its way, whose climber the tower has already
// been lifted for. Whatever room the tower has left, the climb must neither lift it past its
// slots nor list a stickman twice or lose one.
#include <gtest/gtest.h>

#include <set>

#include "support/army_scene.h"

namespace {

using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::CountOccupied;

class ArmyClimbOverlap : public ::testing::TestWithParam<int> {};

TEST_P(ArmyClimbOverlap, AClimbStartedUnderAMoveUpKeepsEveryStickmanListedOnceWithinTheSlots) {
  const int freeSlots = GetParam();  // left on the tower as the last move up starts
  ArmyScene s;
  // 2 + 5 tower slots; six stickmen on the ground.
  s.Load({ArmyObject({{"startTowerAmount", 2}, {"startGroundAmount", 6}, {"addStickmanDuration", 0.25}})});
  auto* army = s.First<StickmanArmy>();
  ASSERT_TRUE(army);
  const int slots = static_cast<int>(army->TowerPositions().size());
  ASSERT_EQ(slots, 7);
  for (int i = 0; i < 5 - freeSlots; ++i) {
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
    s.Seconds(0.4f);
  }
  ASSERT_EQ(army->GetTowerListCount(), slots - freeSlots);
  // One more move up, and the climb as the player check starts it while that one is on its way.
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  s.Frames(2);
  army->bIsPlayingEndLevel = true;
  army->bWaitingToFinish = false;
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  s.Seconds(3);

  EXPECT_LE(army->GetTowerListCount(), slots);
  EXPECT_EQ(army->stickmanOnTower.size(), static_cast<size_t>(slots));
  EXPECT_EQ(CountOccupied(army->stickmanOnTower), slots) << "the climb fills the tower";
  std::set<const engine::SceneObject*> stickmen;
  int entries = 0;
  for (const StickmanArmy::ObjectList* list : {&army->stickmanOnTower, &army->stickmanOnGround})
    for (const auto& entry : *list)
      if (entry) {
        ++entries;
        stickmen.insert(entry.Get());
      }
  EXPECT_EQ(entries, 8) << "every stickman of the army is still listed";
  EXPECT_EQ(stickmen.size(), 8u) << "and none twice";
  EXPECT_FALSE(army->bWaitingToFinish);
}

INSTANTIATE_TEST_SUITE_P(FreeTowerSlots, ArmyClimbOverlap, ::testing::Values(1, 2, 3, 4));

}  // namespace
