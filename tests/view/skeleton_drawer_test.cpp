/*
 * Builds small stickman rigs in an empty scene, passes them to the skeleton drawer and checks the
 * capsules it appends to a draw list. The tests share a fixture holding the engine, scene, drawer
 * and list. A test that draws twice clears the list in between, so its later checks see just the
 * second draw. Expected positions are world coordinates worked out from the rig's joints.
 */
#include "view/skeleton_drawer.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

class SkeletonDrawerTest : public ::testing::Test {
 protected:
  // The scene reference comes from engine_, so engine_ must stay declared before scene_.
  SkeletonDrawerTest() : engine_(Options()), scene_(engine_.NewEmptyScene()) {}
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    return o;
  }
  engine::Engine engine_;
  engine::Scene& scene_;
  view::SkeletonDrawer drawer_;
  view::DrawList list_;
  const engine::Vec4 blue_{0, 0, 1, 1};
};

// The ends may come in either order, so a test need not know which joint the drawer starts from.
bool HasLimb(const view::DrawList& list, Vec3 a, Vec3 b) {
  for (auto& l : list.Limbs())
    if ((glm::distance(Vec3(l.a), a) < 1e-4f && glm::distance(Vec3(l.b), b) < 1e-4f) ||
        (glm::distance(Vec3(l.a), b) < 1e-4f && glm::distance(Vec3(l.b), a) < 1e-4f))
      return true;
  return false;
}

TEST_F(SkeletonDrawerTest, AFullRigIsCapsulesBetweenItsJointsAndAHead) {
  auto* rig = viewtest::AddRig(scene_, {2, 0, 5});
  ASSERT_TRUE(drawer_.Add(*rig, blue_, list_));
  EXPECT_EQ(list_.stickmen, 1);
  // Torso 2, head 1, collar and pelvis bars 2, two segments per arm and leg 8.
  EXPECT_EQ(list_.Limbs().size(), 13u);
  const Vec3 hips(2, 0.9f, 5), spine(2, 1.25f, 5);
  EXPECT_TRUE(HasLimb(list_, hips, spine));
  EXPECT_TRUE(HasLimb(list_, spine, Vec3(2, 1.55f, 5)));
  // The left arm: shoulder to elbow, and the forearm as long again below the elbow.
  EXPECT_TRUE(HasLimb(list_, Vec3(1.82f, 1.5f, 5), Vec3(1.82f, 1.2f, 5)));
  // No joint marks the hand: the upper arm drops 0.3 from 1.5 to 1.2, so the forearm ends at 0.9.
  EXPECT_TRUE(HasLimb(list_, Vec3(1.82f, 1.2f, 5), Vec3(1.82f, 0.9f, 5)));
  for (auto& l : list_.Limbs()) {
    EXPECT_EQ(l.colour, blue_);
    EXPECT_GT(l.a.w, 0) << "radius";
  }
}

TEST_F(SkeletonDrawerTest, LimbsFollowTheBonesAsTheyMove) {
  auto* rig = viewtest::AddRig(scene_, {0, 0, 0});
  drawer_.Add(*rig, blue_, list_);
  // The arm swings forward: the elbow goes to the front of the shoulder.
  rig->FindChild("Hips/Spine/UpperArm.R")->SetLocalEulerAngles({-90, 0, 0});
  // Without this the limbs of the first pose would stay in the list beside the new ones.
  list_.Clear();
  drawer_.Add(*rig, blue_, list_);
  // Turning the hanging 0.3 offset by -90 degrees about x moves it from -y to +z.
  EXPECT_TRUE(HasLimb(list_, Vec3(0.18f, 1.5f, 0), Vec3(0.18f, 1.5f, 0.3f)));
}

TEST_F(SkeletonDrawerTest, InactiveBonesAreLeftOutAndARigWithoutHipsIsNoStickman) {
  auto* rig = viewtest::AddRig(scene_, {0, 0, 0});
  rig->FindChild("Hips/UpperLeg.L")->SetActive(false);
  ASSERT_TRUE(drawer_.Add(*rig, blue_, list_));
  EXPECT_EQ(list_.Limbs().size(), 13u - 3u) << "the leg and the pelvis bar go";

  auto* bare = scene_.CreateObject("Rig");
  list_.Clear();
  EXPECT_FALSE(drawer_.Add(*bare, blue_, list_));
  EXPECT_TRUE(list_.Limbs().empty());
  // The full rig above counted one, so Clear has to reset this count as well as the limbs.
  EXPECT_EQ(list_.stickmen, 0);
}

TEST_F(SkeletonDrawerTest, ABoneDestroyedAfterTheFirstDrawIsNotReached) {
  auto* rig = viewtest::AddRig(scene_, {0, 0, 0});
  // This first draw gives the drawer the chance to remember the head before it is destroyed.
  drawer_.Add(*rig, blue_, list_);
  scene_.Destroy(rig->FindChild("Hips/Spine/Head"));
  engine_.Frame(1.0f / 60);
  list_.Clear();
  ASSERT_TRUE(drawer_.Add(*rig, blue_, list_));
  EXPECT_EQ(list_.Limbs().size(), 11u) << "no neck, no head";
}

TEST_F(SkeletonDrawerTest, ThicknessScalesWithTheRig) {
  auto* small = viewtest::AddRig(scene_, {0, 0, 0});
  auto* big = viewtest::AddRig(scene_, {5, 0, 0});
  // The scale is set two levels above the rig, so the radius has to follow the world scale and not
  // the rig's own.
  big->Parent()->Parent()->SetLocalScale({2, 2, 2});
  drawer_.Add(*small, blue_, list_);
  const float smallRadius = list_.Limbs()[0].a.w;
  list_.Clear();
  drawer_.Add(*big, blue_, list_);
  EXPECT_NEAR(list_.Limbs()[0].a.w, smallRadius * 2, 1e-4f);
}

}  // namespace
