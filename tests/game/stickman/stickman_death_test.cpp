// A stickman's knock-out and death: the army is told once, the body turns dark grey and is thrown
// backwards as a ragdoll, and two seconds later it is put away below the track, never destroyed.
#include <gtest/gtest.h>

#include "engine/physics/active_ragdoll.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_query.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using engine::RagdollLifeState;
using engine::RagdollSimulationMode;
using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

// Keeps the whole event, because these tests also check the letter of the list and the slot that
// the army is told.
struct TestDeathHitLog : engine::Component {
  STICKSTACK_COMPONENT(TestDeathHitLog)
  struct Hit {
    char16_t c;
    int index, id;
    // Lets EXPECT_EQ compare a whole vector of hits at once, and so their number and order too.
    bool operator==(const Hit&) const = default;
  };
  std::vector<Hit> hits;
  void OnEnable() override { game::EventManager::StickmanHit.Subscribe(this, &TestDeathHitLog::OnHit); }
  void OnDisable() override { game::EventManager::StickmanHit.Unsubscribe(this, &TestDeathHitLog::OnHit); }
  void OnHit(char16_t c, int index, int id) { hits.push_back({c, index, id}); }
};

// Returns a copy, so a colour taken before a hit can be compared with the one after it.
engine::Vec4 BodyColour(const Stickman& s) {
  return s.Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true)->Colour();
}

struct Army {
  ArmyScene s;
  StickmanArmy* army = nullptr;
  TestDeathHitLog* log = nullptr;
  // The type chooses the side: the default is the player's army, and "StickmanArmy" gives one that
  // does not behave as the player's.
  explicit Army(json fields, const std::string& type = "PlayerStickmanArmy") {
    s.Load({ArmyObject(fields, type)});
    army = s.First<StickmanArmy>();
    log = s.Find("Tower")->AddComponent<TestDeathHitLog>();
    s.Frames(1);
  }
};

TEST(StickmanDeath, AKnockedOutStickmanTellsItsArmyFallsThrownBackAndIsPutAwayTwoSecondsLater) {
  Army a(json{{"startGroundAmount", 3}, {"startTowerAmount", 1}, {"hitResponseDelay", 5}});
  Stickman* st = StickmanOn(a.army->stickmanOnGround, 1);
  // The control: it is not hit, so its colour shows that darkening one stickman does not recolour
  // the others.
  Stickman* neighbour = StickmanOn(a.army->stickmanOnGround, 2);
  const engine::Vec4 armyColour = BodyColour(*neighbour);
  const int armyId = a.army->Object().Id();
  // No frame runs between this call and the checks up to the throw, so all they look at is done
  // inside Hit itself.
  st->Hit();

  // The event carries slot 1 although the stickman's own index is already -1 when the test looks:
  // the army needs the old slot to know which place has become free.
  EXPECT_EQ(a.log->hits, (std::vector<TestDeathHitLog::Hit>{{u'G', 1, armyId}}));
  EXPECT_TRUE(st->bIsDead);
  EXPECT_FALSE(st->Object().GetComponent<engine::CapsuleCollider>()->Enabled());
  EXPECT_EQ(st->Object().Parent(), nullptr);
  EXPECT_EQ(st->GetGroundIndex(), -1);
  EXPECT_EQ(st->GetTowerIndex(), -1);
  // The character '0' and not the value zero: it stands in neither list.
  EXPECT_EQ(st->GroundOrTower(), u'0');
  EXPECT_FALSE(st->ParentID());
  // ParentID is cleared by the fall, so prevParentID is the only id left that tells which army it
  // came from.
  EXPECT_EQ(st->prevParentID, armyId);
  EXPECT_EQ(st->Object().Tag(), "Untagged");
  EXPECT_EQ(BodyColour(*st), engine::Vec4(0.1f, 0.1f, 0.1f, 1));
  EXPECT_EQ(BodyColour(*neighbour), armyColour);
  engine::ActiveRagdoll* ragdoll = st->RagdollController();
  // An ASSERT, since the lines below use the pointer.
  ASSERT_TRUE(ragdoll);
  EXPECT_EQ(ragdoll->LifeState(), RagdollLifeState::Dead);
  // The throw waits for the end of the frame.
  EXPECT_EQ(ragdoll->SimulationMode(), RagdollSimulationMode::Disabled);

  // Taken before the frame that starts the throw, so the comparison covers the whole movement.
  const engine::Vec3 headBefore = st->Head()->Position();
  a.s.Frames(1);
  EXPECT_EQ(ragdoll->SimulationMode(), RagdollSimulationMode::Active);
  a.s.Seconds(0.3f);
  const engine::Vec3 headAfter = st->Head()->Position();
  EXPECT_LT(headAfter.z, headBefore.z - 0.3f) << "thrown back, against the running direction";
  EXPECT_LT(headAfter.y, headBefore.y) << "falling";

  // One frame, 0.3 and 1.5 seconds make a little over 1.8: the body must still be visible. The
  // next 0.3 bring it past 2.1, when it must be gone, so the two checks enclose the two-second
  // mark.
  a.s.Seconds(1.5f);
  EXPECT_TRUE(st->Object().Child(0)->ActiveSelf());
  a.s.Seconds(0.3f);
  // Exact equality, because the stickman is set to this place and does not fall there.
  EXPECT_EQ(st->Object().Position(), engine::Vec3(0, -100, 0));
  EXPECT_FALSE(st->Object().Child(0)->ActiveSelf());
  EXPECT_EQ(ragdoll->LifeState(), RagdollLifeState::Frozen);
  // The object lives on after its death, so pointers to it such as st stay valid.
  EXPECT_TRUE(st->Object().IsAlive());
  EXPECT_FALSE(st->Object().IsDestroying());
}

TEST(StickmanDeath, ASecondHitOnAFallenStickmanTellsNobodyAndLeavesItsDeathToRunOn) {
  Army a(json{{"startGroundAmount", 2}, {"hitResponseDelay", 5}});
  Stickman* st = StickmanOn(a.army->stickmanOnGround, 0);
  st->Hit();
  // A hit that was handled again would overwrite this number with a parent's id.
  st->prevParentID = 12345;  // to see that the second hit leaves it alone
  st->Hit();                 // in the same frame, before the throw
  EXPECT_EQ(a.log->hits.size(), 1u);
  EXPECT_EQ(st->prevParentID, 12345);
  a.s.Frames(1);
  EXPECT_EQ(st->RagdollController()->SimulationMode(), RagdollSimulationMode::Active);
  st->Hit();  // and once more while it falls
  EXPECT_EQ(a.log->hits.size(), 1u);
  a.s.Seconds(2.1f);
  EXPECT_EQ(st->Object().Position(), engine::Vec3(0, -100, 0));
  EXPECT_FALSE(st->Object().Child(0)->ActiveSelf());
  // Two at the start less one: the repeated hits must not take a second stickman off the count.
  EXPECT_EQ(a.army->GetGroundListCount(), 1);
}

TEST(StickmanDeath, AStickmanOnAnEndLevelStepStaysStandingAndDancingInItsOwnColour) {
  Army a(json{{"startGroundAmount", 1}, {"startTowerAmount", 1}, {"hitResponseDelay", 5}});
  Stickman* st = StickmanOn(a.army->stickmanOnGround, 0);
  const engine::Vec4 colour = BodyColour(*st);
  engine::SceneObject* step = a.s.Scene().CreateObject("EndStep");
  // The layer is what makes this an end step; the object's name plays no part in the contact.
  step->SetLayer(engine::Physics::NameToLayer("EndLevelStepObstacle"));
  auto* box = step->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  const engine::Vec3 where = st->Object().Position();
  st->OnTriggerEnter(*box);
  // For the army this is a loss like any other, with one event and bIsDead set; only the body is
  // treated differently.
  EXPECT_EQ(a.log->hits.size(), 1u);
  EXPECT_TRUE(st->bIsDead);
  // Longer than the two seconds after which a thrown stickman is put away, so a death started by
  // mistake would show in the checks below.
  a.s.Seconds(2.5f);
  EXPECT_EQ(testing_support::AnimState(*st), "Dance");
  EXPECT_EQ(st->Object().Position(), where);
  EXPECT_EQ(BodyColour(*st), colour);
  EXPECT_EQ(st->RagdollController()->LifeState(), RagdollLifeState::Alive);
  EXPECT_TRUE(st->Object().Child(0)->ActiveSelf());
}

TEST(StickmanDeath, ThePlayersCrownMovesToTheNewTopAndAnEnemysStaysOnItsFallenWearer) {
  {
    // Three on the tower have the indexes 0 to 2, so the wearer is 2 and the next top 1.
    Army a(json{{"startTowerAmount", 3}, {"hitResponseDelay", 5}});
    Stickman* top = StickmanOn(a.army->stickmanOnTower, 2);
    ASSERT_TRUE(top->bIsWearingCrown);
    top->Hit();
    Stickman* next = StickmanOn(a.army->stickmanOnTower, 1);
    // No frame has run since the hit: the crown moves within it, not with a later update.
    EXPECT_EQ(a.army->crownParent->Parent(), next->HeadSocket());
    EXPECT_TRUE(next->bIsWearingCrown);
  }
  {
    Army a(json{{"startTowerAmount", 3}, {"hitResponseDelay", 5}}, "StickmanArmy");
    Stickman* top = StickmanOn(a.army->stickmanOnTower, 2);
    top->Hit();
    // The crown hangs on the fallen stickman's own head socket, so it goes wherever that head
    // goes.
    EXPECT_EQ(a.army->crownParent->Parent(), top->HeadSocket());
  }
}

TEST(StickmanDeath, AStickmanSentIntoMeleeRaisesNoEvent) {
  Army a(json{{"startGroundAmount", 2}});
  Stickman* st = StickmanOn(a.army->stickmanOnGround, 0);
  // Set by hand in place of a real pairing, which also takes the stickman off its list. The army
  // has then counted it out already, and an event would report the same loss again.
  st->bChoosenForCombat = true;
  st->Hit();
  EXPECT_TRUE(a.log->hits.empty());
  EXPECT_TRUE(st->bIsDead);
  // The former army is recorded even when no event is raised.
  EXPECT_EQ(st->prevParentID, a.army->Object().Id());
}

}  // namespace
