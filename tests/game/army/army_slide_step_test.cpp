// A step's response takes over from a slide that is still running and repacks the tower under it;
// the slide, when it ends, must neither drop a stickman from the tower list nor list one twice.
// (Fights make this common: an attacker takes the tower's foot just before a step.)
#include <gtest/gtest.h>

#include <set>

#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::StickmanOn;

TEST(ArmySlideStep, AStepThatRepacksTheTowerUnderARunningSlideLosesNobody) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 5}, {"hitResponseDelay", 0.05f}, {"towerSlideDuration", 0.5f}})});
  auto* army = s.First<StickmanArmy>();
  s.Frames(1);
  // A knock-out in the middle: the stickmen above start sliding down, one after another.
  StickmanOn(army->stickmanOnTower, 1)->Hit();
  army->StartHitResponse(army->hitResponseDelay);
  s.Seconds(0.2f);
  ASSERT_TRUE(army->bWaitingToFinish) << "the slide is under way";
  // Then the foot meets a step: its response takes over and packs the tower from slot 0.
  army->bStepObstacleAhead = true;
  army->aheadStepHeight = 0.5f;
  StickmanOn(army->stickmanOnTower, 0)->Hit();
  army->StartHitResponse(army->hitResponseDelay);
  s.Seconds(3);

  std::set<const Stickman*> listed;
  int entries = 0;
  for (size_t i = 0; i < army->stickmanOnTower.size(); ++i)
    if (const Stickman* st = StickmanOn(army->stickmanOnTower, i)) {
      ++entries;
      listed.insert(st);
      EXPECT_FALSE(st->bIsDead) << i;
      EXPECT_EQ(st->GetTowerIndex(), static_cast<int>(i)) << i;
    }
  EXPECT_EQ(entries, 3) << "the three that were not knocked out";
  EXPECT_EQ(listed.size(), 3u) << "each listed once";
  EXPECT_EQ(army->GetTowerListCount(), 3) << "the counter agrees with the list";
  EXPECT_FALSE(army->bWaitingToFinish);
}

}  // namespace
