// The runs into melee: a pair meets at a point and both fall there, thrown up and away from each
// other; a tower attacker runs onto the other army and falls a moment after it arrives.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

struct TestMeleeHitCount : engine::Component {
  STICKSTACK_COMPONENT(TestMeleeHitCount)
  int hits = 0;
  void OnEnable() override { game::EventManager::StickmanHit.Subscribe(this, &TestMeleeHitCount::OnHit); }
  void OnDisable() override { game::EventManager::StickmanHit.Unsubscribe(this, &TestMeleeHitCount::OnHit); }
  void OnHit(char16_t, int, int) { ++hits; }
};

struct TwoArmies {
  ArmyScene s;
  StickmanArmy* near = nullptr;
  StickmanArmy* far = nullptr;
  TestMeleeHitCount* events = nullptr;
  explicit TwoArmies(int farGround) {
    json other = ArmyObject({{"startGroundAmount", farGround}}, "StickmanArmy", "Far");
    other["position"] = {0, 0, 6};
    s.Load({ArmyObject({{"startGroundAmount", 2}}, "StickmanArmy", "Near"), other});
    near = s.Scene().FindAll<StickmanArmy>()[0];
    far = s.Scene().FindAll<StickmanArmy>()[1];
    events = s.Find("Tower")->AddComponent<TestMeleeHitCount>();
    s.Frames(1);
  }
};

TEST(StickmanMelee, APairMeetsAtThePointAndBothFallThereThrownAwayFromEachOther) {
  TwoArmies a(1);
  Stickman* mine = StickmanOn(a.near->stickmanOnGround, 0);
  Stickman* theirs = StickmanOn(a.far->stickmanOnGround, 0);
  const engine::Vec3 meet{0.5f, 0, 3};
  for (Stickman* st : {mine, theirs}) {
    st->bChoosenForCombat = true;  // the pairing takes them off their lists
    st->StartMovingToBattle(meet, 0.5f, false);
    EXPECT_EQ(st->Object().Parent(), nullptr);
    EXPECT_FALSE(st->StickmanCollider()->Enabled());
    // Facing the point on the ground, to be thrown up and back from it.
    const engine::Vec3 f = st->Object().Forward();
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_GT(glm::dot(f, meet - st->Object().Position()), 0);
    EXPECT_NEAR(glm::length(st->forceDirection - (engine::kUp - f)), 0, 1e-5f);
  }
  a.s.Seconds(0.25f);
  EXPECT_FALSE(mine->bIsDead);
  EXPECT_FALSE(mine->StickmanCollider()->Enabled()) << "no contacts on the way";
  while (!mine->bIsDead && a.s.Engine().FrameCount() < 100) a.s.Frames(1);
  for (Stickman* st : {mine, theirs}) {
    EXPECT_TRUE(st->bIsDead);
    EXPECT_NEAR(glm::distance(st->Object().Position(), meet), 0, 1e-4f);
  }
  EXPECT_EQ(a.events->hits, 0);
  // The throw at the end of the next frame: up, and back the way each came. (On the following
  // steps the two bodies, lying in one place, push each other apart as the physics sees fit.)
  a.s.Frames(1);
  const engine::Vec3 v = mine->Head()->GetComponent<engine::Rigidbody>()->Velocity();
  const engine::Vec3 w = theirs->Head()->GetComponent<engine::Rigidbody>()->Velocity();
  EXPECT_GT(v.y, 1.0f);
  EXPECT_LT(v.z, -1.0f);
  EXPECT_GT(w.y, 1.0f);
  EXPECT_GT(w.z, 1.0f);
}

TEST(StickmanMelee, ATowerAttackerRunsOntoTheArmyItAttacksAndFallsAMomentAfterArriving) {
  TwoArmies a(0);
  Stickman* attacker = StickmanOn(a.near->stickmanOnGround, 1);
  attacker->bChoosenForCombat = true;
  attacker->StartMovingToBattle(engine::Ref<engine::SceneObject>(&a.far->Object()), 0.5f, true);
  EXPECT_EQ(attacker->Object().Parent(), nullptr);
  EXPECT_TRUE(attacker->StickmanCollider()->Enabled()) << "it meets whom it meets on the way";
  // The army it runs at moves on meanwhile; the attacker follows it.
  for (int i = 0; i < 30; ++i) {
    a.far->Object().Translate({0, 0, 0.02f});
    a.s.Frames(1);
  }
  a.s.Frames(1);  // the frame in which the run ends
  const engine::Vec3 aim = a.far->Object().Position() + engine::Vec3(0, 0, 0.2f);
  EXPECT_LT(glm::distance(attacker->Object().Position(), aim), 0.05f);
  EXPECT_FALSE(attacker->bIsDead);
  a.s.Seconds(0.05f);
  EXPECT_FALSE(attacker->bIsDead);
  a.s.Seconds(0.1f);
  EXPECT_TRUE(attacker->bIsDead);
  EXPECT_EQ(a.events->hits, 0);
}

}  // namespace
