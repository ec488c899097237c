// The enemy army: its start-up, its activation at its distance, the states it enters and falls
// back from, the visibility of its stickmen and the loose stickmen it recruits.
#include "game/combat/enemy_stickman_army.h"

#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "engine/physics/physics_query.h"
#include "engine/render/mesh_renderer.h"
#include "support/temp_dir.h"

namespace {

using enemy_test::Block;
using enemy_test::BodiesShown;
using enemy_test::EnemyObject;
using enemy_test::EnemyScene;
using game::EEnemyCombatPreferences;
using game::EnemyStickmanArmy;
using testing_support::json;

// The scene is already started when the constructor returns, so the checks read the result of the
// start-up without running a frame. Two tower and three ground stickmen must give five marked
// objects across both lists.
TEST(EnemyStickmanArmy, TheStartMarksItsStickmenAsEnemiesAndFindsThePlayersArmy) {
  EnemyScene s(EnemyObject(
      {{"startTowerAmount", 2}, {"startGroundAmount", 3}, {"horizontalMovementClamp", 3}, {"activationDistance", 4}}));
  EnemyStickmanArmy* enemy = s.Enemy();
  int stickmen = 0;
  for (const auto* list : {&enemy->stickmanOnGround, &enemy->stickmanOnTower})
    for (auto& st : *list) {
      // A list can hold empty slots, so only occupied ones are counted. Without this skip the next
      // lines would dereference an empty entry.
      if (!st) continue;
      ++stickmen;
      EXPECT_EQ(st->Tag(), "EnemyStickman");
      EXPECT_EQ(st->Layer(), engine::Physics::NameToLayer("EnemyStickman"));
    }
  EXPECT_EQ(stickmen, 5);
  EXPECT_EQ(enemy->playerStickmanArmy.Get(), s.Player());
  // The one clamp of 3 sets both bounds, its negative on the left and its positive on the right.
  EXPECT_FLOAT_EQ(enemy->horizontalMovementMinClampX, -3);
  EXPECT_FLOAT_EQ(enemy->HorizontalMovementMaxClampX(), 3);
  EXPECT_FLOAT_EQ(enemy->ActivationDistance(), 4);
  // The neutral state is the army's own; no state runs before the player comes near.
  ASSERT_TRUE(enemy->neutralState);
  EXPECT_EQ(&enemy->neutralState->Object(), &enemy->Object());
  EXPECT_FALSE(enemy->currentState);
  EXPECT_TRUE(enemy->bCanUpdate);
  // A complete army starts without a single warning. The tests of incomplete scenes further down
  // look for the warning text instead.
  EXPECT_EQ(s.S().Warnings(), "");
}

// The army and its three state components are written with no fields at all, so each value
// compared here comes from the component itself and not from the scene helper's settings.
TEST(EnemyStickmanArmy, AnArmyAndItsStatesStartFromTheirDefaults) {
  const json statesObject = {{"name", "States"},
                             {"components", {{{"type", "Basic"}}, {{"type", "Defensive"}}, {{"type", "Aggresive"}}}}};
  const json bare = {{"name", "Enemy"},
                     {"position", {0, 0, 50}},
                     {"components", {{{"type", "EnemyStickmanArmy"}}}},
                     {"children", {statesObject}}};
  EnemyScene s(bare);
  EnemyStickmanArmy* e = s.Enemy();
  EXPECT_EQ(e->combatPreference, EEnemyCombatPreferences::Basic);
  EXPECT_FLOAT_EQ(e->activationDistance, 10);
  EXPECT_FLOAT_EQ(e->horizontalRayInterval, 1);
  EXPECT_FLOAT_EQ(e->horizontalMovementClamp, 5);
  EXPECT_EQ(e->horizontalRayAmount, 4);
  EXPECT_FLOAT_EQ(e->distanceBetweenRays, 1);
  EXPECT_FLOAT_EQ(e->rayLength, 1);
  engine::SceneObject* states = s.S().Find("States");
  auto* aggresive = states->GetComponent<game::Aggresive>();
  auto* defensive = states->GetComponent<game::Defensive>();
  EXPECT_FLOAT_EQ(aggresive->attackDistance, 5);
  EXPECT_FLOAT_EQ(aggresive->minApproachThreshold, 1);
  EXPECT_FLOAT_EQ(defensive->defenceDistance, 5);
  // The four states are held as BaseState pointers, so the defaults they share are checked in one
  // loop. The neutral state comes from the army because the scene does not list it under the
  // States child.
  for (game::BaseState* st : std::vector<game::BaseState*>{states->GetComponent<game::Basic>(), aggresive, defensive,
                                                           e->neutralState.Get()}) {
    EXPECT_FLOAT_EQ(st->horizontalMovementSpeed, 1) << st->TypeName();
    EXPECT_FALSE(st->bCanMove) << st->TypeName();
    EXPECT_FALSE(st->bFormedTower) << st->TypeName();
    EXPECT_EQ(st->layerMask.value, 0u) << st->TypeName();
  }
}

TEST(EnemyStickmanArmy, ItActivatesInTheFrameThePlayerIsExactlyAtItsDistanceAndNotBefore) {
  // The distance is measured in space, not only along the track: 3 across and 4 along make 5.
  EnemyScene s(EnemyObject({{"combatPreference", "Neutral"}, {"activationDistance", 5}}));
  EnemyStickmanArmy* enemy = s.Enemy();
  // The army stands at z 10, so the player is 3 across and 4.01 along, about 5.008 away and just
  // outside the distance of 5. Several frames here must leave the army without a state.
  s.PlacePlayer({3, 0, 5.99f});
  s.Frames(5);
  EXPECT_FALSE(enemy->currentState);
  // Now 3 across and 4 along give exactly 5. The comparison therefore has to include equality, and
  // a single frame has to be enough.
  s.PlacePlayer({3, 0, 6});
  s.Frames(1);
  EXPECT_EQ(enemy->currentState.Get(), enemy->neutralState.Get());
  EXPECT_TRUE(enemy->neutralState->bIsActiveState);
  // Once entered, the state holds both armies, its own and the player's.
  EXPECT_EQ(enemy->neutralState->enemyStickmanArmy.Get(), enemy);
  EXPECT_EQ(enemy->neutralState->playerStickmanArmy.Get(), s.Player());
}

// Each preference gets a fresh scene, because activation changes the army. The same steps then
// have to end in a different state component each time.
TEST(EnemyStickmanArmy, ActivationShowsTheStickmenAndEntersThePreferredState) {
  for (const char* preference : {"Basic", "Neutral", "Defensive", "Aggresive"}) {
    EnemyScene s(EnemyObject({{"combatPreference", preference},
                              {"activationDistance", 5},
                              {"startTowerAmount", 1},
                              {"startGroundAmount", 2},
                              {"crownTemplate", "templates/crown.json"}}));
    EnemyStickmanArmy* enemy = s.Enemy();
    // The stickmen are hidden by hand first, so that the later check can tell that activation
    // showed them rather than that they were visible all along.
    enemy->ShowHideAllStickmen(false);
    // One tower and two ground stickmen give three flags, all false while hidden and all true
    // after activation.
    EXPECT_EQ(BodiesShown(*enemy), std::vector<bool>(3, false)) << preference;
    // Hiding leaves the crown, the colliders and the rest alone.
    auto* crown = s.S().Find("Crown_1")->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(crown->Enabled()) << preference;
    EXPECT_TRUE(enemy->stickmanOnTower[0]->GetComponent<engine::CapsuleCollider>()->Enabled()) << preference;

    // Five units from the army at z 10, which is exactly its activation distance.
    s.PlacePlayer({0, 0, 5});
    s.Frames(1);
    EXPECT_EQ(BodiesShown(*enemy), std::vector<bool>(3, true)) << preference;
    // This has to stop the test on failure, since the following lines read through the state
    // pointer.
    ASSERT_TRUE(enemy->currentState) << preference;
    EXPECT_EQ(enemy->currentState->TypeName(), preference);
    // The neutral state sits on the army's own object, while the other three sit on its
    // EnemyStates child. Checking the holder catches a state taken from the wrong object.
    const std::string expectedHolder = std::string(preference) == "Neutral" ? "Enemy" : "EnemyStates";
    EXPECT_EQ(enemy->currentState->Object().Name(), expectedHolder) << preference;
    EXPECT_TRUE(enemy->currentState->bIsActiveState) << preference;
  }
}

// The step lies 2.5 ahead of the army, where a state that looks for obstacles would have a reason
// to stack the ground stickmen. With NONE there is no state to react to it.
TEST(EnemyStickmanArmy, WithNoPreferenceItIsShownButNeverMovesNorTurnsItsTower) {
  EnemyScene s(
      EnemyObject(
          {{"combatPreference", "NONE"}, {"activationDistance", 5}, {"startTowerAmount", 1}, {"startGroundAmount", 3}}),
      Block("Step", "StepObstacle", {0, 0.5f, 12.5f}));
  EnemyStickmanArmy* enemy = s.Enemy();
  enemy->ShowHideAllStickmen(false);
  // Four units away, inside the distance of 5, so the army does activate. Showing its stickmen is
  // the only effect expected of that.
  s.PlacePlayer({0, 0, 6});
  s.Seconds(3);
  EXPECT_EQ(BodiesShown(*enemy), std::vector<bool>(4, true));
  EXPECT_FALSE(enemy->currentState);
  EXPECT_EQ(enemy->Object().Position(), engine::Vec3(0, 0, 10));
  // Unchanged counts of one and three show that nobody moved from the ground to the tower during
  // the three seconds.
  EXPECT_EQ(enemy->GetTowerListCount(), 1);
  EXPECT_EQ(enemy->GetGroundListCount(), 3);
  EXPECT_FALSE(enemy->bCanMove);
}

TEST(EnemyStickmanArmy, WithoutAPlayersArmyInTheSceneItSaysSoAndNeverActivates) {
  // The plain army scene is used because EnemyScene supplies a player army. The distance of 1000
  // rules out range as the reason for staying inactive.
  testing_support::ArmyScene s;
  s.Load({EnemyObject({{"combatPreference", "Basic"}, {"activationDistance", 1000}})});
  EXPECT_NE(s.Warnings().find("EnemyStickmanArmy on \"Enemy\": the scene has no PlayerStickmanArmy"), std::string::npos)
      << s.Warnings();
  s.Seconds(0.5f);
  EXPECT_FALSE(s.First<EnemyStickmanArmy>()->currentState);
}

TEST(EnemyStickmanArmy, AMissingStateObjectIsSaidAtTheStartAndTheArmyNeverActs) {
  // The explicit null removes the reference that the chosen preference depends on. The warning has
  // to name both the preference and the field, so that a scene writer can find the gap.
  EnemyScene s(EnemyObject({{"combatPreference", "Aggresive"}, {"aggresiveState", nullptr}}));
  EXPECT_NE(s.S().Warnings().find("EnemyStickmanArmy on \"Enemy\": combatPreference Aggresive needs aggresiveState"),
            std::string::npos)
      << s.S().Warnings();
  // One unit from the army, so it is the missing state and not the distance that keeps it still.
  s.PlacePlayer({0, 0, 9});
  s.Seconds(1);
  EXPECT_FALSE(s.Enemy()->currentState);
  EXPECT_EQ(s.Enemy()->Object().Position(), engine::Vec3(0, 0, 10));
}

TEST(EnemyStickmanArmy, WinningOrLosingSendsEveryEnemyToNeutralEvenOneThatNeverActivated) {
  // Both events are raised through plain function pointers, each in its own scene, since the first
  // one would already leave the armies neutral for the second.
  for (auto raise : {&game::EventManager::OnWinEvent, &game::EventManager::OnLoseEvent}) {
    EnemyScene s(EnemyObject({{"combatPreference", "Basic"}, {"activationDistance", 12}}, {}, "Near"),
                 EnemyObject({{"combatPreference", "Aggresive"}, {"activationDistance", 5}}, {}, "Far", {0, 0, 40}));
    EnemyStickmanArmy* near = s.Enemy("Near");
    EnemyStickmanArmy* far = s.Enemy("Far");
    s.Seconds(0.5f);
    // These conditions must hold before the event, or the test would not cover its two cases: one
    // army leaving a running state and one entering neutral with no state before it.
    ASSERT_EQ(near->currentState->TypeName(), "Basic");
    ASSERT_GT(near->Object().Position().z, 10) << "the basic enemy runs";
    ASSERT_FALSE(far->currentState);

    raise();
    for (EnemyStickmanArmy* e : {near, far}) {
      EXPECT_EQ(e->currentState.Get(), e->neutralState.Get()) << e->Object().Name();
      EXPECT_TRUE(e->neutralState->bIsActiveState) << e->Object().Name();
    }
    // Changing state also has to clear the flag of the state that was left, otherwise two states
    // would count as active at once.
    EXPECT_FALSE(s.S().Find("NearStates")->GetComponent<game::Basic>()->bIsActiveState);
    // The neutral state does nothing, so the army stands.
    const engine::Vec3 at = near->Object().Position();
    s.Seconds(1);
    EXPECT_EQ(near->Object().Position(), at);
  }
}

TEST(EnemyStickmanArmy, AStateThatWasLeftNeverActsAgainThroughItsOldRoutine) {
  // The step starts far behind the army so that it cannot trigger anything before the reset. The
  // short interval of 0.2 s lets the old routine wake several times within the second that is run
  // later.
  EnemyScene s(EnemyObject({{"combatPreference", "Basic"},
                            {"activationDistance", 12},
                            {"horizontalRayInterval", 0.2},
                            {"rayLength", 3},
                            {"startTowerAmount", 1},
                            {"startGroundAmount", 3}}),
               Block("Step", "StepObstacle", {0, 0.5f, -50}));
  EnemyStickmanArmy* enemy = s.Enemy();
  auto* basic = s.S().Find("EnemyStates")->GetComponent<game::Basic>();
  ASSERT_EQ(enemy->currentState.Get(), basic);
  // Taken while the basic state is current. An equal count after the reset shows that its routine
  // is still waiting; had it been stopped, the quiet second below would prove nothing about a late
  // wake-up.
  const size_t routines = s.S().Scene().Routines().Count();
  enemy->ResetEnemy();
  // The basic state's routine still wakes at its interval, beside the neutral one that ended.
  EXPECT_EQ(s.S().Scene().Routines().Count(), routines);
  // Something that is not an obstacle ahead (clear of the ground stickmen, which a step knocks
  // out): the basic state would stack its army.
  s.S().Find("Step")->SetPosition(enemy->Object().Position() + engine::Vec3(0, 0.5f, 2.5f));
  // About five intervals pass with the step 2.5 ahead, within the ray length of 3, so an unguarded
  // wake-up would find it.
  s.Seconds(1);
  // Stacking would show in any of these: the tower flag, the army waiting to finish, or ground
  // stickmen counted on the tower instead.
  EXPECT_FALSE(basic->bFormedTower);
  EXPECT_FALSE(enemy->bWaitingToFinish);
  EXPECT_EQ(enemy->GetGroundListCount(), 3);
  EXPECT_EQ(enemy->GetTowerListCount(), 1);
}

TEST(EnemyStickmanArmy, ALiveLooseStickmanJoinsTheNearestEmptySlotADeadOneDoesNot) {
  // Ground slot 2 of the inner ring lies at 216 degrees, one unit from the army.
  const engine::Vec3 slot2{-0.809f, 0, 10 - 0.588f};
  // The live stickman is placed right on the free slot, so the nearest empty slot is unambiguous.
  // The dead one lies about 0.85 from the army's centre, so being far away is not what keeps it
  // out.
  json live = {{"template", "templates/stickman.json"}, {"name", "Live"}, {"position", {slot2.x, 0, slot2.z}}};
  json dead = {{"template", "templates/stickman.json"}, {"name", "Dead"}, {"position", {0.8f, 0, 10.3f}}};
  EnemyScene s(EnemyObject({{"startGroundAmount", 2}, {"stickmanMaterial", "materials/enemy_stickman.json"}}), live,
               dead);
  EnemyStickmanArmy* enemy = s.Enemy();
  engine::SceneObject* liveObject = s.S().Find("Live");
  engine::SceneObject* deadObject = s.S().Find("Dead");
  // Set before the frames below run, so the army meets this stickman only as a dead one.
  deadObject->GetComponent<game::Stickman>()->bIsDead = true;
  s.Frames(3);

  ASSERT_TRUE(enemy->stickmanOnGround[2]);
  EXPECT_EQ(enemy->stickmanOnGround[2].Get(), liveObject);
  // The new name carries the index of the slot it took, and the stickman's own ground index must
  // agree with it. Tag, layer, parent and material change as well, so that it is a full member of
  // the enemy army.
  EXPECT_EQ(liveObject->Name(), "NewRecruit_2");
  EXPECT_EQ(liveObject->Tag(), "EnemyStickman");
  EXPECT_EQ(liveObject->Layer(), engine::Physics::NameToLayer("EnemyStickman"));
  EXPECT_EQ(liveObject->Parent(), s.S().Find("EnemyStickmen"));
  EXPECT_EQ(liveObject->GetComponent<game::Stickman>()->GetGroundIndex(), 2);
  EXPECT_EQ(liveObject->GetComponentInChildren<engine::SkinnedMeshRenderer>()->SharedMaterial()->name, "EnemyStickman");
  EXPECT_EQ(enemy->groundEmptySlotCnt, 12);

  // The dead stickman keeps its neutral tag and stays without a parent.
  EXPECT_EQ(deadObject->Tag(), "Stickman");
  EXPECT_EQ(deadObject->Parent(), nullptr);
  // Two at the start and one recruit make three; a fourth would mean that the dead one had taken a
  // slot.
  EXPECT_EQ(testing_support::CountOccupied(enemy->stickmanOnGround), 3);
}

TEST(EnemyStickmanArmy, AStatesLayerMaskIsWrittenAndShownAsLayerNames) {
  EnemyScene s(EnemyObject({}, {{"Defensive", {{"layerMask", {"StepObstacle", "Obstacle", "Default"}}}}}));
  auto* defensive = s.S().Find("EnemyStates")->GetComponent<game::Defensive>();
  // Each layer index becomes one bit of the mask. The final 1u is bit 0, the Default layer.
  const uint32_t expected =
      (1u << engine::Physics::NameToLayer("Obstacle")) | (1u << engine::Physics::NameToLayer("StepObstacle")) | 1u;
  EXPECT_EQ(defensive->layerMask.value, expected);
  // The field is looked up by name in the type's field table, and its dump turns the bits back
  // into layer names.
  const engine::FieldInfo* field = engine::TypeOf<game::Defensive>().FindField("layerMask");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->settable);
  // In layer order, whatever order the scene wrote.
  EXPECT_EQ(field->dump(*defensive), json({"Default", "Obstacle", "StepObstacle"}));
}

// --- scene errors ------------------------------------------------------------------------------------

TEST(EnemyStickmanArmy, ASceneWithABadPreferenceLayerOrRayCountIsRefusedByField) {
  // The first two members are the field overrides for the army and for its states. The other two
  // are the texts that the warning must contain: the field with its type, and the reason.
  struct Case {
    json army, states;
    const char* field;
    const char* message;
  };
  // Each case breaks a single field and leaves the other argument empty, so the refusal can only
  // come from that field. Elements are counted from zero, so Lava, the second name, is reported as
  // element 1.
  for (const Case& c : {Case{{{"combatPreference", "Sneaky"}},
                             json::object(),
                             "EnemyStickmanArmy.combatPreference",
                             "expected one of Basic Neutral Defensive Aggresive NONE"},
                        Case{json::object(),
                             {{"Aggresive", {{"layerMask", {"Obstacle", "Lava"}}}}},
                             "Aggresive.layerMask",
                             "element 1: unknown layer \"Lava\""},
                        Case{json::object(),
                             {{"Basic", {{"layerMask", "Obstacle"}}}},
                             "Basic.layerMask",
                             "expected an array of layer names"},
                        Case{{{"horizontalRayAmount", 1000}},
                             json::object(),
                             "EnemyStickmanArmy.horizontalRayAmount",
                             "expected a value from 0 to 64"},
                        Case{{{"horizontalMovementClamp", -1}},
                             json::object(),
                             "EnemyStickmanArmy.horizontalMovementClamp",
                             "expected a value from 0"}}) {
    // A fresh scene for each case keeps the warnings of an earlier one from satisfying the
    // searches below.
    testing_support::ArmyScene s;
    testing_support::TempDir dir;
    const std::string file = dir.Write("Bad.json", json{{"objects", {EnemyObject(c.army, c.states)}}}.dump());
    EXPECT_FALSE(s.Engine().LoadSceneFile(file)) << c.field;
    const std::string w = s.Warnings();
    // The quote after Enemy is left open on purpose, so the text matches the army's object as well
    // as a name that continues, such as EnemyStates, which holds the faulty layer masks.
    EXPECT_NE(w.find("Bad.json: object \"Enemy"), std::string::npos) << w;
    EXPECT_NE(w.find("field \"" + std::string(c.field) + "\""), std::string::npos) << w;
    EXPECT_NE(w.find(c.message), std::string::npos) << w;
  }
}

}  // namespace
