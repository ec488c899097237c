// The scene-start build of an army: tower slots, ground anchors and spring slots, the starting
// stickmen, the occupancy lists with their counters, the sphere fitting, the crown and the tower box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/army/formation.h"
#include "game/level/tower_collision.h"
#include "support/army_scene.h"

namespace {

using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

constexpr float kEps = 1e-4f;

// Compares axis by axis, so that a failure shows which coordinate is off.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
  EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// Takes the army's description by value and returns the changed copy, so the caller's own stays as
// it was. The rotation is in degrees.
json At(json army, const engine::Vec3& p, const engine::Vec3& euler = {0, 0, 0}) {
  army["position"] = {p.x, p.y, p.z};
  army["rotation"] = {euler.x, euler.y, euler.z};
  return army;
}

// The tower gets five slots more than its starting stickmen, here 2 + 5 = 7. The army stands away
// from the origin so that world and local positions cannot be confused.
TEST(ArmyFormation, TowerSlotsStandOnTheCentreLineOneHeightApart) {
  ArmyScene s;
  const engine::Vec3 p{1, 2, 3};
  s.Load({At(ArmyObject({{"startTowerAmount", 2}, {"stickmanHeight", 1.5}}), p)});
  StickmanArmy* army = s.First<StickmanArmy>();
  ASSERT_TRUE(army->IsBuilt());
  ASSERT_EQ(army->towerPositions.size(), 7u);
  engine::SceneObject* towerParent = s.Find("Tower");
  for (size_t i = 0; i < 7; ++i) {
    engine::SceneObject* slot = army->towerPositions[i].Get();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Name(), "TP_" + std::to_string(i + 1));
    EXPECT_EQ(slot->Parent(), towerParent);
    // The first slot is at the army's own height and each next one 1.5 higher, so the seventh is
    // at 2 + 6 × 1.5 = 11.
    ExpectNear(slot->Position(), p + engine::Vec3(0, 1.5f * static_cast<float>(i), 0), slot->Name());
    auto* capsule = slot->GetComponent<engine::CapsuleCollider>();
    ASSERT_TRUE(capsule) << slot->Name();
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_FLOAT_EQ(capsule->radius, 0.21f);
    EXPECT_EQ(capsule->center, engine::Vec3(0, 0.5f, 0));
  }
  // One past the last slot's index, which is 6.
  EXPECT_EQ(army->towerPosIndex, 7);
  ASSERT_EQ(army->stickmanOnTower.size(), 7u);
  EXPECT_TRUE(army->stickmanOnTower[0] && army->stickmanOnTower[1]);
  // The occupancy list is as long as the slot list, with null for a free slot, so an index means
  // the same place in both.
  for (size_t i = 2; i < 7; ++i) EXPECT_FALSE(army->stickmanOnTower[i]) << i;
  EXPECT_EQ(army->towerEmptySlotCnt, 5);
  EXPECT_EQ(army->GetTowerListCount(), 2);
  // The top slot's local position is what the bend normalises by.
  ExpectNear(army->towerTopPos, {0, 9, 0}, "towerTopPos");
  // Six steps of 1.5 give 9. The army's own height of 2 is not part of it, because the position is
  // local.
  ExpectNear(army->GetLastLocalPositionOnTower(), {0, 9, 0}, "last local position");
}

// Broken references of a scene still give an army that works where it can, with a warning that
// names the army and the field.
TEST(ArmyFormation, WithoutItsContainersTheSlotsHangUnderTheArmyAndWithoutATemplateNobodySpawns) {
  {
    // First case: the containers are missing but the template is there, so the slots move under
    // the army and the stickmen still spawn.
    ArmyScene s;
    s.Load({ArmyObject(
        {{"startTowerAmount", 2}, {"startGroundAmount", 3}, {"towerParent", nullptr}, {"groundParent", nullptr}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    for (const auto& slot : army->towerPositions) EXPECT_EQ(slot->Parent(), &army->Object()) << slot->Name();
    for (const auto* list : {&army->groundPositions, &army->groundPositionsSprings})
      for (const auto& slot : *list) EXPECT_EQ(slot->Parent(), &army->Object()) << slot->Name();
    for (const char* field : {"towerParent", "groundParent"})
      EXPECT_NE(s.Warnings().find(std::string("StickmanArmy on \"Army\": ") + field +
                                  " is not set; its objects go directly under the army"),
                std::string::npos)
          << field;
    EXPECT_EQ(army->GetTowerListCount(), 2);
    EXPECT_EQ(army->GetGroundListCount(), 3);
  }
  {
    // Second case: the slots are built but nobody can be spawned, so all of them have to be
    // counted as empty.
    ArmyScene s;
    s.Load({ArmyObject({{"startTowerAmount", 2}, {"startGroundAmount", 3}, {"stickmanTemplate", nullptr}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    EXPECT_EQ(army->GetTowerListCount(), 0);
    EXPECT_EQ(army->GetGroundListCount(), 0);
    EXPECT_EQ(army->stickmanOnGround.size(), army->groundPositions.size()) << "the lists keep their length";
    // The counter has to agree with the list even when nothing spawned, since the stickman counts
    // are checked against it.
    EXPECT_EQ(army->groundEmptySlotCnt, static_cast<int>(army->stickmanOnGround.size()));
    EXPECT_EQ(army->towerEmptySlotCnt, static_cast<int>(army->stickmanOnTower.size()));
    EXPECT_NE(s.Warnings().find("StickmanArmy on \"Army\": stickmanTemplate is not set; no stickman spawned"),
              std::string::npos)
        << s.Warnings();
  }
}

TEST(ArmyFormation, GroundAnchorsAndSpringSlotsLieOnTheRings) {
  ArmyScene s;
  const engine::Vec3 p{-2, 0.5f, 10};
  s.Load({At(ArmyObject({{"springForce", 12.5}, {"springDamper", 2}}), p)});
  StickmanArmy* army = s.First<StickmanArmy>();
  ASSERT_EQ(army->groundPositions.size(), 15u);
  ASSERT_EQ(army->groundPositionsSprings.size(), 15u);
  ASSERT_EQ(army->stickmanOnGround.size(), 15u);
  engine::SceneObject* groundParent = s.Find("Ground");
  // The first ring has radius 1, and each next one is 0.8 wider.
  const float radii[] = {1.0f, 1.8f, 2.6f};
  for (int r = 0; r < 3; ++r)
    for (int j = 1; j <= 5; ++j) {
      // Slots are stored ring by ring from the inside, while the names count from 1. For r = 1 and
      // j = 3 the index is 1 × 5 + 3 − 1 = 7 and the name is GP_2_3.
      const size_t i = static_cast<size_t>(r * 5 + j - 1);
      engine::SceneObject* anchor = army->groundPositions[i].Get();
      engine::SceneObject* spring = army->groundPositionsSprings[i].Get();
      ASSERT_TRUE(anchor && spring);
      const std::string name = "GP_" + std::to_string(r + 1) + "_" + std::to_string(j);
      EXPECT_EQ(anchor->Name(), name);
      EXPECT_EQ(spring->Name(), name + "_SJ");
      EXPECT_EQ(anchor->Parent(), groundParent);
      EXPECT_EQ(spring->Parent(), groundParent);
      // Five slots share a circle, 360 / 5 = 72 degrees apart. Since j starts at 1, the first slot
      // is at 72 degrees and the fifth at 360, straight along x.
      const float theta = 72.0f * static_cast<float>(j) * engine::kDegToRad;
      const engine::Vec3 q = p + engine::Vec3(std::cos(theta), 0, std::sin(theta)) * radii[r];
      ExpectNear(anchor->Position(), q, name);
      ExpectNear(spring->Position(), q, name + "_SJ");
      EXPECT_EQ(spring->Layer(), 3);

      auto* anchorBody = anchor->GetComponent<engine::Rigidbody>();
      ASSERT_TRUE(anchorBody);
      // The anchor is kinematic, so the joint's spring cannot pull it away; the body of the spring
      // slot is the one that gives.
      EXPECT_TRUE(anchorBody->isKinematic);
      EXPECT_FALSE(anchorBody->useGravity);

      auto* joint = spring->GetComponent<engine::ConfigurableJoint>();
      ASSERT_TRUE(joint);
      // Each spring slot is tied to the anchor with the same index, so the two lists have to stay
      // in the same order.
      EXPECT_EQ(joint->connectedBody.Get(), anchorBody);
      for (const engine::JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
        EXPECT_FLOAT_EQ(d->positionSpring, 12.5f);
        EXPECT_FLOAT_EQ(d->positionDamper, 2.0f);
        // The army sets the spring and the damper and leaves the force limit at the joint's
        // default.
        EXPECT_EQ(d->maximumForce, engine::JointDrive().maximumForce);
      }
      // Height is locked, so the springs act across the ground; sideways motion keeps the joint's
      // default.
      EXPECT_EQ(joint->yMotion, engine::ConfigurableJointMotion::Locked);
      EXPECT_EQ(joint->xMotion, engine::ConfigurableJoint().xMotion);
      auto* springBody = spring->GetComponent<engine::Rigidbody>();
      ASSERT_TRUE(springBody);
      // The slot can be pushed aside but must not tip over, and without gravity it does not sag on
      // its joint.
      EXPECT_TRUE(springBody->freezeRotation);
      EXPECT_FALSE(springBody->useGravity);
      EXPECT_FALSE(springBody->isKinematic);
      auto* capsule = spring->GetComponent<engine::CapsuleCollider>();
      ASSERT_TRUE(capsule);
      // Unlike the tower's capsules this one is solid, so neighbouring bodies can push the slot.
      EXPECT_FALSE(capsule->isTrigger);
      EXPECT_FLOAT_EQ(capsule->radius, 0.23f);
      EXPECT_EQ(capsule->center, engine::Vec3(0, 0.5f, 0));
    }
  // The three rings are numbered from 1, and the index ends one past the last.
  EXPECT_EQ(army->groundPosIndex, 4);
  EXPECT_NEAR(army->currentGroundPosRadius, 2.6f, kEps);
}

// A real half turn would change the sign of x as well. The slot at 72 degrees is about (0.31,
// 0.95) in x and z for the army facing forward and (0.31, −0.95) for the one facing back, where a
// half turn would give (−0.31, −0.95).
TEST(ArmyFormation, AnArmyFacingBackMirrorsItsRingsAcrossTheXAxis) {
  ArmyScene s;
  s.Load({At(ArmyObject({}, "StickmanArmy", "Forward"), {0, 0, 0}),
          At(ArmyObject({}, "StickmanArmy", "Back"), {10, 0, 0}, {0, 180, 0})});
  auto armies = s.Scene().FindAll<StickmanArmy>();
  ASSERT_EQ(armies.size(), 2u);
  for (size_t i = 0; i < 15; ++i) {
    const engine::Vec3 f = armies[0]->groundPositions[i]->Position();
    // The second army stands at x = 10; taking that off leaves the offset from its own centre.
    const engine::Vec3 b = armies[1]->groundPositions[i]->Position() - engine::Vec3(10, 0, 0);
    EXPECT_NEAR(b.x, f.x, kEps) << i;
    EXPECT_NEAR(b.z, -f.z, kEps) << i;
  }
}

TEST(ArmyFormation, StartingGroundStickmenFillTheInnerSlotsFirst) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 4}, {"stickmanMaterial", "materials/player_stickman.json"}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  engine::SceneObject* stickmen = s.Find("Stickmen");
  for (size_t i = 0; i < 4; ++i) {
    game::Stickman* st = StickmanOn(army->stickmanOnGround, i);
    ASSERT_TRUE(st) << i;
    // A stickman has an index on the ground or on the tower, and -1 stands for the place it is not
    // in.
    EXPECT_EQ(st->GetGroundIndex(), static_cast<int>(i));
    EXPECT_EQ(st->GetTowerIndex(), -1);
    EXPECT_EQ(st->GroundOrTower(), u'G');
    // Weapons show on the ground and are hidden on the tower.
    EXPECT_TRUE(st->Weapon()->ActiveSelf());
    EXPECT_EQ(st->Object().Parent(), stickmen);
    // The stickman hangs under the "Stickmen" container, so the army it belongs to is known by
    // this id and not by its parent.
    EXPECT_EQ(st->ParentID(), std::optional<int32_t>(army->Object().Id()));
    EXPECT_EQ(st->Object().Tag(), "PlayerStickman");
    ExpectNear(st->Object().Position(), army->groundPositions[i]->Position(), "GP_1_" + std::to_string(i + 1));
    auto* mesh = st->Object().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->SharedMaterial(), army->stickmanMaterial);
    // No animation is set on the ground before the run starts.
    EXPECT_TRUE(testing_support::PendingTriggers(*st).empty());
  }
  for (size_t i = 4; i < 15; ++i) EXPECT_FALSE(army->stickmanOnGround[i]) << i;
  // Fifteen slots less four stickmen leave 11 empty.
  EXPECT_EQ(army->groundEmptySlotCnt, 11);
  EXPECT_EQ(army->GetGroundListCount(), 4);
  EXPECT_EQ(army->groundPosSpawnIndex, 4);
}

// Two circles of four make eight slots, so the ninth stickman is left out with a warning and no
// slot is used twice.
TEST(ArmyFormation, MoreStartingStickmenThanGroundSlotsAreNotSpawned) {
  ArmyScene s;
  s.Load(
      {ArmyObject({{"startGroundAmount", 9}, {"groundPositionAmountInCircle", 4}, {"groundPositionCircleAmount", 2}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  EXPECT_EQ(army->GetGroundListCount(), 8);
  EXPECT_EQ(army->groundEmptySlotCnt, 0);
  EXPECT_EQ(army->stickmanOnGround.size(), 8u);
  EXPECT_NE(s.Warnings().find("startGroundAmount 9 is more than the 8 ground slots"), std::string::npos)
      << s.Warnings();
}

TEST(ArmyFormation, TowerStickmenRestInTheStatesOfTheirPlaces) {
  struct Case {
    int tower;
  };
  // One stickman alone, a pair, and a tall tower: the lowest one's pose depends on whether anybody
  // stands on it.
  for (const Case& c : {Case{1}, Case{2}, Case{6}}) {
    ArmyScene s;
    s.Load({ArmyObject({{"startTowerAmount", c.tower}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    for (int i = 0; i < c.tower; ++i) {
      game::Stickman* st = StickmanOn(army->stickmanOnTower, static_cast<size_t>(i));
      ASSERT_TRUE(st);
      EXPECT_EQ(st->GetTowerIndex(), i);
      EXPECT_EQ(st->GroundOrTower(), u'T');
      EXPECT_FALSE(st->Weapon()->ActiveSelf());
      const auto pending = testing_support::PendingTriggers(*st);
      ASSERT_EQ(pending.size(), 1u) << "tower " << c.tower << " index " << i;
      if (i == 0) {
        // Alone it has nobody to carry and stands in "Idle"; with others above, it carries them.
        EXPECT_EQ(pending[0], c.tower == 1 ? "Idle" : "CarryIdle1");
      } else {
        // Above the lowest place the exact pose is left open, and one of these four has to be set.
        EXPECT_TRUE(pending[0] == "CarryIdle1" || pending[0] == "CarryIdle2" || pending[0] == "CarryIdle3" ||
                    pending[0] == "TowerTopIdle")
            << pending[0];
      }
      engine::SceneObject* slot = army->towerPositions[static_cast<size_t>(i)].Get();
      ExpectNear(st->Object().Position(), slot->Position(), slot->Name());
    }
  }
}

// The radius is 1.5 plus 0.8 for each ring begun, at five stickmen to a ring. Five fill one ring
// and give 2.3; a sixth begins the second and gives 1.5 + 1.6 = 3.1.
TEST(ArmyFormation, TheSphereFitsTheGroundRingsEveryFrame) {
  struct Case {
    int ground;
    float radius;
  };
  for (const Case& c : {Case{0, 1.5f}, Case{5, 2.3f}, Case{6, 3.1f}, Case{15, 3.9f}}) {
    ArmyScene s;
    s.Load({ArmyObject({{"startGroundAmount", c.ground}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    // The fit and the stickman counts are the work of a frame, so one has to run before they are
    // read.
    s.Frames(1);
    EXPECT_NEAR(army->GetSphereColliderRadius(), c.radius, kEps) << c.ground;
    EXPECT_NEAR(army->newRadius, 0.8f * std::ceil(static_cast<float>(c.ground) / 5.0f), kEps);
    EXPECT_FLOAT_EQ(army->groundStickmanCount, static_cast<float>(c.ground));
    EXPECT_FLOAT_EQ(army->towerStickmanCount, 0.0f);
  }
}

TEST(ArmyFormation, BeforeTheSceneStartTheArmyHasNothingAndItsStepDoesNothing) {
  ArmyScene s;
  // The scene is loaded without its start event, which is what triggers the build.
  s.Load({ArmyObject({{"startGroundAmount", 3}})}, /*sceneStart=*/false);
  StickmanArmy* army = s.First<StickmanArmy>();
  s.Frames(2);
  EXPECT_FALSE(army->IsBuilt());
  EXPECT_TRUE(army->towerPositions.empty());
  EXPECT_TRUE(army->stickmanOnGround.empty());
  // The reference is not set yet, so the army's step has to manage without it.
  EXPECT_FALSE(army->sphereCollider);
  EXPECT_FLOAT_EQ(army->groundStickmanCount, 0.0f);
}

TEST(ArmyFormation, ASecondSceneStartDoesNotBuildASecondFormation) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 3}, {"startTowerAmount", 1}})});
  // Load has already sent this event once; sending it again must leave a warning and change
  // nothing.
  game::EventManager::OnSceneStartEvent();
  StickmanArmy* army = s.First<StickmanArmy>();
  // One starting stickman and five more slots make 6, where a second build would have added
  // another set.
  EXPECT_EQ(army->towerPositions.size(), 6u);
  EXPECT_EQ(army->GetGroundListCount(), 3);
  // Three from the ground and one from the tower.
  EXPECT_EQ(s.Find("Stickmen")->ChildCount(), 4);
  EXPECT_NE(s.Warnings().find("the formation is built already"), std::string::npos);
}

TEST(ArmyFormation, RemovingAnEntryCountsItEmptyButNeverPastTheSlots) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 2}, {"startTowerAmount", 2}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  // The 15 slots have the indexes 0 to 14, so both calls miss the list on either side and are
  // ignored.
  army->RemoveFromGroundList(-1);
  army->RemoveFromGroundList(15);
  EXPECT_EQ(army->groundEmptySlotCnt, 13);
  EXPECT_EQ(army->GetGroundListCount(), 2);

  army->RemoveFromGroundList(1);
  EXPECT_FALSE(army->stickmanOnGround[1]);
  EXPECT_EQ(army->groundEmptySlotCnt, 14);
  army->RemoveFromGroundList(1);  // already empty: counted again
  EXPECT_EQ(army->groundEmptySlotCnt, 15);
  army->RemoveFromGroundList(5);
  EXPECT_EQ(army->groundEmptySlotCnt, 15);  // clamped to the number of slots
  // The count follows the counter, not the entries: slot 0 was never removed, yet 15 slots less 15
  // empty give 0.
  EXPECT_EQ(army->GetGroundListCount(), 0);

  // The tower's seven slots end at index 6, so this call is ignored and five slots stay empty.
  army->RemoveFromTowerList(7);
  EXPECT_EQ(army->towerEmptySlotCnt, 5);
  army->RemoveFromTowerList(0);
  EXPECT_FALSE(army->stickmanOnTower[0]);
  EXPECT_EQ(army->GetTowerListCount(), 1);
}

TEST(ArmyFormation, TheCrownSitsOnTheTopStickmansHead) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 3}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  // The crowns are children of one holder, so moving the holder to another head takes all of them
  // along.
  engine::SceneObject* holder = army->crownParent.Get();
  ASSERT_EQ(holder->ChildCount(), 1);
  engine::SceneObject* crown = holder->Child(0);
  EXPECT_EQ(crown->Name(), "Crown_1");
  ExpectNear(crown->LocalPosition(), {0, 0, 0}, "the first crown");
  ASSERT_TRUE(crown->Child(0));
  EXPECT_EQ(crown->Child(0)->Name(), "Marker");
  EXPECT_EQ(army->crownCount, 1);

  // With three stickmen on the tower, the top one is entry 2.
  game::Stickman* top = StickmanOn(army->stickmanOnTower, 2);
  EXPECT_EQ(holder->Parent(), top->HeadSocket());
  ExpectNear(holder->LocalPosition(), {0, 0, 0}, "holder");
  EXPECT_TRUE(top->bIsWearingCrown);
  EXPECT_FALSE(StickmanOn(army->stickmanOnTower, 0)->bIsWearingCrown);

  // A second crown stacks one offset higher.
  army->AddCrown();
  EXPECT_EQ(holder->Child(1)->Name(), "Crown_2");
  // Each crown sits 0.2 above the one before, measured from the holder.
  ExpectNear(holder->Child(1)->LocalPosition(), {0, 0.2f, 0}, "the second crown");
}

TEST(ArmyFormation, WithAnEmptyTowerTheCrownHolderStaysOnTheArmy) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 2}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  // Stickmen on the ground do not receive the crown. It exists all the same, waiting on the army.
  EXPECT_EQ(army->crownParent->Parent(), &army->Object());
  EXPECT_EQ(army->crownParent->ChildCount(), 1);
}

TEST(ArmyFormation, ACrownGoesToTheHighestStickmanOfATowerWithGaps) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 4}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  // The socket is remembered before the entries change, so that the later comparison does not
  // depend on the lookup.
  engine::SceneObject* highest = StickmanOn(army->stickmanOnTower, 2)->HeadSocket();
  // Entries 0 and 1 wait for the tower to close up; then the top one goes too. Counted, the
  // top would be entry 0, a gap; the highest stickman left is entry 2.
  army->RemoveFromTowerList(0);
  army->RemoveFromTowerList(1);
  army->RemoveFromTowerList(3);
  // Nine slots with 5 + 3 = 8 counted empty give a count of 1, which would point at entry 0. The
  // search has to go by the entries themselves.
  army->RelocateCrown();
  EXPECT_EQ(army->crownParent->Parent(), highest);
  EXPECT_TRUE(StickmanOn(army->stickmanOnTower, 2)->bIsWearingCrown);
}

TEST(ArmyFormation, TheTowerBoxSpansTheTowerSlotsAndAQuarterStickmanMore) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 0}})});  // five slots: the top at 4
  StickmanArmy* army = s.First<StickmanArmy>();
  auto* tower = s.First<game::TowerCollision>();
  ASSERT_TRUE(tower);
  EXPECT_EQ(tower->StickmanArmyScript(), army);
  EXPECT_FLOAT_EQ(tower->HitDelay(), army->hitResponseDelay);
  engine::BoxCollider* box = tower->TowerCollider();
  ASSERT_TRUE(box);
  // Five slots at a height of 1 each and a quarter more make 5.25. The centre is at half of that,
  // which puts the bottom of the box at the army's feet.
  EXPECT_NEAR(box->center.y, 2.625f, kEps);
  EXPECT_NEAR(box->size.y, 5.25f, kEps);
  EXPECT_FLOAT_EQ(box->center.z, 0.35f);
  EXPECT_FLOAT_EQ(box->size.x, 0.6f);
  EXPECT_FLOAT_EQ(box->size.z, 0.3f);
}

TEST(ArmyFormation, TheBuildKeepsTheTuningItStartsFrom) {
  ArmyScene s;
  s.Load({ArmyObject({{"slideWaitDelay", 0.08}, {"longitudinalSpeed", 3}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  // The build copies the slide delay and the speed, so the starting values remain known if the
  // tuning changes later.
  EXPECT_FLOAT_EQ(army->defaultSlideWaitDelay, 0.08f);
  EXPECT_FLOAT_EQ(army->startSpeed, 3.0f);
  EXPECT_TRUE(army->towerStickmanHitIndexes.empty());
  // The references point to the components on the army's own object.
  EXPECT_EQ(army->rb.Get(), army->Object().GetComponent<engine::Rigidbody>());
  EXPECT_EQ(army->sphereCollider.Get(), army->Object().GetComponent<engine::SphereCollider>());
}

}  // namespace
