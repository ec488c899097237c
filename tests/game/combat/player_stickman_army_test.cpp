// The player army's start-up (start, finish, tags, crown effect) and its running loop: movement,
// progress towards the finish and the tower's wobble.
#include "game/combat/player_stickman_army.h"

#include <gtest/gtest.h>

#include "support/army_scene.h"

namespace {

using game::PlayerStickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;

// Records the progress and the win events.
struct TestProgressListener : engine::Component {
  STICKSTACK_COMPONENT(TestProgressListener)
  std::vector<float> progress;
  int wins = 0;
  // The events belong to the event manager and not to the scene, so the listener signs up while it
  // is enabled and OnDisable has to undo both subscriptions, or the manager would keep calling a
  // listener that is gone.
  void OnEnable() override {
    game::EventManager::NotifyUI.Subscribe(this, &TestProgressListener::OnProgress);
    game::EventManager::OnWin.Subscribe(this, &TestProgressListener::OnWin);
  }
  void OnDisable() override {
    game::EventManager::NotifyUI.Unsubscribe(this, &TestProgressListener::OnProgress);
    game::EventManager::OnWin.Unsubscribe(this, &TestProgressListener::OnWin);
  }
  void OnProgress(float p) { progress.push_back(p); }
  void OnWin() { ++wins; }
};

// One army, an optional finish and a listener for what the army reports. The army stands still
// until a test calls StartMoving, which takes the place of the game start here.
struct Level {
  ArmyScene scene;
  PlayerStickmanArmy* army = nullptr;
  TestProgressListener* listener = nullptr;
  explicit Level(json fields = json::object(), float finishZ = 20, engine::Vec3 start = {0, 0, 0}) {
    json a = ArmyObject(fields, "PlayerStickmanArmy");
    a["position"] = {start.x, start.y, start.z};
    std::vector<json> objects = {a};
    // A finishZ of -1000 or less stands for a level without a finish. The finish is set 3 units
    // aside, so a distance that wrongly counted the sideways part would differ from the one along
    // the track.
    if (finishZ > -1000) objects.push_back({{"name", "Finish"}, {"position", {3, 0, finishZ}}});
    scene.Load(objects);
    army = scene.First<PlayerStickmanArmy>();
    // Added after the load, so it records only what is sent from then on.
    listener = scene.Find("Tower")->AddComponent<TestProgressListener>();
  }
};

TEST(PlayerStickmanArmy, TheStartRecordsTheTrackTagsTheStickmenAndFindsTheCrownEffect) {
  Level l(json{{"startTowerAmount", 2}, {"startGroundAmount", 3}}, 45, {1, 0, 5});
  PlayerStickmanArmy* army = l.army;
  EXPECT_EQ(army->startPosition, engine::Vec3(1, 0, 5));
  EXPECT_EQ(army->endPosititon, engine::Vec3(3, 0, 45));
  // Only z counts: 45 - 5 = 40. The straight line, with its 2 units sideways, would be about 40.05
  // and fail.
  EXPECT_FLOAT_EQ(army->distanceToTravel, 40.0f);
  for (const auto* list : {&army->stickmanOnGround, &army->stickmanOnTower})
    for (auto& s : *list) {
      // The lists may hold empty slots, which have no tag to check.
      if (!s) continue;
      EXPECT_EQ(s->Tag(), "PlayerStickman");
    }
  ASSERT_TRUE(army->crownParticleParent);
  EXPECT_EQ(army->crownParticleParent->Name(), "CrownEffect");
  EXPECT_FALSE(army->crownParticleParent->ActiveSelf());
  // The fight and crown settings start from their defaults.
  EXPECT_FLOAT_EQ(army->SendToBattleDelay(), 0.1f);
  EXPECT_FLOAT_EQ(army->combatEndDistanceMulti, 1.5f);
  EXPECT_EQ(army->crownToCointAmount, 10);
  EXPECT_EQ(army->acceptEnemyStickmanCount, 3);
}

TEST(PlayerStickmanArmy, BeforeTheGameStartsItNeitherMovesNorReportsNorWobbles) {
  Level l(json{{"startTowerAmount", 3}});
  // The tower is bent by hand, so it would visibly straighten if the wobble ran before the start.
  l.army->BendTower({0, 0, 1}, 10);
  const engine::Vec3 top = l.army->towerPositions.back()->Position();
  l.scene.Frames(10);
  EXPECT_EQ(l.army->Object().Position(), engine::Vec3(0, 0, 0));
  EXPECT_TRUE(l.listener->progress.empty());
  EXPECT_EQ(l.army->towerPositions.back()->Position(), top);
}

TEST(PlayerStickmanArmy, RunningItReportsItsProgressAndWobblesItsTower) {
  Level l(json{{"startTowerAmount", 3}});
  l.army->StartMoving();
  l.army->BendTower({0, 0, 1}, 10);
  // Measured relative to the parent: the army now runs, and a world position would change even
  // with a rigid tower.
  const engine::Vec3 top = l.army->towerPositions.back()->LocalPosition();
  l.scene.Frames(10);
  // One report for each frame, no more and no fewer.
  ASSERT_EQ(l.listener->progress.size(), 10u);
  // The army starts at z = 0 and the finish is at 20, so the progress is simply z / 20.
  EXPECT_NEAR(l.listener->progress.back(), l.army->Object().Position().z / 20.0f, 1e-6f);
  EXPECT_GT(l.listener->progress.back(), l.listener->progress.front());
  EXPECT_NE(l.army->towerPositions.back()->LocalPosition(), top);  // pulled back towards upright
}

TEST(PlayerStickmanArmy, WithoutWobbleItRunsAndReportsButTheTowerStaysAsItIs) {
  Level l(json{{"startTowerAmount", 3}, {"bAllowWobble", false}});
  l.army->StartMoving();
  l.army->BendTower({0, 0, 1}, 10);
  // Read after the bend, which is still applied when called directly; what must not happen is the
  // movement back.
  const engine::Vec3 top = l.army->towerPositions.back()->LocalPosition();
  l.scene.Frames(10);
  EXPECT_EQ(l.listener->progress.size(), 10u);
  EXPECT_GT(l.army->Object().Position().z, 0.0f);
  EXPECT_EQ(l.army->towerPositions.back()->LocalPosition(), top);
}

TEST(PlayerStickmanArmy, ReachingTheFinishStopsTheArmyOnceWithTheProgressAtOne) {
  // The finish is just 2 units away at a speed of 30, so the army gets there well within the 30
  // frames.
  Level l(json{{"longitudinalSpeed", 30}}, 2);
  l.army->StartMoving();
  l.scene.Frames(30);
  ASSERT_FALSE(l.listener->progress.empty());
  // The last step may carry the army past the line, so the final progress can be above 1.
  EXPECT_GE(l.listener->progress.back(), 1.0f);
  EXPECT_FALSE(l.army->bCanMove);
  const float z = l.army->Object().Position().z;
  // The count is kept to show that the arrival is reported once: five more frames must add neither
  // a report nor any distance.
  const size_t reports = l.listener->progress.size();
  l.scene.Frames(5);
  EXPECT_EQ(l.army->Object().Position().z, z);
  EXPECT_EQ(l.listener->progress.size(), reports);
  // The win event follows the crowns' flight off the tower.
  EXPECT_EQ(l.listener->wins, 0);
  // Time enough for the crowns; the count must then be exactly one, not one for each frame spent
  // at the finish.
  l.scene.Seconds(3);
  EXPECT_EQ(l.listener->wins, 1);
}

TEST(PlayerStickmanArmy, WithoutAFinishTheArmyRunsButReportsNoProgress) {
  // -2000 is below the fixture's limit, so no finish is created. The army must then run without a
  // track length to divide by, and warn about it.
  Level l(json::object(), -2000);
  l.army->StartMoving();
  l.scene.Frames(5);
  EXPECT_GT(l.army->Object().Position().z, 0.0f);
  EXPECT_TRUE(l.listener->progress.empty());
  EXPECT_NE(l.scene.Warnings().find("no object named \"Finish\""), std::string::npos);
}

}  // namespace
