// Beaten enemy stickmen: they wait until the player army accepts them, then as many as it still
// takes rise, run over and join it; the others are put away below the track.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/active_ragdoll.h"
#include "engine/physics/physics_query.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using engine::RagdollLifeState;
using engine::RagdollSimulationMode;
using game::PlayerStickmanArmy;
using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

// A player army (one tower stickman, empty rings) that has just fought the army "Beaten", whose
// three fallen ground stickmen are enemy stickmen.
struct AfterTheFight {
  // Everything below points into the scene this member holds, so the pointers are good only as
  // long as the fixture itself.
  ArmyScene s;
  StickmanArmy* player = nullptr;
  StickmanArmy* beaten = nullptr;
  std::vector<Stickman*> fallen;
  explicit AfterTheFight(const std::string& playerType = "PlayerStickmanArmy") {
    json enemy = ArmyObject({{"startGroundAmount", 3}}, "StickmanArmy", "Beaten");
    enemy["position"] = {0, 0, 8};
    s.Load({ArmyObject({{"startTowerAmount", 1}}, playerType), enemy});
    auto armies = s.Scene().FindAll<StickmanArmy>();
    // The two roles rest on FindAll returning the armies in the order they were loaded: the
    // player's first, "Beaten" second.
    player = armies[0];
    beaten = armies[1];
    for (int i = 0; i < 3; ++i) {
      Stickman* e = StickmanOn(beaten->stickmanOnGround, static_cast<size_t>(i));
      // Setting up a stickman tags it "PlayerStickman" whatever its army, so the enemy tag and
      // layer are put on by hand. They must be there before the hits below.
      e->Object().SetTag("EnemyStickman");
      e->Object().SetLayer(engine::Physics::NameToLayer("EnemyStickman"));
      // The order of the ground slots is kept here, and the tests depend on it: with room for two,
      // slots 0 and 1 rise and slot 2 is put away.
      fallen.push_back(e);
    }
    // For the plain "StickmanArmy" type the cast gives null and these fields are skipped, which
    // lets the same fixture build a scene without a player army.
    if (auto* p = dynamic_cast<PlayerStickmanArmy*>(player)) {
      p->prevEnemyID = beaten->Object().Id();
      p->acceptEnemyStickmanCount = 2;
      p->bAcceptEnemyStickman = false;
    }
    s.Frames(1);
    for (Stickman* e : fallen) e->Hit();
  }
  // Counts entries whose whole text matches, so a longer message that merely contains the text is
  // not counted.
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : s.Engine().log.Entries()) n += e.text == text;
    return n;
  }
};

// Both signs are required: the exact parking position and the switched-off first child. A stickman
// that is only hidden, or only moved, does not pass.
bool PutAway(const Stickman& st) {
  return st.Object().Position() == engine::Vec3(0, -100, 0) && !st.Object().Child(0)->ActiveSelf();
}

TEST(StickmanRevival, FallenEnemiesWaitForThePlayerArmyThenTheFirstOnesItTakesRiseAndJoinIt) {
  AfterTheFight f;
  auto* army = static_cast<PlayerStickmanArmy*>(f.player);
  // The test of another enemy's army finds the fallen put away within 2.2 s once the army accepts,
  // so after 2.5 s only the missing acceptance can still be holding them.
  f.s.Seconds(2.5f);
  // Not accepting yet: they lie where they fell.
  for (Stickman* e : f.fallen) {
    EXPECT_TRUE(e->bIsDead);
    EXPECT_FALSE(PutAway(*e));
    EXPECT_EQ(e->RagdollController()->LifeState(), RagdollLifeState::Dead);
  }
  army->bIsInCombat = true;
  army->bAcceptEnemyStickman = true;
  // Combat outweighs acceptance: with both flags on the fallen stay dead, and the first frame
  // after combat ends decides for all three at once.
  f.s.Frames(3);
  EXPECT_TRUE(f.fallen[0]->bIsDead) << "not during a fight";
  army->bIsInCombat = false;
  f.s.Frames(1);

  for (int i = 0; i < 2; ++i) {
    Stickman* e = f.fallen[static_cast<size_t>(i)];
    EXPECT_FALSE(e->bIsDead) << i;
    EXPECT_EQ(e->Object().Tag(), "Stickman") << i;
    EXPECT_EQ(e->Object().Layer(), 0) << i;
    EXPECT_EQ(e->RagdollController()->LifeState(), RagdollLifeState::Alive) << i;
    EXPECT_EQ(e->RagdollController()->SimulationMode(), RagdollSimulationMode::Disabled) << i;
    EXPECT_EQ(e->forceDirection, engine::Vec3(0, 0, -1)) << i;
  }
  // Each one that rises uses up one place, so 2 goes to 0 and the third finds none left.
  EXPECT_EQ(army->acceptEnemyStickmanCount, 0);
  EXPECT_TRUE(PutAway(*f.fallen[2])) << "the army took no more";

  // They run to the army's centre in 0.2 to 0.5 s, where the army recruits them.
  f.s.Seconds(0.6f);
  // One message for each stickman that rose; the third logs none.
  EXPECT_EQ(f.Logged("Alive AGAIN!!!!!"), 2);
  EXPECT_EQ(army->GetGroundListCount(), 2);
  for (int i = 0; i < 2; ++i) {
    Stickman* e = f.fallen[static_cast<size_t>(i)];
    EXPECT_EQ(e->Object().Tag(), "PlayerStickman") << i;
    EXPECT_EQ(e->ParentID(), std::optional<int32_t>(army->Object().Id())) << i;
    EXPECT_EQ(e->Object().Name().rfind("NewRecruit_", 0), 0u) << e->Object().Name();
    EXPECT_TRUE(std::find(army->stickmanOnGround.begin(), army->stickmanOnGround.end(),
                          engine::Ref<engine::SceneObject>(&e->Object())) != army->stickmanOnGround.end());
  }
}

TEST(StickmanRevival, StickmenOfAnotherEnemyArmyArePutAwayWhenThePlayerArmyAccepts) {
  AfterTheFight f;
  auto* army = static_cast<PlayerStickmanArmy*>(f.player);
  // The id no longer matches the beaten army, so nobody is revived even though two places are
  // free, and the count checked below stays at 2.
  army->prevEnemyID = f.beaten->Object().Id() + 1000;  // it fought someone else last
  army->bAcceptEnemyStickman = true;
  f.s.Seconds(2.2f);
  for (Stickman* e : f.fallen) EXPECT_TRUE(PutAway(*e));
  EXPECT_EQ(army->acceptEnemyStickmanCount, 2);
  EXPECT_EQ(f.Logged("Alive AGAIN!!!!!"), 0);
}

TEST(StickmanRevival, WithoutAPlayerArmyOrAfterItsLossTheFallenStayWhereTheyFell) {
  {
    // Here the first army is a plain StickmanArmy, so there is nobody to accept or refuse the
    // fallen.
    AfterTheFight f("StickmanArmy");
    f.s.Seconds(4);
    for (Stickman* e : f.fallen) {
      EXPECT_FALSE(PutAway(*e));
      EXPECT_TRUE(e->bIsDead);
    }
  }
  {
    AfterTheFight f;
    auto* army = static_cast<PlayerStickmanArmy*>(f.player);
    // A lost army counts as no army: the fallen are neither revived nor put away, although
    // acceptance is on.
    army->bIsAlive = false;
    army->bAcceptEnemyStickman = true;
    f.s.Seconds(4);
    for (Stickman* e : f.fallen) {
      EXPECT_FALSE(PutAway(*e));
      EXPECT_TRUE(e->bIsDead);
    }
  }
}

}  // namespace
