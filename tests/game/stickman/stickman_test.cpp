// One stickman: its set-up, slots, animation triggers, straight-line movement and collider.
#include "game/stickman/stickman.h"

#include <gtest/gtest.h>

#include "engine/physics/active_ragdoll.h"
#include "engine/physics/capsule_collider.h"
#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanAnimState;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::PendingTriggers;
using testing_support::StickmanOn;

// Moves its object along +z by `step` every frame.
struct TestSlider : engine::Component {
  STICKSTACK_COMPONENT(TestSlider)
  float step = 0.1f;
  // The step is per frame and not scaled by time, so the distance covered depends only on the
  // number of frames.
  void Update() override { Object().Translate({0, 0, step}); }
};

// Runs the routines of a test.
struct TestRoutineHost : engine::Component {
  STICKSTACK_COMPONENT(TestRoutineHost)
};

json LooseStickman(const std::string& name, const engine::Vec3& p) {
  return {{"template", "templates/stickman.json"}, {"name", name}, {"position", {p.x, p.y, p.z}}};
}

// The weapon is still showing straight after loading; hiding it and waving happen in the first
// frame, and only because no army has set this stickman up. The next test is the counterpart.
TEST(Stickman, ALooseStickmanHidesItsWeaponAndWavesOnItsFirstFrame) {
  ArmyScene s;
  s.Load({LooseStickman("Loose", {0, 0, 5})});
  Stickman* st = s.First<Stickman>();
  ASSERT_TRUE(st);
  EXPECT_TRUE(st->Weapon()->ActiveSelf());
  s.Frames(1);
  EXPECT_FALSE(st->Weapon()->ActiveSelf());
  ASSERT_TRUE(st->StickmanAnimator());
  // The state test below walks through these nine names by position, so a parameter added to the
  // animator changes both tests.
  EXPECT_EQ(st->AnimParams().size(), 9u);
  EXPECT_EQ(st->StickmanAnimator()->CurrentState(), "Wave");
  EXPECT_EQ(st->Object().Tag(), "Stickman");
  EXPECT_FALSE(st->ParentID());
}

TEST(Stickman, AStickmanSetUpByItsArmyNeitherHidesItsWeaponNorWaves) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 1}})});
  Stickman* st = StickmanOn(s.First<game::StickmanArmy>()->stickmanOnGround, 0);
  ASSERT_TRUE(st);
  s.Frames(2);
  EXPECT_TRUE(st->Weapon()->ActiveSelf());
  EXPECT_NE(st->StickmanAnimator()->CurrentState(), "Wave");
}

TEST(Stickman, InitBindsThePartsAndTakesTheArmysIdAndSide) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 1}})});
  auto* army = s.First<game::StickmanArmy>();
  Stickman* st = StickmanOn(army->stickmanOnGround, 0);
  ASSERT_TRUE(st);
  // Comparing with a filled optional makes an empty id fail the check instead of being
  // dereferenced.
  EXPECT_EQ(st->ParentID(), std::optional<int32_t>(army->Object().Id()));
  EXPECT_EQ(st->Object().Tag(), "PlayerStickman");
  EXPECT_EQ(st->StickmanCollider(), st->Object().GetComponent<engine::CapsuleCollider>());
  // The ragdoll is reached by child positions, not by name, so reordering the children in the
  // stickman template breaks this path.
  engine::SceneObject* ragdollObject = st->Object().Child(0)->Child(1)->Child(1);
  EXPECT_EQ(st->RagdollController(), ragdollObject->GetComponent<engine::ActiveRagdoll>());
  EXPECT_TRUE(st->RagdollController());
  EXPECT_EQ(st->Head()->Name(), "Head");
  EXPECT_EQ(st->HeadSocket()->Name(), "HeadSocket");
  EXPECT_FLOAT_EQ(st->ForceAmount(), 15.0f);
  EXPECT_EQ(st->forceDirection, engine::Vec3(0, 0, -1));
}

TEST(Stickman, InitOutsideAnyArmyLeavesTheIdEmpty) {
  ArmyScene s;
  s.Load({LooseStickman("Loose", {0, 0, 0})});
  Stickman* st = s.First<Stickman>();
  // Without an army above it, set-up still completes and still gives the player's tag; only the
  // parent id stays empty.
  st->Init();
  EXPECT_FALSE(st->ParentID());
  EXPECT_EQ(st->Object().Tag(), "PlayerStickman");
}

TEST(Stickman, SlotIndicesSwitchTheOtherIndexOffAndTheWeapon) {
  ArmyScene s;
  s.Load({LooseStickman("Loose", {0, 0, 0})});
  Stickman* st = s.First<Stickman>();
  struct Case {
    bool tower;
    int index;
    int towerIndex, groundIndex;
    char16_t where;
    bool weapon;
  };
  // Tower and ground alternate so that each case has to undo the one before: setting one index
  // writes -1 to the other. Index 0 is included because it is a real slot and must not be taken
  // for "none". The weapon shows on the ground and is hidden in the tower.
  for (const Case& c : {Case{true, 3, 3, -1, u'T', false}, Case{false, 5, -1, 5, u'G', true},
                        Case{true, 0, 0, -1, u'T', false}, Case{false, 0, -1, 0, u'G', true}}) {
    if (c.tower)
      st->SetTowerIndex(c.index);
    else
      st->SetGroundIndex(c.index);
    EXPECT_EQ(st->GetTowerIndex(), c.towerIndex);
    EXPECT_EQ(st->GetGroundIndex(), c.groundIndex);
    EXPECT_EQ(st->GroundOrTower(), c.where);
    EXPECT_EQ(st->Weapon()->ActiveSelf(), c.weapon);
  }
}

TEST(Stickman, AStateResetsEveryTriggerAndFiresTheOneAtItsPosition) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 1}})});
  Stickman* st = StickmanOn(s.First<game::StickmanArmy>()->stickmanOnGround, 0);
  engine::Animator* animator = st->StickmanAnimator();
  ASSERT_TRUE(animator);
  // Two triggers are left pending on purpose, so that the check after the change shows they were
  // cleared and not just joined by "Run".
  animator->SetTrigger("Dance");
  animator->SetTrigger("Wave");
  st->ChangeAnimStateTrigger(StickmanAnimState::Run);
  EXPECT_EQ(PendingTriggers(*st), std::vector<std::string>{"Run"});
  s.Frames(1);  // the animator takes the trigger
  EXPECT_EQ(animator->CurrentState(), "Run");
  EXPECT_TRUE(PendingTriggers(*st).empty());
  st->ChangeAnimStateTrigger(StickmanAnimState::Run);  // the same state fires again
  EXPECT_EQ(PendingTriggers(*st), std::vector<std::string>{"Run"});

  // Each state is selected by its position in the parameter list.
  for (int state = 0; state < 9; ++state) {
    st->ChangeAnimStateTrigger(static_cast<StickmanAnimState>(state));
    EXPECT_EQ(PendingTriggers(*st), std::vector<std::string>{st->AnimParams()[static_cast<size_t>(state)]});
  }
  // A position past the list resets everything and fires nothing.
  st->ChangeAnimStateTrigger(static_cast<StickmanAnimState>(9));
  EXPECT_TRUE(PendingTriggers(*st).empty());
}

TEST(Stickman, MoveToFollowsAMovingTargetAndEndsOnIt) {
  ArmyScene s;
  s.Load({LooseStickman("Walker", {0, 0, 0}), {{"name", "Target"}, {"position", {3, 0, 1}}}});
  s.Frames(1);
  Stickman* st = s.First<Stickman>();
  // Set-up binds the collider that the walk switches off and on, so it has to come before MoveTo.
  st->Init();
  engine::SceneObject* target = s.Find("Target");
  auto* slider = target->AddComponent<TestSlider>();
  // With 0.05 a frame the target keeps moving along z while its x stays at 3, so the walk must aim
  // at its current position, not at the one it had at the start.
  slider->step = 0.05f;

  bool done = false;
  auto* host = s.Find("Target")->AddComponent<TestRoutineHost>();
  // The pointers are passed as arguments and not captured: the lambda object is gone after this
  // statement, while the routine runs on for many frames with its own copies of the parameters.
  host->StartRoutine(
      [](Stickman* walker, engine::Ref<engine::SceneObject> to, TestSlider* mover, bool* flag) -> engine::Routine {
        co_await walker->MoveTo(to, 0.5f);
        mover->SetEnabled(false);  // the target stops where it was when the walk ended
        *flag = true;
      }(st, target, slider, &done));

  // No frame has run yet: starting the routine runs it up to its first wait, and the collider is
  // already off by then.
  EXPECT_FALSE(st->StickmanCollider()->Enabled());
  s.Frames(10);
  EXPECT_FALSE(done);
  EXPECT_FALSE(st->StickmanCollider()->Enabled());
  // A third of the way there, along the line towards where the target is now.
  EXPECT_GT(st->Object().Position().x, 0.5f);
  EXPECT_LT(st->Object().Position().x, 1.5f);
  // 40 frames in all, well past the 0.5 s walk, so the routine has ended and the slider has been
  // stopped.
  s.Frames(30);
  ASSERT_TRUE(done);
  EXPECT_TRUE(st->StickmanCollider()->Enabled());
  // It was placed on the target in the frame before the routine ended; the target has moved on once.
  const engine::Vec3 expected = target->Position() - engine::Vec3(0, 0, 0.05f);
  EXPECT_NEAR(st->Object().Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(st->Object().Position().z, expected.z, 1e-4f);
  // The walk ran diagonally, yet the stickman ends with no rotation left over.
  EXPECT_EQ(st->Object().Rotation(), engine::IdentityQuat());
}

TEST(Stickman, MoveToWithoutDurationLeavesTheStickmanWhereItIs) {
  ArmyScene s;
  s.Load({LooseStickman("Walker", {1, 0, 2}), {{"name", "Target"}, {"position", {3, 0, 1}}}});
  Stickman* st = s.First<Stickman>();
  st->Init();
  // A duration of zero is no jump to the target: the walk ends at once with the collider on, and
  // the position is never touched.
  st->StartRoutine(st->MoveTo(s.Find("Target"), 0));
  EXPECT_TRUE(st->StickmanCollider()->Enabled());
  s.Frames(3);
  EXPECT_EQ(st->Object().Position(), engine::Vec3(1, 0, 2));
}

TEST(Stickman, CollisionAndCapsuleHeight) {
  ArmyScene s;
  s.Load({LooseStickman("Loose", {0, 0, 0})});
  Stickman* st = s.First<Stickman>();
  st->DisableCollision();  // not bound yet: nothing to switch
  // The collider is fetched from the object here, because the stickman's own reference is filled
  // only by Init.
  EXPECT_TRUE(st->Object().GetComponent<engine::CapsuleCollider>()->Enabled());
  st->Init();
  st->DisableCollision();
  EXPECT_FALSE(st->StickmanCollider()->Enabled());
  st->EnableCollision();
  EXPECT_TRUE(st->StickmanCollider()->Enabled());
  st->ChangeCapsuleHeight(0.5f);
  EXPECT_FLOAT_EQ(st->StickmanCollider()->height, 0.5f);
}

// The type is looked up by its name as text, starting with the object itself and going up.
// "EnemyStickmanArmy" must not match merely because it ends in the name of a type that is there.
TEST(Stickman, AComponentTypeIsFoundOnTheObjectOrItsAncestors) {
  ArmyScene s;
  s.Load({ArmyObject({{"startGroundAmount", 1}})});
  Stickman* st = StickmanOn(s.First<game::StickmanArmy>()->stickmanOnGround, 0);
  EXPECT_TRUE(game::HasComponentInParents(st->Object(), "StickmanArmy"));
  EXPECT_TRUE(game::HasComponentInParents(st->Object(), "Stickman"));
  EXPECT_FALSE(game::HasComponentInParents(st->Object(), "EnemyStickmanArmy"));
  // Stickmen exist in this scene, but neither "Tower" nor anything above it carries one.
  EXPECT_FALSE(game::HasComponentInParents(*s.Find("Tower"), "Stickman"));
}

}  // namespace
