// Loose stickmen joining an army: the nearest empty ground slot, the lower index of two as near,
// the army's side, colour and running state; a full army leaves them loose.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_query.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using game::PlayerStickmanArmy;
using game::Stickman;
using testing_support::AnimState;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

// As with the other armies, entries in `more` are written last and win over the defaults. The
// material is set so that a recruit's new colour can be compared with the army's.
json PlayerArmy(int tower, int ground, json more = json::object()) {
  json fields = {{"startTowerAmount", tower},
                 {"startGroundAmount", ground},
                 {"stickmanMaterial", "materials/player_stickman.json"}};
  for (auto& [k, v] : more.items()) fields[k] = v;
  return ArmyObject(fields, "PlayerStickmanArmy");
}

json Loose(const std::string& name, const engine::Vec3& p) {
  return {{"template", "templates/loose_stickman.json"}, {"name", name}, {"position", {p.x, p.y, p.z}}};
}

// Lets a test hand an object straight to `OnTriggerEnter` without moving anything into contact.
// The object must have a collider, since the result is dereferenced unchecked.
engine::Collider& ColliderOf(engine::SceneObject* o) { return *o->GetComponent<engine::Collider>(); }

// Counts from the list itself, independently of `groundEmptySlotCnt`, so that the army's own count
// can be checked against it or set to match it.
int EmptyEntries(const game::StickmanArmy& a) {
  int n = 0;
  for (auto& e : a.stickmanOnGround) n += e ? 0 : 1;
  return n;
}

TEST(ArmyRecruits, ALooseStickmanTheRunningArmyTouchesJoinsItsRingsInItsColours) {
  ArmyScene s;
  s.Load({PlayerArmy(1, 2), Loose("Waiting", {0.5f, 0, 5})});
  auto* army = s.First<PlayerStickmanArmy>();
  engine::SceneObject* loose = s.Find("Waiting");
  Stickman* recruit = loose->GetComponent<Stickman>();
  s.Frames(1);
  EXPECT_EQ(testing_support::AnimState(*recruit), "Wave");
  army->StartMoving();
  // The parent id is empty while a stickman is loose, so its appearance marks the moment of
  // joining. The loop ends there, or after 120 frames, and the assertion below tells the two
  // apart.
  for (int i = 0; i < 120 && !recruit->ParentID(); ++i) s.Frames(1);

  ASSERT_TRUE(recruit->ParentID()) << "never joined";
  const int slot = recruit->GetGroundIndex();
  EXPECT_GE(slot, 2) << "entries 0 and 1 were taken";
  // Joining renames the object after its slot, so afterwards it can no longer be found under its
  // old name. Other tests here use the new name to look up the slot taken.
  EXPECT_EQ(loose->Name(), "NewRecruit_" + std::to_string(slot));
  EXPECT_EQ(army->stickmanOnGround[static_cast<size_t>(slot)].Get(), loose);
  EXPECT_EQ(loose->Tag(), "PlayerStickman");
  EXPECT_EQ(loose->Parent(), army->stickmenParent.Get());
  EXPECT_EQ(*recruit->ParentID(), army->Object().Id());
  EXPECT_EQ(AnimState(*recruit), "Run");
  EXPECT_TRUE(recruit->Weapon()->ActiveSelf());
  EXPECT_EQ(loose->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)->SharedMaterial(), army->stickmanMaterial);
  EXPECT_EQ(army->GetGroundListCount(), 3);
  EXPECT_EQ(army->groundEmptySlotCnt, EmptyEntries(*army));
  // From the next movement step on it stands on its spring slot.
  s.Frames(2);
  EXPECT_NEAR(glm::distance(loose->Position(), army->groundPositionsSprings[static_cast<size_t>(slot)]->Position()), 0,
              1e-4f);
}

// The tower slots' triggers belong to the army's body: a stickman up where only an empty tower
// slot passes still joins, and joins through that slot, not the army's sphere.
TEST(ArmyRecruits, AStickmanOnlyAnEmptyTowerSlotReachesJoinsTheArmy) {
  // The second run is the control: with the tower slots' colliders off, the same stickman must
  // stay loose, which proves that the army's sphere does not reach that height.
  for (const bool slotsOn : {true, false}) {
    ArmyScene s;
    s.Load({PlayerArmy(1, 2), Loose("High", {0, 5.5f, 4})});
    auto* army = s.First<PlayerStickmanArmy>();
    Stickman* recruit = s.Find("High")->GetComponent<Stickman>();
    // One starting stickman plus five per ring make six slots. Asserted because index 5, the
    // topmost and empty one, is used next.
    ASSERT_EQ(army->towerPositions.size(), 6u);
    EXPECT_EQ(engine::Physics::LayerToName(army->towerPositions[5]->Layer()), "TowerSlot");
    if (!slotsOn)
      for (auto& slot : army->towerPositions) slot->GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
    army->StartMoving();
    for (int i = 0; i < 180 && !recruit->ParentID(); ++i) s.Frames(1);
    EXPECT_EQ(recruit->ParentID().has_value(), slotsOn) << (slotsOn ? "never joined" : "the sphere reached it");
  }
}

TEST(ArmyRecruits, TheRecruitTakesTheNearestEmptySlotAndOfTwoAsNearTheLowerIndex) {
  struct Case {
    const char* why;
    int standOn;  // the anchor the recruit stands on
    int taken;    // a slot already held, or -1
    int expected;
  };
  // With five slots per ring, slot 7 lies directly behind slot 2, one ring further out. That is
  // why a recruit standing on the held slot 2 is expected in 7.
  for (const Case& c : {Case{"on an empty slot", 7, -1, 7}, Case{"on an inner slot", 1, -1, 1},
                        Case{"on a held slot: the one behind it on the next ring", 2, 2, 7}}) {
    ArmyScene s;
    s.Load({PlayerArmy(1, 0), Loose("Loose", {0, 0, 0})});
    auto* army = s.First<PlayerStickmanArmy>();
    engine::SceneObject* loose = s.Find("Loose");
    // The tower stickman is borrowed as a filler: the search only needs the entry to be occupied,
    // and this army has no ground stickmen of its own.
    if (c.taken >= 0) army->stickmanOnGround[static_cast<size_t>(c.taken)] = army->stickmanOnTower[0];
    // The list was changed directly, so the count has to be brought in line with it by hand.
    army->groundEmptySlotCnt = EmptyEntries(*army);
    loose->SetPosition(army->groundPositions[static_cast<size_t>(c.standOn)]->Position());
    army->OnTriggerEnter(ColliderOf(loose));
    EXPECT_EQ(loose->GetComponent<Stickman>()->GetGroundIndex(), c.expected) << c.why;
  }

  // Two empty anchors exactly as far from the recruit: the lower index wins.
  ArmyScene s;
  s.Load({PlayerArmy(1, 0), Loose("Loose", {5, 0, 0})});
  auto* army = s.First<PlayerStickmanArmy>();
  // Both anchors lie exactly 1 away from the recruit at (5, 0, 0), on opposite sides. Setting up
  // the higher index first keeps the result from resting on the order in which they were moved.
  army->groundPositions[9]->SetPosition({5, 0, 1});
  army->groundPositions[3]->SetPosition({5, 0, -1});
  army->OnTriggerEnter(ColliderOf(s.Find("Loose")));
  ASSERT_TRUE(s.Find("NewRecruit_3"));
  EXPECT_EQ(army->stickmanOnGround[3].Get(), s.Find("NewRecruit_3"));
}

TEST(ArmyRecruits, AFullArmyLeavesTheStickmanLooseForAnotherArmyToTake) {
  ArmyScene s;
  json roomy = PlayerArmy(1, 0);
  roomy["name"] = "Roomy";
  // Far enough along the track that the two armies and the loose stickman do not meet by
  // themselves; each contact is made by an explicit call.
  roomy["position"] = {0, 0, 20};
  // One ring of two slots, both filled by the two starting ground stickmen, leaves the first army
  // no empty slot.
  s.Load({PlayerArmy(1, 2, {{"groundPositionAmountInCircle", 2}, {"groundPositionCircleAmount", 1}}), roomy,
          Loose("Loose", {0, 0, 2})});
  // The indices below rely on the armies coming back in the order they were loaded: 0 is the full
  // one, 1 the roomy one.
  auto armies = s.Scene().FindAll<PlayerStickmanArmy>();
  engine::SceneObject* loose = s.Find("Loose");
  armies[0]->OnTriggerEnter(ColliderOf(loose));
  EXPECT_EQ(loose->Name(), "Loose");
  // The refusal must leave the tag as it was, because the tag is what allows the second army to
  // take the stickman afterwards.
  EXPECT_EQ(loose->Tag(), "Stickman");
  EXPECT_EQ(loose->Parent(), nullptr);
  EXPECT_EQ(armies[0]->GetGroundListCount(), 2);
  armies[1]->OnTriggerEnter(ColliderOf(loose));
  EXPECT_EQ(loose->Parent(), armies[1]->stickmenParent.Get());
  EXPECT_EQ(loose->Tag(), "PlayerStickman");
}

TEST(ArmyRecruits, OnlyAStickmanTaggedLooseJoinsAndTheCountIsRecountedFromTheList) {
  ArmyScene s;
  s.Load({PlayerArmy(1, 2),
          Loose("Loose", {0, 0, 2}),
          {{"name", "Impostor"}, {"tag", "Stickman"}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}},
          {{"name", "Other"}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}}});
  auto* army = s.First<PlayerStickmanArmy>();
  // Having the tag is not enough: an object without a `Stickman` component must be passed over
  // without changing the list or the count.
  army->OnTriggerEnter(ColliderOf(s.Find("Impostor")));  // tagged, but no stickman
  army->OnTriggerEnter(ColliderOf(s.Find("Other")));
  EXPECT_EQ(army->GetGroundListCount(), 2);
  EXPECT_EQ(army->groundEmptySlotCnt, 13);

  // A fallen stickman tagged loose is taken all the same, and a count out of step is set right.
  engine::SceneObject* loose = s.Find("Loose");
  loose->GetComponent<Stickman>()->bIsDead = true;
  // Deliberately wrong, as two of the 15 slots are taken and 13 are empty. Subtracting one on
  // joining would give 4, while counting the list again gives 15 - 3 = 12.
  army->groundEmptySlotCnt = 5;
  army->OnTriggerEnter(ColliderOf(loose));
  EXPECT_EQ(loose->Parent(), army->stickmenParent.Get());
  EXPECT_EQ(army->groundEmptySlotCnt, 12);
}

}  // namespace
