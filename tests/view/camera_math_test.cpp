/*
 * Checks the camera arithmetic on plain numbers, with no engine object or GL context. LookRotation
 * turns a direction into a rotation, MakeCameraView builds a view from one, and WorldToViewport
 * carries a world point to x and y, 0.5 at the centre and 1 at the right or top edge, with z
 * negative behind the camera.
 */
#include "view/camera_math.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

TEST(CameraMath, LookRotationPointsForwardAndKeepsUp) {
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, -0.5f, 1}, {-1, 0.2f, -1}, {0, -1, 0}};
  for (Vec3 d : dirs) {
    engine::Quat q = view::LookRotation(d);
    Vec3 f = q * engine::kForward;
    EXPECT_NEAR(glm::dot(f, glm::normalize(d)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // Looking nearly straight up or down leaves no clear up: {0, -1, 0} has |y| = 1, over 0.9, so
    // it skips this check.
    if (std::abs(d.y) < 0.9f * glm::length(d)) {
      EXPECT_GT((q * engine::kUp).y, 0);
    }
  }
}

TEST(CameraMath, WorldRightIsScreenRightAndUpIsUp) {
  // A camera behind the origin looking down the track.
  view::CameraView cam = view::MakeCameraView({0, 0, -10}, engine::IdentityQuat(), 60, 9.0f / 16.0f);
  Vec3 centre = view::WorldToViewport(cam, {0, 0, 0});
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  EXPECT_GT(centre.z, 0) << "in front";
  EXPECT_GT(view::WorldToViewport(cam, {1, 0, 0}).x, 0.5f) << "+x is to the right";
  EXPECT_GT(view::WorldToViewport(cam, {0, 1, 0}).y, 0.5f) << "+y is up";
  EXPECT_LT(view::WorldToViewport(cam, {0, 0, -20}).z, 0) << "behind the camera";
}

TEST(CameraMath, VerticalFieldOfViewReachesTheTopEdge) {
  view::CameraView cam = view::MakeCameraView({0, 0, 0}, engine::IdentityQuat(), 90, 0.5f);
  // At 90° vertical, a point as high as it is far sits on the top edge; the width is half.
  EXPECT_NEAR(view::WorldToViewport(cam, {0, 5, 5}).y, 1.0f, 1e-5f);
  // At depth 5 the top edge is at 5 · tan 45° = 5, and the aspect of 0.5 puts the right edge at
  // 2.5.
  EXPECT_NEAR(view::WorldToViewport(cam, {2.5f, 0, 5}).x, 1.0f, 1e-5f);
}

TEST(CameraMath, TurnedCameraSeesWhatItFaces) {
  const Vec3 eye(3, 4, -6), target(0, 1, 5);
  view::CameraView cam = view::MakeCameraView(eye, view::LookRotation(target - eye), 50, 1.0f);
  Vec3 p = view::WorldToViewport(cam, target);
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
}

}  // namespace
