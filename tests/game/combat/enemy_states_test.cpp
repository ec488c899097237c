// The enemy behaviour states on small scenes of blocks: the ray fan's lanes, each state's engage,
// steering and stacking rules, the safety counter and the passing test.
#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "engine/physics/physics_query.h"

namespace {

using enemy_test::Block;
using enemy_test::BodiesShown;
using enemy_test::EnemyObject;
using enemy_test::EnemyScene;
using game::EnemyStickmanArmy;
using testing_support::json;

// `army` has to be the name given to EnemyObject, which puts the three states on an object called
// "<name>States"; the found object is used at once, so it must exist.
template <class State>
State* StateOf(EnemyScene& s, const std::string& army = "Enemy") {
  return s.S().Find(army + "States")->GetComponent<State>();
}

// Runs whole frames until at least one physics step has run.
void Step(EnemyScene& s) { s.Frames(2); }

// --- who runs a state --------------------------------------------------------------------------------

TEST(EnemyStates, AStateRunsOnlyInItsArmysPhysicsStepOncePerStep) {
  // Speed 1 without a tower bonus: one unit a second when the army's steps alone move it.
  const json still = {{"longitudinalSpeed", 1}, {"speedRemapNewMin", 0}, {"speedRemapNewMax", 0}};
  json running = still;
  running["combatPreference"] = "Basic";
  running["activationDistance"] = 12;
  EnemyScene s(EnemyObject(still, {}, "Idle", {-2, 0, 10}), EnemyObject(running, {}, "Runner", {2, 0, 10}));
  // Entered by hand, not made current: nothing may run it.
  auto* idle = StateOf<game::Basic>(s, "Idle");
  idle->Enter(s.Enemy("Idle"), s.Player());
  // Entering must have granted movement; otherwise the unmoved z below would say nothing about who
  // runs the state.
  ASSERT_TRUE(idle->bCanMove);
  s.Seconds(1);
  EXPECT_EQ(s.Enemy("Idle")->Object().Position().z, 10);
  EXPECT_NEAR(s.Enemy("Runner")->Object().Position().z, 11, 0.03f);
}

// --- the ray fan ---------------------------------------------------------------------------------

TEST(EnemyStates, TheRayFanFindsTheFreeLanesAcrossTheTrack) {
  // `axises` holds directions rather than lanes, so several free lanes on one side add a single
  // entry. With -1.5 and 0.5 blocked, -0.5 lies left of the army and 1.5 right, giving {-1, 1}.
  // Five rays give the same answer as four, and one or no ray finds nothing even on an open track.
  struct Case {
    std::vector<float> blocked;  // lanes with an obstacle ahead
    int rays;
    std::set<float> axises;
  };
  // The army stands at x = 0.2; the lanes of four rays one apart are at -1.5, -0.5, 0.5 and 1.5.
  for (const Case& c : {Case{{-1.5f, -0.5f, 0.5f}, 4, {1}}, Case{{-1.5f, 0.5f}, 4, {-1, 1}},
                        Case{{-0.5f, 0.5f, 1.5f}, 4, {-1}}, Case{{-1.5f, -0.5f, 0.5f, 1.5f}, 4, {}},
                        Case{{-1.5f, -0.5f, 0.5f}, 5, {1}}, Case{{}, 1, {}}, Case{{}, 0, {}}}) {
    // The number of blocks differs per row, so the object list is built at run time instead of
    // through EnemyScene, whose constructor takes a fixed argument list. Each wall's near face is
    // at z = 11.7, within the ray length of 3.
    std::vector<json> objects = {EnemyObject({{"rayLength", 3}}, {}, "Enemy", {0.2f, 0, 10})};
    for (float x : c.blocked) objects.push_back(Block("Wall" + std::to_string(x), "Obstacle", {x, 0.5f, 12}));
    testing_support::ArmyScene scene;
    objects.insert(objects.begin(), enemy_test::PlayerObject());
    scene.Load(objects);
    auto* basic = scene.Find("EnemyStates")->GetComponent<game::Basic>();
    basic->Enter(scene.First<EnemyStickmanArmy>(), scene.First<game::PlayerStickmanArmy>());
    basic->CastRaysHorizontal(c.rays, 1);
    EXPECT_EQ(basic->horizontalMovementAxises, c.axises) << c.rays << " rays, " << c.blocked.size() << " blocked";
  }
}

TEST(EnemyStates, RaysAreCastOnlyWhileTheStateIsEnteredAndOnlySeeTheirLayers) {
  // The crate stands nearer than the wall, its front at 10.7 against 11.7, so a ray that ignored
  // the layer mask would report the crate first.
  EnemyScene s(EnemyObject({{"rayLength", 3}}), Block("Wall", "Obstacle", {0, 0.5f, 12}),
               Block("Crate", "Default", {0, 0.5f, 11}));
  auto* basic = StateOf<game::Basic>(s);
  EXPECT_FALSE(basic->CastRayForward()) << "not entered";
  basic->Enter(s.Enemy(), s.Player());
  ASSERT_TRUE(basic->CastRayForward());
  EXPECT_EQ(basic->hitInfo.collider->Object().Name(), "Wall") << "the crate is on a layer the mask leaves out";
  basic->Exit();
  EXPECT_FALSE(basic->CastRayForward());
  EXPECT_FALSE(basic->enemyStickmanArmy);
  EXPECT_FALSE(basic->playerStickmanArmy);
  EXPECT_FALSE(basic->bIsActiveState);
}

// --- Basic ----------------------------------------------------------------------------------------------

TEST(EnemyStates, ABasicArmyRunsAtOnceAndDodgesAnObstacleTowardsTheFirstFreeLane) {
  // A wall across the two middle lanes: the lanes at -1.5 and 1.5 are free, and left comes first.
  EnemyScene s(EnemyObject({{"combatPreference", "Basic"},
                            {"activationDistance", 12},
                            {"rayLength", 3},
                            {"startGroundAmount", 2},
                            {"horizontalRayInterval", 0.5}}),
               Block("Wall", "Obstacle", {0, 0.5f, 12.5f}, {2, 1, 0.6f}));
  EnemyStickmanArmy* enemy = s.Enemy();
  auto* basic = StateOf<game::Basic>(s);
  ASSERT_EQ(enemy->currentState.Get(), basic);
  EXPECT_TRUE(basic->bCanMove);
  EXPECT_TRUE(enemy->bCanMove);
  EXPECT_EQ(testing_support::AnimState(*testing_support::StickmanOn(enemy->stickmanOnGround, 0)), "Run");
  EXPECT_EQ(basic->horizontalMovementAxises, (std::set<float>{-1, 1}));
  EXPECT_FLOAT_EQ(basic->hClamp, enemy->horizontalMovementClamp);
  // Half an interval: the pass made on entering is the only one so far. The wall is then moved
  // before the pass due at 0.5 s, and the 0.35 s that follow carry the clock to 0.6 s, just past
  // it.
  s.Seconds(0.25f);
  EXPECT_GT(enemy->Object().Position().z, 10);
  EXPECT_LT(enemy->Object().Position().x, -0.2f);
  EXPECT_FALSE(basic->bFormedTower);
  // With the wall gone, the next pass forgets the lanes and the army runs straight on.
  s.S().Find("Wall")->SetPosition({0, 0.5f, -50});
  s.Seconds(0.35f);
  EXPECT_TRUE(basic->horizontalMovementAxises.empty());
  const float x = enemy->Object().Position().x;
  s.Seconds(0.5f);
  EXPECT_EQ(enemy->Object().Position().x, x);
}

TEST(EnemyStates, ABasicArmyStacksForAnythingButAnObstacleAndSpreadsWhenTheTopWouldHitOne) {
  // A step ahead: every pass that sees it asks for the tower.
  {
    // Zero speed and a bonus range of 0 to 0 keep the army in place whatever its tower height, so
    // the step stays 1.2 units ahead (front face at 11.2) for later passes too.
    EnemyScene s(EnemyObject({{"combatPreference", "Basic"},
                              {"activationDistance", 12},
                              {"rayLength", 3},
                              {"longitudinalSpeed", 0},
                              {"speedRemapNewMin", 0},
                              {"speedRemapNewMax", 0},
                              {"startTowerAmount", 1},
                              {"startGroundAmount", 3}}),
                 Block("Step", "StepObstacle", {0, 0.5f, 11.5f}));
    auto* basic = StateOf<game::Basic>(s);
    EXPECT_TRUE(basic->bFormedTower);
    // The flag above is set as soon as the tower is asked for; the three stickmen still need about
    // 0.1 s each to climb, so the counts wait.
    s.Seconds(1);
    EXPECT_EQ(s.Enemy()->GetTowerListCount(), 4);
    EXPECT_EQ(s.Enemy()->GetGroundListCount(), 0);
  }
  // A tower whose top would hit an obstacle: the state, told by the scene that it has a tower,
  // spreads it until one stickman is left on it.
  {
    EnemyScene s(EnemyObject({{"combatPreference", "Basic"},
                              {"activationDistance", 12},
                              {"rayLength", 3},
                              {"longitudinalSpeed", 0},
                              {"speedRemapNewMin", 0},
                              {"speedRemapNewMax", 0},
                              {"startTowerAmount", 3}},
                             {{"Basic", {{"bFormedTower", true}}}}),
                 Block("Beam", "Obstacle", {0, 2.5f, 11.5f}, {0.6f, 0.6f, 0.6f}));
    auto* basic = StateOf<game::Basic>(s);
    // The flag drops in the first pass, before the stickmen have come down; the counts are
    // therefore checked a second later, when two of the three have reached the ground.
    EXPECT_FALSE(basic->bFormedTower);
    s.Seconds(1);
    EXPECT_EQ(s.Enemy()->GetTowerListCount(), 1);
    EXPECT_EQ(s.Enemy()->GetGroundListCount(), 2);
  }
}

// --- engaging --------------------------------------------------------------------------------------------

TEST(EnemyStates, AnAggressiveOrDefensiveArmyEngagesInTheStepThePlayerIsExactlyAtItsDistance) {
  for (const char* preference : {"Aggresive", "Defensive"}) {
    EnemyScene s(EnemyObject({{"combatPreference", preference},
                              {"activationDistance", 12},
                              {"startTowerAmount", 1},
                              {"startGroundAmount", 2}},
                             {{"Aggresive", {{"attackDistance", 4}}}, {"Defensive", {{"defenceDistance", 4}}}}));
    EnemyStickmanArmy* enemy = s.Enemy();
    // The enemy stands at z = 10, so 5.99 leaves a gap of 4.01 and 6 leaves exactly 4; the limit
    // itself counts as engaged. Both gaps are well inside the activation distance, so the state is
    // current while it waits.
    s.PlacePlayer({0, 0, 5.99f});
    s.Seconds(0.5f);
    ASSERT_EQ(enemy->currentState->TypeName(), preference);
    EXPECT_FALSE(enemy->currentState->bCanMove) << preference;
    EXPECT_FALSE(enemy->bCanMove) << preference;
    EXPECT_EQ(enemy->Object().Position(), engine::Vec3(0, 0, 10)) << preference << " waits";
    EXPECT_EQ(s.S().Engine().log.Count(std::string(preference) + " State Started"), 1u);

    s.PlacePlayer({0, 0, 6});
    Step(s);
    EXPECT_TRUE(enemy->currentState->bCanMove) << preference;
    EXPECT_TRUE(enemy->bCanMove) << preference;
    EXPECT_GT(enemy->Object().Position().z, 10) << preference << " runs";
  }
}

TEST(EnemyStates, AnAggressiveArmyAttacksOnTheGroundADefensiveOneAsATower) {
  struct Case {
    const char* preference;
    int tower, ground;
  };
  for (const Case& c : {Case{"Aggresive", 1, 3}, Case{"Defensive", 4, 0}}) {
    // The distances of 12 exceed the 10 units to the player, so both armies engage at once, and an
    // interval of 100 leaves just the first pass to act within the second. Of four stickmen, the
    // aggressive army keeps one on the tower and sends the rest down; the defensive one stacks all
    // four.
    EnemyScene s(EnemyObject({{"combatPreference", c.preference},
                              {"activationDistance", 12},
                              {"startTowerAmount", 2},
                              {"startGroundAmount", 2},
                              {"horizontalRayInterval", 100}},
                             {{"Aggresive", {{"attackDistance", 12}}}, {"Defensive", {{"defenceDistance", 12}}}}));
    s.Seconds(1);
    EXPECT_EQ(s.Enemy()->GetTowerListCount(), c.tower) << c.preference;
    EXPECT_EQ(s.Enemy()->GetGroundListCount(), c.ground) << c.preference;
    EXPECT_EQ(s.Enemy()->currentState->bFormedTower, c.tower > 1) << c.preference;
  }
}

// --- steering ---------------------------------------------------------------------------------------------

TEST(EnemyStates, AnAggressiveArmyHeadsForThePlayersLineUnlessCloserThanTheThreshold) {
  struct Case {
    float playerX;
    bool obstacle;  // an obstacle ahead, so that the fan finds a lane
    float expectSign;
  };
  // Threshold 0.5: below it the army holds its line, at it it moves; a free lane moves it anyway.
  for (const Case& c : {Case{0.49f, false, 0}, Case{0.5f, false, 1}, Case{-2, false, -1}, Case{0.3f, true, -1}}) {
    // Without an obstacle the wall is parked at z = -50, far behind, so the same objects serve
    // each row. In the last row the gap of 0.3 is under the threshold and the player is on the
    // right, yet the free lane on the left wins.
    EnemyScene s(EnemyObject({{"combatPreference", "Aggresive"},
                              {"activationDistance", 12},
                              {"rayLength", 3},
                              {"horizontalRayInterval", 100}},
                             {{"Aggresive", {{"attackDistance", 12}, {"minApproachThreshold", 0.5}}}}),
                 Block("Wall", "Obstacle", {0, 0.5f, c.obstacle ? 12.5f : -50}, {2, 1, 0.6f}));
    s.PlacePlayer({c.playerX, 0, 0});
    Step(s);
    const float x = s.Enemy()->Object().Position().x;
    if (c.expectSign == 0)
      EXPECT_EQ(x, 0) << "player at " << c.playerX;
    else
      EXPECT_GT(x * c.expectSign, 0) << "player at " << c.playerX << (c.obstacle ? " with a wall ahead" : "");
  }
}

TEST(EnemyStates, TheArmiesSteerTowardsOrAwayFromThePlayerWithinTheirBound) {
  struct Case {
    const char* preference;
    float playerX;
    float endX;
  };
  for (const Case& c : {Case{"Aggresive", 3, 0.4f}, Case{"Defensive", 3, -0.4f}, Case{"Defensive", -3, 0.4f}}) {
    // At 2 units a second the bound of 0.4 is reached after 0.2 s; unbounded, one second would
    // carry the army 2 units. With no obstacle in the scene the fan gives no lane, so the player's
    // side decides the direction: at 3, the aggressive army ends at 0.4 and the defensive one at
    // -0.4.
    EnemyScene s(EnemyObject({{"combatPreference", c.preference},
                              {"activationDistance", 12},
                              {"horizontalMovementClamp", 0.4},
                              {"horizontalRayInterval", 100}},
                             {{"Aggresive", {{"attackDistance", 12}, {"horizontalMovementSpeed", 2}}},
                              {"Defensive", {{"defenceDistance", 12}, {"horizontalMovementSpeed", 2}}}}));
    s.PlacePlayer({c.playerX, 0, 0});
    s.Seconds(1);
    EXPECT_FLOAT_EQ(s.Enemy()->Object().Position().x, c.endX) << c.preference << ", player at " << c.playerX;
  }
}

TEST(EnemyStates, ASecondSightingOfAnObstacleStopsTheSidewaysMovesWhileItLasts) {
  for (const char* preference : {"Aggresive", "Defensive"}) {
    // A wall ahead across the middle lanes; the player far to the right. The army runs on the spot,
    // so that the wall stays ahead of it.
    EnemyScene s(EnemyObject({{"combatPreference", preference},
                              {"activationDistance", 12},
                              {"rayLength", 3},
                              {"longitudinalSpeed", 0},
                              {"speedRemapNewMin", 0},
                              {"speedRemapNewMax", 0},
                              {"horizontalRayInterval", 0.5}},
                             {{"Aggresive", {{"attackDistance", 12}}}, {"Defensive", {{"defenceDistance", 12}}}}),
                 Block("Wall", "Obstacle", {0, 0.5f, 12.5f}, {2, 1, 0.6f}));
    // About 11.2 units away in a straight line, still within both distances of 12. A player on the
    // right would draw an aggressive army to the right, so its move to the left has to come from
    // the fan; a defensive army would turn left either way.
    s.PlacePlayer({5, 0, 0});
    auto* state = s.Enemy()->currentState.Get();
    ASSERT_TRUE(state);
    // After the first pass the fan steers it, left first.
    s.Seconds(0.25f);
    const float afterFirst = s.Enemy()->Object().Position().x;
    EXPECT_LT(afterFirst, 0) << preference;
    // The second pass sees the wall again: no sideways move in the intervals that follow.
    s.Seconds(0.35f);
    // This reading is taken at about 0.6 s, after the second pass at 0.5 s has stopped the
    // sideways moves. Taken earlier, it would miss movement still owed to the first pass, and the
    // exact comparison below would fail.
    const float afterSecond = s.Enemy()->Object().Position().x;
    s.Seconds(1.5f);
    EXPECT_EQ(s.Enemy()->Object().Position().x, afterSecond) << preference;
    // `safetyCheckCounter` is read through the concrete state type, hence the choice by name.
    // Passes were due at 0, 0.5, 1, 1.5 and 2 s by now, yet the counter stands at 2, so further
    // sightings of the same wall do not raise it.
    const int32_t counter = std::string(preference) == "Aggresive" ? StateOf<game::Aggresive>(s)->safetyCheckCounter
                                                                   : StateOf<game::Defensive>(s)->safetyCheckCounter;
    EXPECT_EQ(counter, 2) << preference;
  }
}

// --- stacking -----------------------------------------------------------------------------------------------

TEST(EnemyStates, AnAggressiveArmyStacksForAStepAndSpreadsOnceTheWayAheadIsClear) {
  // An attack distance of 1 keeps the army waiting at z = 10, and the ray passes run while it
  // waits.
  EnemyScene s(EnemyObject({{"combatPreference", "Aggresive"},
                            {"activationDistance", 12},
                            {"rayLength", 3},
                            {"startTowerAmount", 1},
                            {"startGroundAmount", 3},
                            {"horizontalRayInterval", 0.6}},
                           {{"Aggresive", {{"attackDistance", 1}}}}),
               Block("Step", "StepObstacle", {0, 0.5f, 11.5f}));
  auto* aggresive = StateOf<game::Aggresive>(s);
  EXPECT_TRUE(aggresive->bFormedTower);
  s.Seconds(0.5f);
  EXPECT_EQ(s.Enemy()->GetTowerListCount(), 4);
  // The step goes away at 0.5 s, so the pass due at 0.6 s is the first to see a clear way. The
  // check at 1.1 s comes before the pass at 1.2 s, which is why exactly one log line is expected.
  s.S().Find("Step")->SetPosition({0, 0.5f, -50});
  s.Seconds(0.6f);
  EXPECT_EQ(s.S().Engine().log.Count("The ahead is safe attack player"), 1u);
  EXPECT_FALSE(aggresive->bFormedTower);
  s.Seconds(0.5f);
  EXPECT_EQ(s.Enemy()->GetTowerListCount(), 1);
  EXPECT_EQ(s.Enemy()->GetGroundListCount(), 3);
}

TEST(EnemyStates, ADefensiveArmyReformsItsLoweredTowerOnTheNextClearPassUnlessATransferRuns) {
  struct Case {
    float moveSeconds;  // one stickman's move between tower and ground
    int passesUntilReformed;
  };
  // Lowering a tower of three moves two stickmen, one after the other. At 0.1 s each they are down
  // after 0.2 s, so the pass at 0.5 s can reform the tower. At 0.4 s each they need 0.8 s, so the
  // pass at 0.5 s meets a running transfer and the one at 1.0 s reforms it.
  for (const Case& c : {Case{0.1f, 1}, Case{0.4f, 2}}) {
    EnemyScene s(EnemyObject({{"combatPreference", "Defensive"},
                              {"activationDistance", 12},
                              {"rayLength", 3},
                              {"startTowerAmount", 3},
                              {"addStickmanDuration", c.moveSeconds},
                              {"horizontalRayInterval", 0.5}},
                             {{"Defensive", {{"defenceDistance", 1}, {"bFormedTower", true}}}}),
                 Block("Beam", "Obstacle", {0, 2.5f, 11.5f}, {0.6f, 0.6f, 0.6f}));
    auto* defensive = StateOf<game::Defensive>(s);
    // The first pass: the top would hit the beam, so the tower comes down.
    EXPECT_EQ(s.S().Engine().log.Count("Tower is about to hit"), 1u);
    EXPECT_FALSE(defensive->bFormedTower);
    s.S().Find("Beam")->SetPosition({0, 2.5f, -50});
    for (int pass = 1; pass <= c.passesUntilReformed; ++pass) {
      EXPECT_FALSE(defensive->bFormedTower) << "move " << c.moveSeconds << ", before pass " << pass;
      s.Seconds(0.5f);
    }
    EXPECT_TRUE(defensive->bFormedTower) << "move " << c.moveSeconds;
    s.Seconds(1.5f);
    EXPECT_EQ(s.Enemy()->GetTowerListCount(), 3) << "move " << c.moveSeconds;
  }
}

// --- the player passing -------------------------------------------------------------------------------------------

TEST(EnemyStates, APlayerTheActivationDistanceAheadHidesTheEnemyForGoodButNotOneBehind) {
  for (const char* preference : {"Basic", "Aggresive", "Defensive"}) {
    for (float playerZ : {15.0f, 5.0f}) {
      // The army is at z = 10, so the two player positions are exactly 5 ahead and exactly 5
      // behind. Both reach the activation distance, while the engage distance of 1 keeps the
      // aggressive and defensive armies waiting.
      EnemyScene s(EnemyObject({{"combatPreference", preference},
                                {"activationDistance", 5},
                                {"startGroundAmount", 2},
                                {"startTowerAmount", 1}},
                               {{"Aggresive", {{"attackDistance", 1}}}, {"Defensive", {{"defenceDistance", 1}}}}));
      EnemyStickmanArmy* enemy = s.Enemy();
      s.PlacePlayer({0, 0, playerZ});
      s.Frames(1);
      // The state has to be current before the passing test runs, so that the neutral state found
      // below is a switch away from it.
      ASSERT_EQ(enemy->currentState->TypeName(), preference);
      Step(s);
      const bool ahead = playerZ > 10;
      EXPECT_EQ(enemy->currentState.Get() == enemy->neutralState.Get(), ahead) << preference << " " << playerZ;
      EXPECT_EQ(enemy->bCanUpdate, !ahead) << preference << " " << playerZ;
      EXPECT_EQ(BodiesShown(*enemy), std::vector<bool>(3, !ahead)) << preference << " " << playerZ;
      if (ahead) {
        // A second of steps after hiding must leave the position untouched, even for the Basic
        // army, which runs as soon as it is activated.
        const engine::Vec3 at = enemy->Object().Position();
        s.Seconds(1);
        EXPECT_EQ(enemy->Object().Position(), at) << preference;
      }
    }
  }
}

}  // namespace
