// The F3 overlay: every enabled collider as a wire frame from the shape the physics builds for it,
// triggers apart; cut at the camera's near plane; and, under a real GL context, drawn where the
// collider stands.
#include "view/collider_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "view/camera_math.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

struct ColliderOverlayTest : ::testing::Test {
  ColliderOverlayTest() : engine(viewtest::ContentOptions()), scene(engine.NewEmptyScene()) {
    engine::RegisterPhysics();
  }
  // A box of that size (a unit box scaled) whose bottom face's centre is at `at`.
  engine::BoxCollider& AddBox(const Vec3& at, const Vec3& size) {
    engine::SceneObject* o = scene.CreateObject("Box");
    o->SetPosition(at);
    o->SetLocalScale(size);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->center = {0, 0.5f, 0};
    return *box;
  }

  engine::Engine engine;
  engine::Scene& scene;
};

TEST_F(ColliderOverlayTest, EachShapeIsDrawnWhereThePhysicsPutsItAndTriggersApart) {
  AddBox({1, 0, 3}, {2, 1, 1});
  engine::SceneObject* ball = scene.CreateObject("Ball");
  ball->SetPosition({0, 1, 0});
  auto* sphere = ball->AddComponent<engine::SphereCollider>();
  sphere->radius = 0.5f;
  sphere->isTrigger = true;
  engine::SceneObject* pill = scene.CreateObject("Pill");
  pill->SetPosition({-2, 0, 0});
  pill->SetEulerAngles({0, 0, 90});  // lying along x
  auto* capsule = pill->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.25f;
  capsule->height = 2;

  std::vector<view::WireLine> lines;
  view::CollectColliderLines(scene, lines);
  std::vector<view::WireLine> box, ball3, pill3;
  for (auto& l : lines) (l.a.z > 2 ? box : l.trigger ? ball3 : pill3).push_back(l);

  ASSERT_EQ(box.size(), 12u) << "a box has twelve edges";
  for (auto& l : box)
    for (const Vec3& p : {l.a, l.b}) {
      EXPECT_NEAR(std::abs(p.x - 1), 1, 1e-4) << "the scale widens it to x 0 to 2";
      EXPECT_TRUE(std::abs(p.y) < 1e-4 || std::abs(p.y - 1) < 1e-4) << p.y;
      EXPECT_NEAR(std::abs(p.z - 3), 0.5f, 1e-4);
      EXPECT_FALSE(l.trigger);
    }
  ASSERT_FALSE(ball3.empty());
  for (auto& l : ball3) EXPECT_NEAR(glm::length(l.a - Vec3(0, 1, 0)), 0.5f, 1e-4);
  ASSERT_FALSE(pill3.empty());
  float left = 0, right = -10;
  for (auto& l : pill3)
    for (const Vec3& p : {l.a, l.b}) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      EXPECT_LE(glm::length(Vec3(0, p.y, p.z)), 0.25f + 1e-4) << "no point beyond the radius from its axis";
    }
  EXPECT_NEAR(left, -3, 1e-4) << "end to end, caps included, two long";
  EXPECT_NEAR(right, -1, 1e-4);

  // Switched off, or on an inactive object: not in the physics, not drawn.
  sphere->SetEnabled(false);
  pill->SetActive(false);
  lines.clear();
  view::CollectColliderLines(scene, lines);
  EXPECT_EQ(lines.size(), 12u);
}

TEST(ColliderOverlayProjection, ALineIsCutAtTheNearPlaneAndOneBehindTheCameraIsNotDrawn) {
  const view::CameraView camera = view::MakeCameraView({0, 0, 0}, engine::IdentityQuat(), 60, 1, 0.1f, 100);
  engine::Vec2 a, b;
  EXPECT_FALSE(view::ProjectLine(camera, {{0, 0, -1}, {1, 0, -5}}, 100, 100, a, b));
  ASSERT_TRUE(view::ProjectLine(camera, {{0, 0, 10}, {0, 0, 20}}, 100, 100, a, b));
  EXPECT_NEAR(a.x, 50, 1e-3);
  EXPECT_NEAR(a.y, 50, 1e-3) << "straight ahead lands in the middle";
  // From behind the eye to ahead and up: the part in front runs from the near plane upwards.
  ASSERT_TRUE(view::ProjectLine(camera, {{0, 1, -5}, {0, 1, 5}}, 100, 100, a, b));
  EXPECT_TRUE(std::isfinite(a.y) && std::isfinite(b.y));
  EXPECT_LT(a.y, b.y) << "the near end, higher on screen (y grows downwards)";
}

// A colour of the solid wire frames: bright green.
bool WireGreen(const uint8_t* p) { return p[1] > 180 && p[0] < 150 && p[2] < 170 && p[1] > p[0] + 60; }

TEST_F(ColliderOverlayTest, TheOverlayDrawsLinesWhereACollidersEdgesProject) {
  VIEWTEST_NEED_GL(context, 270, 480);
  constexpr int kW = 270, kH = 480;
  view::Presenter presenter;
  view::Offscreen target;
  std::string error;
  ASSERT_TRUE(presenter.Init(*context, error)) << error;
  ASSERT_TRUE(target.Resize(kW, kH, error)) << error;
  AddBox({0, 0, 6}, {3, 3, 1});
  engine.Frame(1.0f / 60);

  view::ColliderOverlay overlay;
  auto render = [&] {
    target.Bind();
    presenter.Draw(engine, kW, kH, [&] { overlay.Draw(*engine.ActiveScene(), presenter.LastDrawList().camera); });
    view::Offscreen::Unbind();
    return target.ReadPixels();
  };
  // Green within a few pixels of where a world point projects.
  auto greenNear = [&](const std::vector<uint8_t>& px, const Vec3& world) {
    const Vec3 v = view::WorldToViewport(presenter.LastDrawList().camera, world);
    const int cx = static_cast<int>(v.x * kW), cy = static_cast<int>((1 - v.y) * kH);
    for (int y = std::max(cy - 3, 0); y <= std::min(cy + 3, kH - 1); ++y)
      for (int x = std::max(cx - 3, 0); x <= std::min(cx + 3, kW - 1); ++x)
        if (WireGreen(&px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4])) return true;
    return false;
  };
  const auto hidden = render();
  const Vec3 edge(0, 3, 5.5f), onFace(0.75f, 0.75f, 5.5f);
  // The wire frame shows the hidden edges too: the point on the front face is clear of all of them.
  std::vector<view::WireLine> lines;
  view::CollectColliderLines(*engine.ActiveScene(), lines);
  const Vec3 face = view::WorldToViewport(presenter.LastDrawList().camera, onFace);
  const engine::Vec2 facePx(face.x * kW, (1 - face.y) * kH);
  for (auto& l : lines) {
    engine::Vec2 a, b;
    ASSERT_TRUE(view::ProjectLine(presenter.LastDrawList().camera, l, kW, kH, a, b));
    const engine::Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(facePx - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    ASSERT_GT(glm::length(facePx - (a + t * ab)), 5) << "the fixture's point on the face is clear of the lines";
  }

  EXPECT_FALSE(greenNear(hidden, edge)) << "off until F3";
  overlay.visible = true;
  const auto shown = render();
  EXPECT_TRUE(greenNear(shown, edge)) << "a line along the box's edge";
  EXPECT_FALSE(greenNear(shown, onFace)) << "a wire frame, not a filled box";
}

}  // namespace
