// Layer masks of raycasts and the collision matrix of content/physics.json.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class LayerTest : public PhysicsTest {};

// A mask holds one bit per layer, at the layer's index, so the expected values are built by
// shifting 1 by each index. The two index checks come first because shifting by a negative index
// is undefined.
TEST_F(LayerTest, LayerMaskOfNamesAndUnknownNames) {
  const int obstacle = Layer("Obstacle"), ground = Layer("Ground");
  ASSERT_GE(obstacle, 0);
  ASSERT_GE(ground, 0);
  EXPECT_EQ(engine::LayerMaskOf({"Obstacle", "Ground"}), (1u << obstacle) | (1u << ground));
  // Index 3 is written out here, so moving SpringSlot to another slot in the project's layer list
  // breaks this check and the next.
  EXPECT_EQ(engine::Physics::NameToLayer("SpringSlot"), 3);
  EXPECT_EQ(engine::Physics::LayerToName(3), "SpringSlot");
  // An unknown name adds no bit and leaves the bits of the known names intact; the log line is the
  // only sign of it.
  EXPECT_EQ(engine::LayerMaskOf({"Obstacle", "NoSuchLayer"}), 1u << obstacle);
  EXPECT_TRUE(engine_.log.Contains("LayerMaskOf: unknown layer \"NoSuchLayer\" (see physics.json)"));
}

// Each box is 1 deep, so its near face lies 0.5 before its centre: 2, 5 and 8 give the distances
// 1.5, 4.5 and 7.5. No step runs before the rays, so colliders must be visible to them as soon as
// they are added.
TEST_F(LayerTest, RaycastTakesTheNearestColliderOnTheMaskTriggersIncluded) {
  // Along +z: a trigger on Coin at 2, a wall on Obstacle at 5, ground-layer wall at 8.
  SceneObject* coin = Make("Coin", {0, 0, 2});
  coin->SetLayer(Layer("Coin"));
  Box(coin, {1, 1, 1}, true);
  SceneObject* wall = Make("Wall", {0, 0, 5});
  wall->SetLayer(Layer("Obstacle"));
  Box(wall, {1, 1, 1}, false);
  SceneObject* far = Make("Far", {0, 0, 8});
  far->SetLayer(Layer("Ground"));
  Box(far, {1, 1, 1}, false);

  struct Case {
    uint32_t mask;
    const char* expected;  // nullptr: no hit
    float distance;
  } cases[] = {
      {engine::kAllLayers, "Coin", 1.5f},
      {engine::LayerMaskOf({"Obstacle"}), "Wall", 4.5f},
      {engine::LayerMaskOf({"Obstacle", "Ground"}), "Wall", 4.5f},
      {engine::LayerMaskOf({"Ground"}), "Far", 7.5f},
      {engine::LayerMaskOf({"Water"}), nullptr, 0},
  };
  for (const Case& c : cases) {
    engine::RaycastHit hit;
    const bool got = engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, hit);
    if (!c.expected) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got) << c.expected;
    EXPECT_EQ(hit.collider->Object().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    // The normal points back towards the ray's origin, hence -1 for a ray along +z.
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  }
}

TEST_F(LayerTest, RaycastRespectsDistanceAndDirection) {
  SceneObject* wall = Make("Wall", {0, 0, 5});
  Box(wall, {1, 1, 1}, false);
  engine::RaycastHit hit;
  // The wall's near face is at 4.5, so a reach of 4 falls short and 4.6 just gets there.
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4, engine::kAllLayers, hit));
  EXPECT_TRUE(
      engine::Physics::Raycast({0, 0, 0}, {0, 0, 3}, 4.6f, engine::kAllLayers, hit));  // direction is normalised
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100, engine::kAllLayers, hit));
  // A zero direction cannot be normalised and must count as a miss.
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, engine::kAllLayers, hit));
}

TEST_F(LayerTest, RaycastSeesObjectsMovedSinceTheLastStep) {
  SceneObject* wall = Make("Wall", {0, 0, 5});
  auto* rb = Body(wall, true);
  Box(wall, {1, 1, 1}, false);
  Step();
  // No step follows this move, so the ray itself has to pick up the new position. The near face is
  // then at 10 - 0.5 = 9.5; a stale one would give 4.5.
  wall->SetPosition({0, 0, 10});
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, engine::kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(LayerTest, RaycastAllListsEveryHitNearestFirst) {
  // Created farthest first, so hits returned in creation order would fail the checks below. The
  // middle box is a trigger, which must be listed like the solid ones.
  for (int i = 3; i >= 1; --i) {
    SceneObject* o = Make("Box" + std::to_string(i), {0, 0, 2.0f * static_cast<float>(i)});
    Box(o, {1, 1, 1}, i == 2);
  }
  auto hits = engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->Object().Name(), "Box1");
  EXPECT_EQ(hits[1].collider->Object().Name(), "Box2");
  EXPECT_EQ(hits[2].collider->Object().Name(), "Box3");
}

// Both spheres belong to the one body on the parent, yet the mask is applied to each child's own
// layer. With only Army in the mask the ray passes Near and meets Back at 6 - 0.5 = 5.5.
TEST_F(LayerTest, RaycastHitsTheRightChildOfACompound) {
  SceneObject* army = Make("Army", {0, 0, 0});
  Body(army, true);
  SceneObject* a = Make("Near", {0, 0, 3}, army);
  a->SetLayer(Layer("PlayerStickman"));
  Sphere(a, 0.5f, false);
  SceneObject* b = Make("Back", {0, 0, 6}, army);
  b->SetLayer(Layer("Army"));
  Sphere(b, 0.5f, false);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, engine::kAllLayers, hit));
  EXPECT_EQ(hit.collider->Object().Name(), "Near");
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, engine::LayerMaskOf({"Army"}), hit));
  EXPECT_EQ(hit.collider->Object().Name(), "Back");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

// physics.json makes the army layer ignore Obstacle (and most others) but not Default.
TEST_F(LayerTest, CollisionMatrixDecidesWhatFallsThrough) {
  // The floor's top is at y = 0 and the ball starts with its centre at 1, so it drops 0.5 before
  // touching. The x offset keeps the two setups from meeting.
  auto dropOnto = [&](const char* floorLayer, float x) {
    SceneObject* floor = Make(std::string("Floor") + floorLayer, {x, -0.5f, 0});
    floor->SetLayer(Layer(floorLayer));
    Box(floor, {2, 1, 2}, false);
    SceneObject* ball = Make(std::string("Ball") + floorLayer, {x, 1, 0});
    ball->SetLayer(Layer("Army"));
    Body(ball, false);
    Sphere(ball, 0.5f, false);
    return ball;
  };
  SceneObject* throughObstacle = dropOnto("Obstacle", 0);
  SceneObject* onDefault = dropOnto("Default", 10);
  // 100 frames of 0.02 s make two seconds, enough for one ball to fall well below the floor and
  // the other to settle with its centre one radius, 0.5, above it.
  Step(100);
  EXPECT_LT(throughObstacle->Position().y, -2);
  EXPECT_NEAR(onDefault->Position().y, 0.5f, 0.05f);
}

TEST_F(LayerTest, CollisionMatrixDecidesWhichTriggersReport) {
  SceneObject* obstacle = Make("Obstacle", {0, 0, 0});
  obstacle->SetLayer(Layer("Obstacle"));
  Box(obstacle, {4, 1, 1}, true);
  Log(obstacle);
  // One kinematic body with two children on different layers, both inside the trigger: only the
  // one whose layer meets Obstacle reports.
  SceneObject* army = Make("Army", {0, 0, 0});
  // Being kinematic, the body stays put, so later events can come only from the layer changes.
  Body(army, true);
  SceneObject* stickman = Make("Stickman", {-1, 0, 0}, army);
  stickman->SetLayer(Layer("PlayerStickman"));
  Sphere(stickman, 0.3f, false);
  SceneObject* slot = Make("Slot", {1, 0, 0}, army);
  slot->SetLayer(Layer("SpringSlot"));
  Sphere(slot, 0.3f, false);
  Step(2);
  // Comparing the whole list also rules out a repeated entry on the second step.
  EXPECT_EQ(events_, std::vector<std::string>{"Obstacle enter Stickman"});

  // A layer change is picked up at the next step.
  slot->SetLayer(Layer("Default"));
  Step();
  EXPECT_EQ(Count("Obstacle enter Slot"), 1u);
  // The stickman still overlaps the trigger; moving to a layer that Obstacle ignores is enough to
  // end the contact and report an exit.
  stickman->SetLayer(Layer("SpringSlot"));
  Step();
  EXPECT_EQ(Count("Obstacle exit Stickman"), 1u);
}

}  // namespace
}  // namespace physics_test
