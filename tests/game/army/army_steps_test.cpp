// A step in front of the tower: after the delay it cuts the struck foot away, knocks out the
// ground rings and lifts the army onto it; the clean-up then frees the army.
#include <gtest/gtest.h>

#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanArmy;
using testing_support::AnimState;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

constexpr float kDelay = 0.2f;
constexpr float kCleanUp = 0.5f;  // the army's own clean-up delay

struct StepAhead {
  ArmyScene s;
  StickmanArmy* army = nullptr;
  std::vector<engine::SceneObject*> tower, ground;
  StepAhead(int towerAmount, int groundAmount) {
    s.Load({ArmyObject(
        {{"startTowerAmount", towerAmount}, {"startGroundAmount", groundAmount}, {"hitResponseDelay", kDelay}})});
    army = s.First<StickmanArmy>();
    for (auto& e : army->stickmanOnTower) tower.push_back(e.Get());
    for (auto& e : army->stickmanOnGround) ground.push_back(e.Get());
    s.Frames(1);
    // What the tower collider does when it meets a step of height 0.5.
    army->bStepObstacleAhead = true;
    army->aheadStepHeight = 0.5f;
  }
  // The step strikes these tower entries, then the tower collider starts the response.
  void Strike(std::initializer_list<int> entries) {
    for (int i : entries) StickmanOn(army->stickmanOnTower, static_cast<size_t>(i))->Hit();
    army->StartHitResponse(army->hitResponseDelay);
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : s.Engine().log.Entries()) n += e.text == text;
    return n;
  }
};

TEST(ArmySteps, AStepCutsTheStruckFootAwayKnocksOutTheRingsAndLiftsTheArmy) {
  StepAhead f(5, 3);
  const float y = f.army->Object().Position().y;
  f.Strike({0, 1});
  EXPECT_EQ(f.army->towerStickmanHitIndexes, (std::set<int32_t>{0, 1}));
  EXPECT_TRUE(f.army->bWaitingToFinish);
  f.s.Seconds(kDelay + 0.03f);

  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.ground[static_cast<size_t>(i)]->GetComponent<Stickman>()->bIsDead) << i;
    EXPECT_FALSE(f.army->stickmanOnGround[static_cast<size_t>(i)]) << i;
  }
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(f.army->stickmanOnTower[static_cast<size_t>(p)].Get(), f.tower[static_cast<size_t>(p + 2)]) << p;
    EXPECT_EQ(StickmanOn(f.army->stickmanOnTower, static_cast<size_t>(p))->GetTowerIndex(), p);
  }
  for (size_t k = 3; k < f.army->stickmanOnTower.size(); ++k) EXPECT_FALSE(f.army->stickmanOnTower[k]) << k;
  EXPECT_NEAR(f.army->Object().Position().y, y + 0.5f, 1e-5f);
  // The tower stands on slot 0 of the raised army.
  EXPECT_NEAR(glm::distance(f.tower[2]->Position(), f.army->towerPositions[0]->Position()), 0, 1e-4f);
  EXPECT_EQ(AnimState(*StickmanOn(f.army->stickmanOnTower, 0)), "CarryRun");
  EXPECT_TRUE(f.army->towerStickmanHitIndexes.empty());
  EXPECT_EQ(f.Logged("Hit!!!!!"), 1);
  EXPECT_EQ(f.Logged("Tower Count 3"), 1);
  EXPECT_EQ(f.Logged("J : 3 2"), 1);
  EXPECT_TRUE(f.army->bWaitingToFinish) << "until the clean-up";
  EXPECT_TRUE(f.army->bIsAlive);

  f.army->bAllowWobble = false;
  f.army->bEarlyExit = true;
  f.army->bRestrictInput = true;
  f.s.Seconds(kCleanUp);
  EXPECT_EQ(f.Logged("CleanUP!!!!! 3"), 1);
  EXPECT_FALSE(f.army->bWaitingToFinish);
  EXPECT_FALSE(f.army->bStepObstacleAhead);
  EXPECT_FALSE(f.army->bRestrictInput);
  EXPECT_FALSE(f.army->bEarlyExit);
  EXPECT_TRUE(f.army->bAllowWobble);
  EXPECT_EQ(f.army->GetTowerListCount(), 3);
  EXPECT_EQ(f.army->GetGroundListCount(), 0);
}

TEST(ArmySteps, AStickmanLeftBelowTheCutKeepsItsPlaceInTheTower) {
  // The step strikes the foot while a hit higher up waits in the same delay: the survivors below
  // the hit stay in the tower with the others instead of being written over.
  StepAhead f(5, 0);
  f.Strike({0, 3});
  f.s.Seconds(kDelay + 0.03f);
  EXPECT_EQ(f.army->stickmanOnTower[0].Get(), f.tower[1]);
  EXPECT_EQ(f.army->stickmanOnTower[1].Get(), f.tower[2]);
  EXPECT_EQ(f.army->stickmanOnTower[2].Get(), f.tower[4]);
  EXPECT_FALSE(f.army->stickmanOnTower[3]);
  EXPECT_EQ(f.Logged("J : 3 2"), 1);
  f.s.Seconds(kCleanUp);
  EXPECT_EQ(f.army->GetTowerListCount(), 3);
}

TEST(ArmySteps, TheCleanUpDropsDeadOrUnplacedStickmenAndRecountsBothLists) {
  StepAhead f(3, 2);
  f.Strike({0});
  f.s.Seconds(kDelay + 0.03f);
  // Something left a dead stickman listed on the tower, and the counters out of step.
  Stickman* top = StickmanOn(f.army->stickmanOnTower, 1);
  top->bIsDead = true;
  f.army->groundEmptySlotCnt = 3;
  f.s.Seconds(kCleanUp);
  EXPECT_FALSE(f.army->stickmanOnTower[1]);
  EXPECT_EQ(f.Logged("1"), 1) << "the dropped entry is logged by its index";
  EXPECT_EQ(f.army->GetTowerListCount(), 1);
  EXPECT_EQ(f.army->groundEmptySlotCnt, static_cast<int>(f.army->stickmanOnGround.size()));
}

}  // namespace
