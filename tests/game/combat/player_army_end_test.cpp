// How an army's level ends through its lose check: the last stickman knocked out loses the level
// one frame later (and drops the player's crowns), or wins it on the end-of-level steps.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using game::PlayerStickmanArmy;
using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

// Counts the win and lose events, and whether the army had stopped when the loss was raised.
struct TestEndListener : engine::Component {
  STICKSTACK_COMPONENT(TestEndListener)
  StickmanArmy* army = nullptr;
  int wins = 0, losses = 0;
  bool stoppedAtLoss = false;
  void OnEnable() override {
    game::EventManager::OnWin.Subscribe(this, &TestEndListener::Won);
    game::EventManager::OnLose.Subscribe(this, &TestEndListener::Lost);
  }
  // Mirrors OnEnable: both handlers come off again, so a disabled listener counts nothing more.
  void OnDisable() override {
    game::EventManager::OnWin.Unsubscribe(this, &TestEndListener::Won);
    game::EventManager::OnLose.Unsubscribe(this, &TestEndListener::Lost);
  }
  void Won() { ++wins; }
  void Lost() {
    ++losses;
    // The flags are read inside the handler, because a look at them after the frame could not tell
    // whether the army stopped before the event or after it. Without an army the result is false.
    stoppedAtLoss = army && !army->bCanMove && !army->bIsAlive;
  }
};

struct Level {
  ArmyScene s;
  StickmanArmy* army = nullptr;
  TestEndListener* events = nullptr;
  Level(int tower, int ground, const std::string& type = "PlayerStickmanArmy") {
    // The response delay of 5 outlasts the longest run here, about 3 seconds, so the delayed hit
    // response stays out of the results. The finish is 500 units ahead so that only the lose check
    // can end the level.
    s.Load({ArmyObject({{"startTowerAmount", tower}, {"startGroundAmount", ground}, {"hitResponseDelay", 5}}, type),
            {{"name", "Finish"}, {"position", {0, 0, 500}}}});
    army = s.First<StickmanArmy>();
    events = s.Find("Tower")->AddComponent<TestEndListener>();
    // Must be set before the first hit, or a loss would be recorded as raised by an army still
    // moving.
    events->army = army;
    s.Frames(1);
    army->StartMoving();
  }
  // Strikes the ground list, then the tower, with no frame in between, so the checks all find the
  // same empty army. Entries without a stickman are passed over.
  void HitEveryone() {
    for (auto* list : {&army->stickmanOnGround, &army->stickmanOnTower})
      for (size_t i = 0; i < list->size(); ++i)
        if (Stickman* st = StickmanOn(*list, i)) st->Hit();
  }
};

TEST(PlayerArmyEnd, TheLastStickmanKnockedOutLosesTheLevelAFrameLaterAndTheCrownsFall) {
  Level l(2, 1);
  l.army->AddCrown();  // a second crown, as if taken from an enemy
  engine::SceneObject* holder = l.army->crownParent.Get();
  // Copied before the hits, since the loss empties the holder and the crowns could no longer be
  // reached through it.
  std::vector<engine::SceneObject*> crowns = holder->Children();
  ASSERT_EQ(crowns.size(), 2u);

  l.HitEveryone();  // three hits in one frame: three checks
  EXPECT_TRUE(l.army->bIsAlive) << "the check waits a frame";
  EXPECT_EQ(l.events->losses, 0);
  l.s.Frames(1);
  EXPECT_FALSE(l.army->bIsAlive);
  EXPECT_FALSE(l.army->bCanMove);
  EXPECT_FALSE(l.army->bWaitingToFinish);
  EXPECT_TRUE(l.army->bRestrictInput);
  EXPECT_EQ(l.events->losses, 1) << "one loss, however many checks found the army empty";
  EXPECT_EQ(l.events->wins, 0);
  EXPECT_TRUE(l.events->stoppedAtLoss);

  const engine::SceneObject* holderParent = holder->Parent();
  EXPECT_EQ(holder->ChildCount(), 0);
  std::vector<float> heights;
  for (engine::SceneObject* crown : crowns) {
    EXPECT_EQ(crown->Parent(), nullptr);
    ASSERT_TRUE(crown->GetComponent<engine::Rigidbody>());
    ASSERT_TRUE(crown->GetComponent<engine::SphereCollider>());
    EXPECT_FLOAT_EQ(crown->GetComponent<engine::SphereCollider>()->radius, 0.18f);
    // Each crown keeps its own starting height, as the two are stacked. Free fall at 9.81 would
    // cover about 0.44 units in 0.3 s, so the 0.2 asked for below leaves room.
    heights.push_back(crown->Position().y);
  }
  l.s.Seconds(0.3f);
  for (size_t i = 0; i < crowns.size(); ++i) EXPECT_LT(crowns[i]->Position().y, heights[i] - 0.2f) << i;
  EXPECT_EQ(holder->Parent(), holderParent) << "the holder itself stays";
}

TEST(PlayerArmyEnd, OnTheEndOfLevelStepsLosingTheLastStickmanWinsTheLevel) {
  Level l(2, 0);
  // Set before the hits, because the check that runs a frame later chooses between win and loss by
  // it.
  l.army->bIsPlayingEndLevel = true;
  l.HitEveryone();
  l.s.Frames(1);
  EXPECT_EQ(l.events->losses, 0);
  // Unlike a loss, a win leaves the army alive while stopping it and its input.
  EXPECT_TRUE(l.army->bIsAlive);
  EXPECT_FALSE(l.army->bCanMove);
  EXPECT_TRUE(l.army->bRestrictInput);
  // The win event follows the crowns' flight off the tower.
  l.s.Seconds(3);
  // The sequence takes about 1.5 + 0.01 + 1 = 2.51 s, so 3 s covers it.
  EXPECT_EQ(l.events->wins, 1);
  EXPECT_EQ(l.events->losses, 0);
}

TEST(PlayerArmyEnd, AnArmyWithStickmenLeftGoesOn) {
  // One hit on each list empties the tower but leaves one of the two on the ground, so an empty
  // tower alone must not end the level. The second frame gives the delayed check time to run.
  Level l(1, 2);
  StickmanOn(l.army->stickmanOnGround, 0)->Hit();
  StickmanOn(l.army->stickmanOnTower, 0)->Hit();
  l.s.Frames(2);
  EXPECT_TRUE(l.army->bIsAlive);
  EXPECT_TRUE(l.army->bCanMove);
  EXPECT_FALSE(l.army->bRestrictInput);
  EXPECT_EQ(l.events->losses, 0);
}

// The base type goes through the same check: it stops and is no longer alive, but raises neither
// event and keeps its crown on the holder.
TEST(PlayerArmyEnd, AnEnemyLikeArmyThatLosesEveryoneOnlyStops) {
  Level l(1, 1, "StickmanArmy");
  l.HitEveryone();
  l.s.Frames(1);
  EXPECT_FALSE(l.army->bIsAlive);
  EXPECT_FALSE(l.army->bCanMove);
  EXPECT_EQ(l.events->losses, 0);
  EXPECT_EQ(l.events->wins, 0);
  EXPECT_EQ(l.army->crownParent->ChildCount(), 1) << "only the player's crowns fall";
}

}  // namespace
