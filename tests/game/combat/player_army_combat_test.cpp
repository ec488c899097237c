// The fight between the player army and an enemy army: its start and fight speeds, the bouts
// (pairing one frame per stickman, the closest pair sent to the meeting point, ties to the lower
// slot), both tower attacks and their pacing, and its end by distance or for want of men.
#include <gtest/gtest.h>

#include "engine/physics/sphere_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "fight_scene.h"

namespace {

using fight_test::Enemy;
using fight_test::FightScene;
using fight_test::Listed;
using fight_test::On;
using fight_test::Player;
using game::Stickman;
using testing_support::json;

// The stickmen of `list` sent into the fight so far.
int Sent(const std::vector<Stickman*>& stickmen) {
  int n = 0;
  for (Stickman* st : stickmen) n += st->bChoosenForCombat;
  return n;
}

TEST(PlayerArmyCombat, TouchingAnEnemyArmyStartsOneFightAtASharedSpeedWithThePlayerALittleFaster) {
  FightScene f({Player({{"startTowerAmount", 2}, {"startGroundAmount", 2}, {"longitudinalSpeed", 4}}),
                Enemy({{"startTowerAmount", 2}, {"longitudinalSpeed", 1}}, {0, 0, 3}),
                Enemy({{"startTowerAmount", 1}}, {0.5f, 0, 3.5f}, "Second")});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  player->bAcceptEnemyStickman = true;
  ASSERT_TRUE(f.UntilLogged("Combat Started!", 1));
  EXPECT_TRUE(player->bIsInCombat);
  EXPECT_FALSE(player->bAcceptEnemyStickman);
  ASSERT_TRUE(player->currentEnemy);
  // Both armies touch it in the same step; the fight is with the one met first, and only one.
  game::EnemyStickmanArmy* fought = player->currentEnemy.Get();
  game::EnemyStickmanArmy* other = fought == enemy ? f.Enemy("Second") : enemy;
  const float s = (fought->startSpeed + 4) * 0.5f;
  EXPECT_FLOAT_EQ(fought->longitudinalSpeed, s);
  EXPECT_FLOAT_EQ(player->longitudinalSpeed, s + 0.1f);
  for (game::StickmanArmy* a : {static_cast<game::StickmanArmy*>(player), static_cast<game::StickmanArmy*>(fought)}) {
    EXPECT_FLOAT_EQ(a->speedRemapNewMin, 0);
    EXPECT_FLOAT_EQ(a->speedRemapNewMax, 0);
    EXPECT_FLOAT_EQ(a->hitResponseDelay, 0.5f);
  }
  f.s.Frames(5);
  EXPECT_EQ(f.Logged("Combat Started!"), 1);
  EXPECT_EQ(player->currentEnemy.Get(), fought);
  EXPECT_FLOAT_EQ(other->speedRemapNewMax, 1.5f) << "the other enemy is not in the fight";
}

TEST(PlayerArmyCombat, PairingTakesAFramePerPlayerStickmanAndOnlyTheClosestPairIsSentInABout) {
  FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 3}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 2}}, {0, 0, 3})});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  const std::vector<Stickman*> mine = Listed(player->stickmanOnGround);
  const std::vector<Stickman*> theirs = Listed(enemy->stickmanOnGround);
  ASSERT_EQ(mine.size(), 3u);
  ASSERT_EQ(theirs.size(), 2u);
  // Player slot 2 and enemy slot 1 are the closest pair; slot 0 is nearly as close to enemy 0.
  mine[0]->Object().SetPosition({-2, 0, 0.5f});
  mine[1]->Object().SetPosition({0, 0, -1});
  mine[2]->Object().SetPosition({1, 0, 1});
  theirs[0]->Object().SetPosition({-2, 0, 2});
  theirs[1]->Object().SetPosition({1, 0, 2.2f});

  ASSERT_TRUE(f.UntilLogged("Combat Started!", 1));
  const long start = f.Frame();
  ASSERT_TRUE(f.Until([&] { return Sent(mine) > 0; }, 1));
  EXPECT_EQ(f.Frame() - start, 2) << "three frames of pairing: the fight's first frame and two more";
  EXPECT_EQ(f.Logged("IFFFF 1 3"), 1);
  EXPECT_TRUE(mine[2]->bChoosenForCombat);
  EXPECT_TRUE(theirs[1]->bChoosenForCombat);
  EXPECT_EQ(Sent(mine), 1);
  EXPECT_EQ(Sent(theirs), 1);
  EXPECT_FALSE(player->stickmanOnGround[2]) << "a sent stickman leaves its slot at once";
  EXPECT_EQ(player->GetGroundListCount(), 2);
  EXPECT_EQ(enemy->GetGroundListCount(), 1);

  // The next bout pairs the two that are left with the one enemy left.
  ASSERT_TRUE(f.UntilLogged("IFFFF 1 2", 1));
  EXPECT_TRUE(mine[0]->bChoosenForCombat);
  EXPECT_TRUE(theirs[0]->bChoosenForCombat);
  EXPECT_FALSE(mine[1]->bChoosenForCombat);
  // Sent fighters fall without telling their armies: the lists were emptied when they left.
  f.s.Seconds(1.2f);
  for (Stickman* st : {mine[0], mine[2], theirs[0], theirs[1]}) EXPECT_TRUE(st->bIsDead);
  EXPECT_EQ(player->GetTowerListCount(), 1);
}

TEST(PlayerArmyCombat, OfTwoPlayerStickmenAsCloseToTheEnemyTheOneInTheLowerSlotIsSent) {
  struct Case {
    const char* what;
    engine::Vec3 slot0, slot1, slot2;
    int sent;
  } cases[] = {
      {"a tie between slots 0 and 1", {-1, 0, 1}, {1, 0, 1}, {0, 0, -2}, 0},
      {"a tie between slots 1 and 2", {3, 0, -2}, {-1, 0, 1}, {1, 0, 1}, 1},
      {"a strictly nearer higher slot", {-1, 0, 1}, {1, 0, 1}, {0, 0, 1.5f}, 2},
  };
  for (const Case& c : cases) {
    FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 3}}),
                  Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 1}}, {0, 0, 3})});
    const std::vector<Stickman*> mine = Listed(f.Player()->stickmanOnGround);
    mine[0]->Object().SetPosition(c.slot0);
    mine[1]->Object().SetPosition(c.slot1);
    mine[2]->Object().SetPosition(c.slot2);
    Listed(f.Enemy()->stickmanOnGround)[0]->Object().SetPosition({0, 0, 3});
    ASSERT_TRUE(f.Until([&] { return Sent(mine) > 0; }, 1)) << c.what;
    EXPECT_TRUE(mine[static_cast<size_t>(c.sent)]->bChoosenForCombat) << c.what;
    EXPECT_EQ(Sent(mine), 1) << c.what;
  }
}

TEST(PlayerArmyCombat, APairMeetsMidwayAcrossAtThePlayerArmysHeightAheadOfTheEnemyArmy) {
  // Fight speeds of 3.9 and 4: the meeting point lies 2 × 4 ahead of the enemy army at z 20.
  FightScene f(
      {Player({{"startTowerAmount", 1}, {"startGroundAmount", 1}, {"longitudinalSpeed", 3.9f}}, {0, 0.5f, 16.5f}),
       Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 1}, {"longitudinalSpeed", 3.9f}}, {0, 0, 20})});
  Stickman* mine = Listed(f.Player()->stickmanOnGround)[0];
  Stickman* theirs = Listed(f.Enemy()->stickmanOnGround)[0];
  mine->Object().SetPosition({1, 0.5f, 17});
  theirs->Object().SetPosition({3, 0, 19});
  ASSERT_TRUE(f.Until([&] { return mine->bChoosenForCombat; }, 1));
  EXPECT_FLOAT_EQ(f.Player()->longitudinalSpeed, 4);
  // Both run there in sendToBattleDuration (1 s), colliders off, and fall on arrival.
  EXPECT_FALSE(mine->StickmanCollider()->Enabled());
  ASSERT_TRUE(f.Until([&] { return mine->bIsDead; }, 1.1f));
  const engine::Vec3 meeting(2, 0.5f, 28);
  EXPECT_NEAR(glm::distance(mine->Object().Position(), meeting), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(theirs->Object().Position(), meeting), 0, 1e-3f);
  EXPECT_TRUE(theirs->bIsDead);
  EXPECT_FALSE(mine->ParentID()) << "fallen, it belongs to no army";
}

TEST(PlayerArmyCombat, EnemyStickmenAttackAPlayerTowerOneAtATimeEachAfterTheLastHasFallen) {
  // Quick slides, so that the tower is repaired soon after each attacker has fallen.
  FightScene f({Player({{"startTowerAmount", 5}, {"startGroundAmount", 0}, {"towerSlideDuration", 0.1f}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 3}}, {0, 0, 3})});
  auto* player = f.Player();
  const std::vector<Stickman*> attackers = Listed(f.Enemy()->stickmanOnGround);
  ASSERT_TRUE(f.UntilLogged("IFFFF 2", 1));

  struct Send {
    double at;
    bool previousDown;
    bool playerBusy;
    engine::Vec4 colour;
  };
  std::vector<Send> sends;
  int seen = 0;
  ASSERT_TRUE(f.Until(
      [&] {
        const int now = Sent(attackers);
        for (; seen < now; ++seen)
          sends.push_back({f.Now(), seen == 0 || attackers[static_cast<size_t>(seen - 1)]->bIsDead,
                           player->bWaitingToFinish,
                           attackers[static_cast<size_t>(seen)]
                               ->Object()
                               .GetComponentInChildren<engine::SkinnedMeshRenderer>(true)
                               ->Colour()});
        return seen == 3;
      },
      8));
  for (size_t k = 0; k < sends.size(); ++k) {
    Stickman* a = attackers[k];
    // Cyan, with a short capsule, running at the player army's foot.
    EXPECT_EQ(sends[k].colour, engine::Vec4(0, 1, 1, 1)) << k;
    EXPECT_FLOAT_EQ(a->StickmanCollider()->height, 0.5f) << k;
    EXPECT_TRUE(sends[k].previousDown) << k;
    EXPECT_FALSE(sends[k].playerBusy) << k;
    // The run (1 s), then the fall and the tower's repair, then 1.5 × 0.1 s.
    if (k > 0) {
      EXPECT_GE(sends[k].at - sends[k - 1].at, 1.0 + 0.15 - 1e-6) << k;
    }
  }
  EXPECT_EQ(f.Logged("IFFFF 2"), 1) << "one bout sends them all";
  ASSERT_TRUE(f.Until([&] { return attackers[2]->bIsDead; }, 3));
  EXPECT_GE(player->GetTowerListCount(), 2) << "each attacker took at most the tower's foot";
}

TEST(PlayerArmyCombat, PlayerStickmenAttackAnEnemyTowerEveryTwoPausesUntilItsTowerIsEmpty) {
  // Slow runs, so that several are on their way before the first one reaches the tower.
  FightScene f({Player({{"startTowerAmount", 1},
                        {"startGroundAmount", 6},
                        {"sendToAttackTowerDelay", 0.25f},
                        {"sendToAttackTowerDuration", 1.5f}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 0}}, {0, 0, 2.5f})});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  const std::vector<Stickman*> mine = Listed(player->stickmanOnGround);
  std::vector<double> sends;
  double towerEmptyAt = -1;
  ASSERT_TRUE(f.Until(
      [&] {
        while (static_cast<int>(sends.size()) < Sent(mine)) sends.push_back(f.Now());
        if (towerEmptyAt < 0 && !enemy->bIsAlive) towerEmptyAt = f.Now();
        return f.Logged("Combat Ended!") > 0;
      },
      5));
  EXPECT_EQ(f.Logged("IFFFF 3"), 1);
  ASSERT_GE(sends.size(), 2u);
  // While the enemy is not repairing its tower, one every 2 × 0.25 s.
  for (size_t k = 1; k < sends.size(); ++k) EXPECT_NEAR(sends[k] - sends[k - 1], 0.5, 0.02) << k;
  for (size_t k = 0; k < sends.size(); ++k) {
    EXPECT_FLOAT_EQ(mine[k]->StickmanCollider()->height, 0.5f) << k;
    EXPECT_FALSE(player->stickmanOnGround[k]) << k;
  }
  // The first one to reach it took the enemy's only tower stickman down, and the enemy lost: the
  // loop sent nobody after that, and the next bout found nobody to fight.
  ASSERT_GT(towerEmptyAt, 0);
  EXPECT_LE(sends.back(), towerEmptyAt);
  EXPECT_LT(sends.size(), mine.size());
  EXPECT_EQ(player->GetGroundListCount(), static_cast<int>(mine.size() - sends.size()));
  EXPECT_FALSE(enemy->bIsAlive);
  EXPECT_EQ(f.Logged("Enemy has no men to attack"), 1);
}

TEST(PlayerArmyCombat, TwoArmiesOfTowersOnlyEndTheFightAndTheEnemyKeepsItsCrown) {
  FightScene f({Player({{"startTowerAmount", 2}, {"startGroundAmount", 0}}),
                Enemy({{"startTowerAmount", 2}, {"startGroundAmount", 0}}, {0, 0, 2.5f})});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  ASSERT_TRUE(f.UntilLogged("Combat Started!", 1));
  ASSERT_TRUE(f.UntilLogged("Combat Ended!", 0.2f));
  EXPECT_EQ(f.Logged("Enemy has no men to attack"), 1);
  EXPECT_FALSE(player->bIsInCombat);
  EXPECT_EQ(player->prevEnemyID, enemy->Object().Id());
  EXPECT_EQ(player->acceptEnemyStickmanCount, 3) << "not beaten: the count is left alone";
  f.s.Seconds(3);
  EXPECT_EQ(player->crownCount, 1);
  EXPECT_EQ(player->crownParent->ChildCount(), 1);
  EXPECT_EQ(enemy->crownParent->ChildCount(), 1);
  EXPECT_FALSE(player->bAcceptEnemyStickman);
}

TEST(PlayerArmyCombat, ArmiesFiveUnitsApartEndTheFightWithinAFrameWhateverTheBoutWasDoing) {
  FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 5}, {"longitudinalSpeed", 4}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 3}, {"longitudinalSpeed", 2}}, {0, 0, 3})});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  const std::vector<Stickman*> mine = Listed(player->stickmanOnGround);
  ASSERT_TRUE(f.UntilLogged("Combat Started!", 1));
  f.s.Frames(1);  // pairing five stickmen: the bout is in its second frame
  enemy->Object().SetPosition({0, 0, 8});
  f.s.Frames(1);  // the distance check measures...
  EXPECT_TRUE(player->bIsInCombat);
  f.s.Frames(1);  // ...and ends the fight after its one-frame wait
  EXPECT_FALSE(player->bIsInCombat);
  EXPECT_EQ(f.Logged("Combat Ended!"), 1);
  EXPECT_FALSE(player->currentEnemy);
  EXPECT_FALSE(player->bRestrictInput);
  EXPECT_EQ(player->prevEnemyID, enemy->Object().Id());
  EXPECT_FALSE(enemy->sphereCollider->Enabled()) << "it cannot start another fight";
  // The bout was stopped in its pairing: nobody is sent, no other bout follows.
  f.s.Seconds(1);
  EXPECT_EQ(Sent(mine), 0);
  EXPECT_EQ(f.Logged("IFFFF 1 5"), 0);
  // The speeds have eased back in 0.5 s, with the bonus and the hit response of a run.
  EXPECT_FLOAT_EQ(player->longitudinalSpeed, 4);
  EXPECT_FLOAT_EQ(enemy->longitudinalSpeed, 2);
  for (game::StickmanArmy* a : {static_cast<game::StickmanArmy*>(player), static_cast<game::StickmanArmy*>(enemy)}) {
    EXPECT_FLOAT_EQ(a->speedRemapNewMin, 0.1f);
    EXPECT_FLOAT_EQ(a->speedRemapNewMax, 1.5f);
    EXPECT_FLOAT_EQ(a->hitResponseDelay, 0.35f);
  }
  EXPECT_EQ(f.Logged("Combat Started!"), 1);
}

TEST(PlayerArmyCombat, ArmiesTooLargeToTouchWithinFiveUnitsFightUntilTheyPartByHalfAsMuchAgain) {
  // Six rings each: spheres of 5.3, touching 10.6 apart; the fight ends at 1.5 times that, 15.9.
  const json rings = {{"startTowerAmount", 1}, {"startGroundAmount", 30}, {"groundPositionCircleAmount", 6},
                      {"radiusOffset", 0.5}};
  json enemyFields = rings;
  enemyFields["longitudinalSpeed"] = 0;
  FightScene f({Player(rings), Enemy(enemyFields, {0, 0, 10})});
  auto* player = f.Player();
  auto* enemy = f.Enemy();
  ASSERT_TRUE(f.UntilLogged("Combat Started!", 1));
  const float touching = player->GetSphereColliderRadius() + enemy->GetSphereColliderRadius();
  ASSERT_GT(touching, 10.0f) << "the armies touch farther apart than 5 units";
  f.s.Frames(10);
  EXPECT_TRUE(player->bIsInCombat) << "the fight goes on although they stand more than 5 apart";
  enemy->Object().SetPosition({0, 0, 1.5f * touching - 0.2f});
  f.s.Frames(3);
  EXPECT_TRUE(player->bIsInCombat);
  enemy->Object().SetPosition({0, 0, 1.5f * touching + 0.2f});
  f.s.Frames(2);
  EXPECT_FALSE(player->bIsInCombat);
  EXPECT_EQ(f.Logged("Combat Ended!"), 1);
}

}  // namespace
