// A static box as long as a level's track is built from segments inside the physics world; to
// the game it stays one collider, seen once by rays and triggers, with no seam to catch on.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class LongBoxTest : public PhysicsTest {
 protected:
  // 6 wide, its top at y = 0, from z = -200 to 200: segments meet at every multiple of 20.
  engine::BoxCollider* MakeTrack() {
    SceneObject* g = Make("Ground", {0, -0.5f, 0});
    return Box(g, {6, 1, 400}, false);
  }
};

TEST_F(LongBoxTest, RaysHitTheOneColliderAlongItsWholeLengthAndNothingPastItsEnds) {
  engine::BoxCollider* ground = MakeTrack();
  Step();
  struct Case {
    float z;
    bool hits;
  } cases[] = {{0, true}, {20, true}, {-199.5f, true}, {199.5f, true}, {200.2f, false}, {-200.2f, false}};
  for (const Case& c : cases) {
    engine::RaycastHit hit;
    const bool got = engine::Physics::Raycast({1, 5, c.z}, {0, -1, 0}, 10, engine::kAllLayers, hit);
    ASSERT_EQ(got, c.hits) << "at z = " << c.z;
    if (!got) continue;
    EXPECT_EQ(hit.collider, ground) << "at z = " << c.z;
    EXPECT_NEAR(hit.distance, 5, 0.02f) << "at z = " << c.z;  // Bullet's convex ray cast converges to ~1 cm
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << "at z = " << c.z;
  }
}

TEST_F(LongBoxTest, ATriggerSlidingAcrossSeamsEntersOnceAndLeavesOnceAtTheEnd) {
  MakeTrack();
  SceneObject* sensor = Make("Sensor", {0, 0.2f, 150});
  Body(sensor, true);
  Box(sensor, {1, 1, 3}, true);
  Log(sensor);
  for (int i = 0; i < 60; ++i) {  // across the seams at 160, 180 and 200 and off the end
    sensor->SetPosition({0, 0.2f, 150 + static_cast<float>(i)});
    Step();
  }
  EXPECT_EQ(events_, (std::vector<std::string>{"Sensor enter Ground", "Sensor exit Ground"}));
}

TEST_F(LongBoxTest, ABoxSlidesAcrossTheSeamsWithoutABump) {
  MakeTrack();
  SceneObject* crate = Make("Crate", {0, 0.25f, 17});
  engine::Rigidbody* rb = Body(crate, false);
  Box(crate, {0.5f, 0.5f, 0.5f}, false);
  Step(10);
  rb->SetVelocity({0, 0, 6});
  float highest = 0;
  for (int i = 0; i < 50 && rb->Velocity().z > 0.5f; ++i) {
    Step();
    highest = std::max(highest, crate->Position().y);
  }
  EXPECT_GT(crate->Position().z, 20.5f);  // it crossed the seam at 20
  EXPECT_LT(highest, 0.26f);              // and never hopped
}

// However large a static box is made, it is built from a bounded number of segments (a million
// units a side would otherwise be 10^14 of them) and still meets what touches it.
TEST_F(LongBoxTest, AHugeBoxStaysOneColliderThatRaysHit) {
  SceneObject* g = Make("Huge", {0, -5e5f, 0});
  engine::BoxCollider* huge = Box(g, {1e6f, 1e6f, 1e6f}, false);
  Step();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({3e5f, 10, -2e5f}, {0, -1, 0}, 100, engine::kAllLayers, hit));
  EXPECT_EQ(hit.collider, huge);
  EXPECT_NEAR(hit.point.y, 0, 0.5f);
}

}  // namespace
}  // namespace physics_test
