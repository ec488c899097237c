#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"

namespace {

class TransformTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Quiet() {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    return o;
  }
  engine::Engine engine_{Quiet()};
  engine::Scene& scene_ = engine_.NewEmptyScene();
};

bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  auto* parent = scene_.CreateObject("parent");
  parent->SetPosition({1, 2, 3});
  parent->SetRotation(engine::AngleAxis(90, engine::kUp));
  parent->SetLocalScale({2, 2, 2});
  auto* child = scene_.CreateObject("child");
  child->SetPosition({5, 0, 0});
  child->SetParent(parent, true);
  EXPECT_NEAR(glm::distance(child->Position(), engine::Vec3(5, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(child->LossyScale().x, 1, 1e-5);
  auto* other = scene_.CreateObject("other");
  other->SetLocalPosition({1, 0, 0});
  other->SetParent(parent, false);
  EXPECT_EQ(other->LocalPosition(), engine::Vec3(1, 0, 0));
  // Local +x of a parent turned 90 degrees about up points along world -z, at twice the scale.
  EXPECT_NEAR(glm::distance(other->Position(), engine::Vec3(1, 2, 1)), 0, 1e-5);
}

// A world rotation read once is kept while nothing above it changes; every way of changing
// something above must show at the next read, even changes made with no read in between.
TEST_F(TransformTest, AWorldRotationReadAgainFollowsEveryChangeAboveIt) {
  using engine::AngleAxis;
  using engine::kUp;
  auto* root = scene_.CreateObject("root");
  auto* mid = scene_.CreateObject("mid", root);
  auto* leaf = scene_.CreateObject("leaf", mid);
  leaf->SetLocalRotation(AngleAxis(10, {1, 0, 0}));
  auto expect = [&](const char* what) {
    const engine::Quat q = root->LocalRotation() * (mid->LocalRotation() * leaf->LocalRotation());
    EXPECT_NEAR(std::abs(glm::dot(leaf->Rotation(), q)), 1, 1e-6) << what;
  };
  (void)leaf->Position();  // clean, so the next read is kept
  expect("first read");
  root->SetLocalRotation(AngleAxis(30, kUp));
  expect("the root turned");
  (void)leaf->Position();
  expect("read again");
  mid->SetLocalRotation(AngleAxis(20, kUp));
  (void)leaf->Rotation();                      // read while dirty
  root->SetLocalRotation(AngleAxis(50, kUp));  // a second change while the subtree is dirty
  (void)leaf->Position();
  expect("two changes, no read between");
  auto* other = scene_.CreateObject("other");
  other->SetLocalRotation(AngleAxis(-40, {0, 0, 1}));
  (void)leaf->Position();
  (void)leaf->Rotation();
  mid->SetParent(other, false);
  const engine::Quat moved = other->LocalRotation() * (mid->LocalRotation() * leaf->LocalRotation());
  EXPECT_NEAR(std::abs(glm::dot(leaf->Rotation(), moved)), 1, 1e-6) << "a new parent";
}

TEST_F(TransformTest, PlacingUnderAParentScaledToZeroStaysFinite) {
  auto* panel = scene_.CreateObject("panel");
  panel->SetPosition({10, 0, 0});
  panel->SetLocalScale({0, 0, 0});
  auto* coin = scene_.CreateObject("coin");
  coin->SetPosition({12, 1, 0});
  coin->SetParent(panel, true);
  EXPECT_TRUE(Finite(coin->LocalPosition()));
  auto* label = scene_.CreateObject("label", panel);
  label->SetPosition({11, 0, 0});
  EXPECT_TRUE(Finite(label->LocalPosition()));
  panel->SetLocalScale({1, 1, 1});
  EXPECT_NEAR(glm::distance(label->Position(), engine::Vec3(11, 0, 0)), 0, 1e-5);
}

TEST_F(TransformTest, EulerAnglesRoundTripInTheGamesOrder) {
  const engine::Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 100, 5}};
  for (const auto& e : cases) {
    engine::Quat q = engine::EulerDegrees(e);
    engine::Quat back = engine::EulerDegrees(engine::ToEulerDegrees(q));
    EXPECT_NEAR(engine::AngleBetween(q, back), 0, 1e-2) << e.x << " " << e.y << " " << e.z;
  }
  // About z, +x turns towards +y.
  engine::Vec3 v = engine::AngleAxis(90, engine::kForward) * engine::kRight;
  EXPECT_NEAR(glm::distance(v, engine::kUp), 0, 1e-6);
}

}  // namespace
