/*
 * Checks the camera's mapping between world, viewport and screen, and its matrices, against points
 * whose image is easy to work out. The fixture fixes a 1000 by 500 screen and a 90 degree field of
 * view, and the expected numbers follow from these two.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera_test_support.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

struct Lens : ::testing::Test {
  engine::Engine e{camtest::QuietOptions()};
  engine::Camera* cam = nullptr;
  void SetUp() override {
    e.pointer.screenSize = {1000, 500};
    cam = e.NewEmptyScene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    cam->fieldOfView = 90;  // tan(45°) = 1: the frustum edge at distance d is d up and 2d sideways
  }
};

TEST_F(Lens, WorldToViewportFollowsTheAxesAndTheFrustum) {
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  struct Case {
    Vec3 world;
    Vec3 viewport;
  };
  // At depth 10 the view reaches 10 up and 20 sideways, so x = -10 is half way to the left edge,
  // at 0.25. The third component stays the depth in world units.
  const Case cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},   // straight ahead
      {{0, 10, 10}, {0.5f, 1.0f, 10}},  // top edge
      {{20, 0, 10}, {1.0f, 0.5f, 10}},  // right edge: x is to the right on screen
      {{-10, -5, 10}, {0.25f, 0.25f, 10}},
  };
  for (auto& c : cases) {
    const Vec3 v = cam->WorldToViewport(c.world);
    EXPECT_NEAR(glm::distance(v, c.viewport), 0, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
  }
  EXPECT_LT(cam->WorldToViewport({0, 0, -5}).z, 0);  // behind
  const Vec3 screen = cam->WorldToScreen({20, 10, 10});
  EXPECT_NEAR(screen.x, 1000, 1e-2f);
  EXPECT_NEAR(screen.y, 500, 1e-2f);
  EXPECT_EQ(cam->ScreenToViewport({250, 125}), Vec2(0.25f, 0.25f));
}

TEST_F(Lens, ViewportAndWorldMapBackAndForthForAMovedCamera) {
  cam->Object().SetPose({3, 8, -12}, engine::EulerDegrees({25, -30, 5}));
  const Vec3 points[] = {{0, 0, 0}, {5, 1, 4}, {-7, 3, 20}};
  for (const Vec3& p : points) {
    const Vec3 v = cam->WorldToViewport(p);
    EXPECT_NEAR(glm::distance(cam->ViewportToWorld(v), p), 0, 1e-3f);
    const engine::Ray r = cam->ViewportPointToRay(Vec2(v));
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    // Measured from the ray's own origin, so the check holds wherever along the line of sight the
    // ray starts.
    EXPECT_NEAR(glm::distance(r.At(glm::distance(r.origin, p)), p), 0, 1e-3f);
  }
}

TEST_F(Lens, ViewAndProjectionGiveOpenGlClipSpace) {
  cam->Object().SetPose({1, 2, 3}, engine::EulerDegrees({0, 90, 0}));  // looking along +x
  // The point lies 10 ahead of the camera; OpenGL eye space looks down -z, so it lands at z = -10.
  const Vec4 eye = cam->ViewMatrix() * Vec4(11, 2, 3, 1);
  EXPECT_NEAR(glm::distance(Vec3(eye), Vec3(0, 0, -10)), 0, 1e-4f);
  const Vec4 clip = cam->ViewProjection() * Vec4(11, 2, 3, 1);
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
  EXPECT_GT(clip.z / clip.w, -1);
  EXPECT_LT(clip.z / clip.w, 1);
  EXPECT_EQ(engine::Camera::Main(), cam);
}

}  // namespace
