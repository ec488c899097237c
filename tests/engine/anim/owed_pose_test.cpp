// The animator owes its pose and works it out when a bone is read: what any reader sees, and in
// what order writes land, must be exactly what writing the pose every frame would give.
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "support/temp_content.h"

namespace {

using engine::Animator;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

struct ArmAndHand {
  SceneObject* root;
  SceneObject* arm;
  SceneObject* hand;  // below the arm, with no animation of its own
  Animator* animator;
};

// "Arm" swings over 2 s; "fade" crossfades back into the swing in 0.5 s.
ArmAndHand MakeArmAndHand(engine::Scene& s) {
  ArmAndHand r;
  r.root = s.CreateObject("Rig");
  r.arm = s.CreateObject("Arm", r.root);
  r.arm->SetLocalPosition({0, 1, 0});
  r.hand = s.CreateObject("Hand", r.arm);
  r.hand->SetLocalPosition({0, 0, 0.5f});
  r.animator = r.root->AddComponent<Animator>();
  EXPECT_TRUE(r.animator->SetController("anim/owed.controller.json"));
  return r;
}

void WriteController(testing_support::TempContent& c) {
  c.Write("anim/swing.clip.json", R"({"duration": 2, "tracks": {"Arm": [[0, [0, 0, 0]], [1, [70, 20, 0]]]}})");
  c.Write("anim/owed.controller.json",
          R"({"parameters": ["fade"], "states": [{"name": "Swing", "clip": "anim/swing.clip.json"}],
    "transitions": [{"from": "AnyState", "to": "Swing", "trigger": "fade", "duration": 0.5, "canTransitionToSelf": true}]})");
}

// An empty scene whose content has the swing controller.
engine::Scene& SwingScene(testing_support::TempContent& c) {
  WriteController(c);
  engine::RegisterAnimation();
  return c.Engine().NewEmptyScene();
}

TEST(OwedPose, ReadLateOrEveryFrameTheBonesAreTheSame) {
  testing_support::TempContent c;
  engine::Scene& s = SwingScene(c);
  ArmAndHand watched = MakeArmAndHand(s);
  ArmAndHand unwatched = MakeArmAndHand(s);
  for (int f = 0; f < 50; ++f) {
    if (f == 20) {  // a crossfade that starts from a pose nobody has read
      watched.animator->SetTrigger("fade");
      unwatched.animator->SetTrigger("fade");
    }
    c.Engine().Frame(1.0f / 30);
    (void)watched.hand->Position();  // the drawing reads every frame
  }
  EXPECT_EQ(watched.arm->LocalRotation(), unwatched.arm->LocalRotation());
  EXPECT_EQ(watched.hand->Position(), unwatched.hand->Position());
  EXPECT_EQ(watched.hand->Rotation(), unwatched.hand->Rotation());
  EXPECT_NE(watched.arm->LocalRotation(), engine::IdentityQuat()) << "the clip moved the arm";
}

TEST(OwedPose, AWriteAfterTheAnimatorsFrameWins) {
  testing_support::TempContent c;
  engine::Scene& s = SwingScene(c);
  ArmAndHand r = MakeArmAndHand(s);
  c.Engine().Frame(1.0f / 30);
  c.Engine().Frame(1.0f / 30);
  const Quat set = engine::AngleAxis(45, {0, 0, 1});
  r.arm->SetLocalRotation(set);  // game code after the animator's frame, as a ragdoll would
  EXPECT_EQ(r.arm->LocalRotation(), glm::normalize(set));
  const uint64_t version = r.hand->TransformVersion();
  c.Engine().Frame(1.0f / 30);
  EXPECT_NE(r.hand->TransformVersion(), version) << "owing marks the bones moved, as writing did";
  EXPECT_NE(r.arm->LocalRotation(), glm::normalize(set)) << "the next frame's pose replaces it";
}

// The physics reads versions every frame and poses only when a version moved: a pose owed frame
// after frame unread must move the version each frame, and paying it at last must not.
TEST(OwedPose, AnUnreadPoseMovesTheVersionEveryFrameAndPayingItDoesNot) {
  testing_support::TempContent c;
  engine::Scene& s = SwingScene(c);
  ArmAndHand r = MakeArmAndHand(s);
  uint64_t arm = r.arm->TransformVersion(), hand = r.hand->TransformVersion();
  for (int f = 0; f < 5; ++f) {
    c.Engine().Frame(1.0f / 30);
    EXPECT_GT(r.arm->TransformVersion(), arm) << "frame " << f;
    EXPECT_GT(r.hand->TransformVersion(), hand) << "frame " << f;
    arm = r.arm->TransformVersion();
    hand = r.hand->TransformVersion();
  }
  (void)r.hand->Position();  // pays the pose
  EXPECT_EQ(r.arm->TransformVersion(), arm);
  EXPECT_EQ(r.hand->TransformVersion(), hand);
  c.Engine().Frame(1.0f / 30);
  EXPECT_GT(r.arm->TransformVersion(), arm) << "a paid pose is owed afresh";
  EXPECT_GT(r.hand->TransformVersion(), hand);
}

TEST(OwedPose, AnAnimatorDestroyedOwingLeavesItsLastPose) {
  testing_support::TempContent c;
  engine::Scene& s = SwingScene(c);
  ArmAndHand r = MakeArmAndHand(s);
  ArmAndHand reference = MakeArmAndHand(s);
  Quat last;
  for (int f = 0; f < 10; ++f) {
    c.Engine().Frame(1.0f / 30);
    last = reference.arm->LocalRotation();
  }
  // Destroyed with its last pose owed and unread: the pose is written as it goes, and no later
  // read of the bone reaches the dead animator.
  s.Destroy(r.animator);
  c.Engine().Frame(1.0f / 30);
  EXPECT_EQ(r.arm->LocalRotation(), last);
  EXPECT_NE(reference.arm->LocalRotation(), last) << "the other animator went on";
}

}  // namespace
