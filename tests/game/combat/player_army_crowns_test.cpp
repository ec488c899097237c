// The crown of a beaten enemy: its flight onto the player's stack (path, name, height, spin and
// swell, where it settles), the moment the beaten army's fallen may rise, and after a fight the
// revival of as many of them as the enemy started with, the others put away below the track.
#include <gtest/gtest.h>

#include "fight_scene.h"

namespace {

using fight_test::Enemy;
using fight_test::FightScene;
using fight_test::Listed;
using fight_test::Player;
using game::Stickman;
using testing_support::json;

bool PutAway(const Stickman& st) {
  return st.Object().Position() == engine::Vec3(0, -100, 0) && !st.Object().Child(0)->ActiveSelf();
}

// A player army with its own crown, on a holder scaled 0.5 (so that a crown taken over keeps its
// size at a local scale of 2), and 8 units ahead, out of reach, an enemy army with its crown.
struct CrownTaking {
  FightScene f{{Player({{"startTowerAmount", 2}, {"crownMovementDuration", 0.5f}, {"crownScaleDuration", 0.4f}},
                       {0, 0, 0}, 0.5f),
                Enemy({{"startTowerAmount", 1}}, {0, 0, 8})}};
  game::PlayerStickmanArmy* player = f.Player();
  engine::SceneObject* crown = f.Enemy()->crownParent->Child(0);
};

TEST(PlayerArmyCrowns, ATakenCrownFliesAboveTheStackSpinningAndIsNamedAtOnce) {
  CrownTaking t;
  ASSERT_EQ(t.player->crownCount, 1);
  engine::SceneObject* holder = t.player->crownParent.Get();
  t.player->TakeEnemyCrown(t.f.Enemy()->crownParent);
  EXPECT_EQ(t.crown->Parent(), holder);
  EXPECT_EQ(t.crown->Name(), "Crown_2");
  EXPECT_EQ(t.player->crownCount, 2);
  EXPECT_EQ(t.f.Enemy()->crownParent->ChildCount(), 0);
  // Kept where it was in the world, upright, at the size it had.
  EXPECT_NEAR(t.crown->Position().z, 8, 1e-4f);
  EXPECT_NEAR(t.crown->LocalScale().x, 2, 1e-5f);
  const engine::Vec3 from = t.crown->LocalPosition();

  // Half way: on its way up to (0, 0.2 × 1 + 1, 0), turning; not yet arrived.
  t.f.s.Seconds(0.25f);
  EXPECT_FALSE(t.player->bAcceptEnemyStickman);
  const engine::Vec3 target(0, 1.2f, 0);
  EXPECT_LT(glm::distance(t.crown->LocalPosition(), target), glm::distance(from, target) * 0.6f);
  EXPECT_GT(engine::AngleBetween(t.crown->Rotation(), holder->Rotation()), 1.0f);
  t.f.s.Seconds(0.25f);
  EXPECT_NEAR(glm::distance(t.crown->LocalPosition(), target), 0, 1e-4f);
  EXPECT_TRUE(t.player->bAcceptEnemyStickman) << "the fallen may rise once the crown has arrived";

  // It swells to three times its scale, spinning, then shrinks back in a tenth of that time...
  t.f.s.Seconds(0.4f);
  EXPECT_NEAR(t.crown->LocalScale().x, 2 * 3, 1e-3f);
  t.f.s.Seconds(0.05f);
  // ...and settles on the marker of the crown below, scaled as it is: 2 × (0.2 + 0).
  EXPECT_NEAR(t.crown->LocalScale().x, 2, 1e-4f);
  EXPECT_NEAR(glm::distance(t.crown->LocalPosition(), engine::Vec3(0, 0.4f, 0)), 0, 1e-4f);
  EXPECT_LT(engine::AngleBetween(t.crown->LocalRotation(), engine::IdentityQuat()), 1e-3f);
  t.f.s.Seconds(0.5f);
  EXPECT_NEAR(t.crown->LocalPosition().y, 0.4f, 1e-4f) << "the chain is over";
}

TEST(PlayerArmyCrowns, TheThirdCrownRisesAboveTwoAndSettlesOnTheSecondsMarker) {
  CrownTaking t;
  t.player->AddCrown();  // a second crown already on the stack, at 0.2
  engine::SceneObject* second = t.player->crownParent->Child(1);
  t.player->TakeEnemyCrown(t.f.Enemy()->crownParent);
  EXPECT_EQ(t.crown->Name(), "Crown_3");
  t.f.s.Seconds(0.5f);
  EXPECT_NEAR(t.crown->LocalPosition().y, 0.2f * 2 + 1, 1e-4f);
  t.f.s.Seconds(0.5f);
  EXPECT_NEAR(t.crown->LocalPosition().y, 2 * (0.2f + second->LocalPosition().y), 1e-4f);
}

TEST(PlayerArmyCrowns, NoCrownIsTakenWithoutAHolderOrWithoutACrownOnTheEnemys) {
  {
    CrownTaking t;
    t.player->crownParent.Reset();
    t.player->TakeEnemyCrown(t.f.Enemy()->crownParent);
    EXPECT_EQ(t.crown->Parent(), t.f.Enemy()->crownParent.Get());
    EXPECT_EQ(t.player->crownCount, 1);
  }
  {
    CrownTaking t;
    t.crown->SetParent(nullptr, true);
    t.player->TakeEnemyCrown(t.f.Enemy()->crownParent);
    EXPECT_EQ(t.player->crownCount, 1);
    EXPECT_EQ(t.player->crownParent->ChildCount(), 1);
  }
}

// A fight the player wins: the enemy (one tower stickman, two on the ground) first takes in two
// loose stickmen, so that five of its men fall while it started with three.
json Loose(const std::string& name, engine::Vec3 p) {
  return {{"template", "templates/loose_stickman.json"}, {"name", name}, {"position", {p.x, p.y, p.z}}};
}

struct WonFight {
  FightScene f{{Player({{"startTowerAmount", 1}, {"startGroundAmount", 9}, {"crownMovementDuration", 0.5f}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 2}}, {0, 0, 3.5f}),
                Loose("Loose_1", {0.3f, 0, 3.5f}), Loose("Loose_2", {-0.3f, 0, 3.5f})}};
  game::PlayerStickmanArmy* player = f.Player();
  game::EnemyStickmanArmy* enemy = f.Enemy();
};

TEST(PlayerArmyCrowns, AfterAWonFightAsManyFallenAsTheEnemyStartedWithRiseAndJoinTheRestArePutAway) {
  WonFight w;
  ASSERT_TRUE(w.f.UntilLogged("Combat Ended!", 15));
  EXPECT_EQ(w.enemy->GetTowerListCount() + w.enemy->GetGroundListCount(), 0) << "beaten";
  EXPECT_EQ(w.player->acceptEnemyStickmanCount, 3);
  EXPECT_EQ(w.player->prevEnemyID, w.enemy->Object().Id());
  EXPECT_EQ(w.player->crownParent->ChildCount(), 2);
  EXPECT_TRUE(w.f.s.Find("Crown_2"));
  const int groundAtEnd = w.player->GetGroundListCount();
  // The last fighters sent are still on their way; the crown is on its way too, and until it has
  // arrived nobody rises.
  w.f.s.Seconds(0.4f);
  EXPECT_FALSE(w.player->bAcceptEnemyStickman);
  EXPECT_EQ(w.f.Logged("Alive AGAIN!!!!!"), 0);
  w.f.s.Seconds(1.2f);
  EXPECT_TRUE(w.player->bAcceptEnemyStickman);
  int fallen = 0;
  for (Stickman* st : w.f.s.Scene().FindAll<Stickman>())
    if (st->prevParentID == w.enemy->Object().Id()) ++fallen;
  EXPECT_EQ(fallen, 5) << "its three and the two it took in";
  w.f.s.Seconds(3);
  EXPECT_EQ(w.f.Logged("Alive AGAIN!!!!!"), 3);
  EXPECT_EQ(w.player->acceptEnemyStickmanCount, 0);
  int risen = 0, putAway = 0;
  for (Stickman* st : w.f.s.Scene().FindAll<Stickman>()) {
    if (st->prevParentID != w.enemy->Object().Id()) continue;
    if (st->ParentID() == std::optional<int32_t>(w.player->Object().Id()) && !st->bIsDead) {
      ++risen;
      EXPECT_EQ(st->Object().Tag(), "PlayerStickman");
      EXPECT_EQ(st->Object().Name().rfind("NewRecruit_", 0), 0u) << st->Object().Name();
    } else if (PutAway(*st)) {
      ++putAway;
    }
  }
  EXPECT_EQ(risen, 3);
  EXPECT_EQ(putAway, 2);
  EXPECT_EQ(w.player->GetGroundListCount(), groundAtEnd + 3);
}

TEST(PlayerArmyCrowns, AnEnemyBeatenWithoutACrownHandsNoneOverAndItsFallenStayDown) {
  FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 6}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 1}, {"crownTemplate", nullptr}}, {0, 0, 3.5f})});
  ASSERT_TRUE(f.UntilLogged("Combat Ended!", 10));
  EXPECT_EQ(f.Enemy()->GetTowerListCount() + f.Enemy()->GetGroundListCount(), 0);
  EXPECT_EQ(f.Player()->acceptEnemyStickmanCount, 2);
  f.s.Seconds(4);
  EXPECT_EQ(f.Player()->crownCount, 1);
  EXPECT_FALSE(f.Player()->bAcceptEnemyStickman);
  EXPECT_EQ(f.Logged("Alive AGAIN!!!!!"), 0);
}

}  // namespace
