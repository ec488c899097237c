/*
 * Steps a virtual camera through engine frames and checks how it follows and looks at a target.
 * The tests move the target, run frames, and compare the camera's position or the distance it
 * still has to go with worked-out values; the damping formula is also tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera_test_support.h"

namespace {

using engine::Vec3;

// A main camera with a brain and one virtual camera following a target; the brain steps it.
struct FollowRig {
  engine::Engine e{camtest::QuietOptions()};
  engine::SceneObject* target;
  engine::VirtualCamera* vcam;
  engine::SceneObject* main;

  explicit FollowRig(const Vec3& damping, const Vec3& offset = {0, 5, -10}) {
    engine::Scene& s = e.NewEmptyScene();
    main = s.CreateObject("Main Camera");
    main->AddComponent<engine::Camera>();
    main->AddComponent<engine::CameraBrain>();
    target = s.CreateObject("Target");
    vcam = s.CreateObject("Vcam")->AddComponent<engine::VirtualCamera>();
    vcam->follow = target;
    vcam->offset = offset;
    vcam->damping = damping;
  }
  // What is left to close on each axis, signed; zero once the camera has caught up.
  Vec3 Error() const { return vcam->DesiredPosition() - vcam->Object().Position(); }
};

TEST(VirtualCamera, FirstStepJumpsToTheTargetThenFollowsWithOffset) {
  FollowRig rig({1, 1, 1});
  rig.target->SetPosition({3, 1, 50});
  rig.e.Frame(camtest::kDt);
  // The target's (3, 1, 50) plus the offset (0, 5, -10). Damping of one second does not show,
  // since the first step has no earlier position to ease from.
  EXPECT_EQ(rig.vcam->Object().Position(), Vec3(3, 6, 40));
  EXPECT_EQ(rig.main->Position(), Vec3(3, 6, 40));
}

// Each axis closes 99 % of a jump of the target in its own damping time, and no sooner.
TEST(VirtualCamera, EachAxisClosesNinetyNinePercentInItsDampingSeconds) {
  const Vec3 damping{0.5f, 1.0f, 2.0f};
  for (float dt : {1 / 30.0f, 1 / 60.0f, 1 / 120.0f}) {
    SCOPED_TRACE(dt);
    FollowRig rig(damping);
    rig.e.Frame(dt);  // placed on the target
    rig.target->SetPosition({10, 10, 10});
    float elapsed = 0;
    for (int axis = 0; axis < 3; ++axis) {
      // The damping times rise from axis to axis, so running the difference brings the total to
      // this axis's own time.
      camtest::RunSeconds(rig.e, damping[axis] - elapsed, dt);
      elapsed = damping[axis];
      const Vec3 err = rig.Error();
      EXPECT_NEAR(err[axis], 0.1f, 1e-3f) << "axis " << axis;  // 1 % of 10 left
      // After 0.5 s the axis with 1 s damping has a tenth left, 1.0 of 10, and the one with 2 s
      // about 3.2, so 0.5 separates them clearly from a finished axis.
      for (int slower = axis + 1; slower < 3; ++slower) EXPECT_GT(err[slower], 0.5f) << "axis " << slower;
    }
  }
}

TEST(VirtualCamera, ZeroDampingSnapsAndDampingIsIndependentOfFrameRate) {
  EXPECT_EQ(engine::DampingRemainder(0, 0.1f), 0);
  EXPECT_EQ(engine::DampingRemainder(1, 0), 1);
  // Two half steps leave what one whole step leaves.
  const float whole = engine::DampingRemainder(0.7f, 0.2f);
  // What remains multiplies from step to step: about 0.518 twice gives the 0.268 of the whole
  // step.
  const float halves = engine::DampingRemainder(0.7f, 0.1f) * engine::DampingRemainder(0.7f, 0.1f);
  EXPECT_NEAR(whole, halves, 1e-6f);

  FollowRig rig({0, 0, 0});
  rig.e.Frame(camtest::kDt);
  rig.target->SetPosition({-4, 2, 7});
  rig.e.Frame(camtest::kDt);
  EXPECT_EQ(rig.vcam->Object().Position(), Vec3(-4, 7, -3));
}

TEST(VirtualCamera, LooksAtItsTargetOrKeepsItsOwnRotation) {
  FollowRig rig({0, 0, 0}, {0, 4, -3});
  rig.vcam->lookAt = rig.target;
  rig.target->SetPosition({2, 0, 20});
  rig.e.Frame(camtest::kDt);
  const engine::SceneObject& cam = rig.vcam->Object();
  // The camera sits at the target plus (0, 4, -3), so the way back is the negated offset wherever
  // the target is.
  const Vec3 toTarget = glm::normalize(Vec3(0, -4, 3));
  EXPECT_NEAR(glm::distance(cam.Forward(), toTarget), 0, 1e-5f);
  EXPECT_GT(cam.Up().y, 0);              // not upside down
  EXPECT_NEAR(cam.Right().y, 0, 1e-5f);  // no roll

  rig.vcam->lookAt = nullptr;
  const engine::Quat fixed = engine::EulerDegrees({10, 20, 0});
  rig.vcam->Object().SetRotation(fixed);
  rig.target->SetPosition({0, 0, 30});
  rig.e.Frame(camtest::kDt);
  EXPECT_LT(engine::AngleBetween(cam.Rotation(), fixed), 1e-3f);
  EXPECT_EQ(cam.Position(), Vec3(0, 4, 27));
}

}  // namespace
