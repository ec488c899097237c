// PlayerCheck: the player army that runs through it plays the end of the level (no wobble, no
// delays, a loss that counts as a win), its ground stickmen all climb onto the tower, and the
// drags are held from the first entry to the first exit; anything else passes through unheeded.
#include "game/combat/player_check.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/physics/box_collider.h"
#include "fight_scene.h"

namespace {

using fight_test::FightScene;
using fight_test::Listed;
using fight_test::Player;
using testing_support::json;

json Check(float z) {
  return {
      {"name", "PlayerCheck"},
      {"position", {0, 1.5f, z}},
      {"components", {{{"type", "PlayerCheck"}}, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 3, 1}}}}}};
}

struct RunThrough {
  FightScene f{{Player({{"startTowerAmount", 1},
                        {"startGroundAmount", 4},
                        {"longitudinalSpeed", 4},
                        {"addStickmanDuration", 0.2f}}),
                Check(5)}};
  game::PlayerStickmanArmy* army = f.Player();
  game::PlayerCheck* check = f.s.Find("PlayerCheck")->GetComponent<game::PlayerCheck>();
  engine::BoxCollider* box = f.s.Find("PlayerCheck")->GetComponent<engine::BoxCollider>();
};

TEST(PlayerCheck, TheArmyPlaysTheEndOfTheLevelFromItsFirstEntryAndEveryGroundStickmanClimbs) {
  RunThrough r;
  std::set<game::Stickman*> everyone;
  for (auto* list : {&r.army->stickmanOnGround, &r.army->stickmanOnTower})
    for (game::Stickman* st : Listed(*list)) everyone.insert(st);
  r.army->StartMoving();
  ASSERT_TRUE(r.f.Until([&] { return r.army->bIsPlayingEndLevel; }, 3));
  EXPECT_EQ(r.check->playerStickmanArmy.Get(), r.army);
  EXPECT_FALSE(r.army->bAllowWobble);
  EXPECT_TRUE(r.army->bRestrictInput);
  for (float v : {r.army->hitResponseDelay, r.army->towerSlideDuration, r.army->defaultSlideWaitDelay,
                  r.army->slideWaitDelay, r.army->slideWaitDelayDecrement, r.army->stepHitCleanUpDelay})
    EXPECT_EQ(v, 0);

  // Out the other side: the drags are free again, and the check is off for good.
  ASSERT_TRUE(r.f.Until([&] { return !r.box->Enabled(); }, 3));
  EXPECT_FALSE(r.army->bRestrictInput);
  EXPECT_FALSE(r.check->playerStickmanArmy);
  EXPECT_TRUE(r.army->bIsPlayingEndLevel) << "for the rest of the level";

  // Each of the army's colliders entered; the climb ran once and took every ground stickman.
  ASSERT_TRUE(r.f.Until([&] { return r.army->GetGroundListCount() == 0 && !r.army->bWaitingToFinish; }, 3));
  r.f.s.Frames(2);
  const std::vector<game::Stickman*> tower = Listed(r.army->stickmanOnTower);
  EXPECT_EQ(tower.size(), 5u);
  EXPECT_EQ(std::set<game::Stickman*>(tower.begin(), tower.end()), everyone) << "nobody lost or listed twice";
  for (size_t i = 0; i < tower.size(); ++i) EXPECT_EQ(tower[i]->GetTowerIndex(), static_cast<int>(i));
}

TEST(PlayerCheck, AColliderThatIsNotThePlayerArmysPassesThroughUnheeded) {
  RunThrough r;
  // A moving body that belongs to no army crosses the check.
  engine::SceneObject* crate = r.f.s.Scene().CreateObject("Crate");
  crate->SetPosition({0, 1, 3});
  auto* body = crate->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  crate->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 60; ++i) {
    crate->Translate({0, 0, 0.1f});
    r.f.s.Frames(1);
  }
  EXPECT_GT(crate->Position().z, 7);
  EXPECT_FALSE(r.army->bIsPlayingEndLevel);
  EXPECT_FALSE(r.check->playerStickmanArmy);
  EXPECT_TRUE(r.box->Enabled());
}

}  // namespace
