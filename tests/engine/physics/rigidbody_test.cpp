// Rigid bodies: gravity, forces, transforms moving bodies, compound shapes of child colliders.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// The tests set up small scenes with the fixture's helpers, advance them in steps of 0.02 s, and
// compare transforms and velocities with values that can be worked out by hand. Pose data runs
// both ways: a step writes a dynamic body's motion into its object's transform, and a transform
// set by the test moves the body. Where one effect is measured alone, the body is made without
// gravity and no ground is placed. Shape scaling is checked by raycasts instead, without stepping.
class RigidbodyTest : public PhysicsTest {
 protected:
  // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and a resting object's
  // height equals its radius or half its size.
  SceneObject* Ground() {
    SceneObject* g = Make("Ground", {0, -0.5f, 0});
    Box(g, {40, 1, 40}, false);
    return g;
  }
};

TEST_F(RigidbodyTest, DynamicBodyFallsAndRestsOnStaticGround) {
  Ground();
  SceneObject* ball = Make("Ball", {0, 3, 0});
  Body(ball, false);
  Sphere(ball, 0.5f, false);
  Step(10);
  EXPECT_LT(ball->Position().y, 3 - 0.1f);  // falling, and the transform shows it
  Step(150);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball->GetComponent<engine::Rigidbody>()->Velocity().y, 0, 0.05f);
}

TEST_F(RigidbodyTest, KinematicAndGravityFreeBodiesStay) {
  SceneObject* k = Make("Kinematic", {0, 3, 0});
  Body(k, true);
  Sphere(k, 0.5f, false);
  SceneObject* f = Make("Floating", {5, 3, 0});
  Body(f, false, false);
  Sphere(f, 0.5f, false);
  Step(50);
  EXPECT_EQ(k->Position(), Vec3(0, 3, 0));
  // This body is still simulated, unlike the kinematic one, so its height gets a tolerance instead
  // of an exact comparison.
  EXPECT_NEAR(f->Position().y, 3, 1e-4f);
}

// Impulse and Force divide by the mass, and Force and Acceleration also scale by the step time: 4
// / 2 = 2, 4, 4 / 2 * 0.02 = 0.04 and 4 * 0.02 = 0.08.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassOrNot) {
  struct Case {
    engine::ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, push of 4 along x
  } cases[] = {
      {engine::ForceMode::Impulse, 2},
      {engine::ForceMode::VelocityChange, 4},
      {engine::ForceMode::Force, 4.0f / 2 * 0.02f},
      {engine::ForceMode::Acceleration, 4 * 0.02f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SceneObject* o = Make("Body", {x, 0, 0});
    // Bodies of earlier cases stay in the scene and keep drifting, so each new one starts 10 units
    // further on.
    x += 10;
    auto* rb = Body(o, false, false);
    // With a mass of 1, Impulse and VelocityChange would give the same speed and the cases could
    // not tell them apart.
    rb->mass = 2;
    Sphere(o, 0.5f, false);
    rb->AddForce({4, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndSetVelocity) {
  SceneObject* o = Make("Body", {0, 0, 0});
  auto* rb = Body(o, true);
  rb->AddForce({0, 0, 10}, engine::ForceMode::Impulse);
  rb->SetVelocity({0, 0, 10});
  Step(5);
  EXPECT_EQ(o->Position(), Vec3(0, 0, 0));
  EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 0));
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
  SceneObject* o = Make("Body", {0, 0, 0});
  auto* rb = Body(o, false, false);
  Sphere(o, 0.5f, false);
  rb->SetVelocity({1, 0, 0});
  Step(10);
  EXPECT_NEAR(o->Position().x, 0.2f, 1e-3f);
  o->SetPosition({10, 5, 0});
  Step();
  // The teleport to 10 is followed by one step at the kept speed: 10 + 1 * 0.02.
  EXPECT_NEAR(o->Position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(o->Position().y, 5, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 1, 1e-4f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUpright) {
  Ground();
  SceneObject* free = Make("Free", {0, 0.5f, 0});
  auto* a = Body(free, false);
  Box(free, {1, 1, 1}, false);
  SceneObject* frozen = Make("Frozen", {5, 0.5f, 0});
  auto* b = Body(frozen, false);
  b->freezeRotation = true;
  Box(frozen, {1, 1, 1}, false);
  // Both boxes get the same torque impulse, so the difference in rotation comes from
  // freezeRotation alone.
  a->AddTorque({0, 0, 5}, engine::ForceMode::Impulse);
  b->AddTorque({0, 0, 5}, engine::ForceMode::Impulse);
  Step(5);
  EXPECT_GT(engine::AngleBetween(free->Rotation(), engine::IdentityQuat()), 1.0f);
  EXPECT_LT(engine::AngleBetween(frozen->Rotation(), engine::IdentityQuat()), 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
  SceneObject* o = Make("Body", {0, 0, 0});
  auto* rb = Body(o, false, false);
  rb->drag = 1;
  rb->SetVelocity({1, 0, 0});
  Step(50);  // one second: each step keeps 1 − 0.02 of the speed
  // The result is about 0.364. Continuous decay over one second would give about 0.368, which the
  // tolerance of 0.001 rejects, so this pins the per-step formula.
  EXPECT_NEAR(rb->Velocity().x, std::pow(0.98f, 50.0f), 1e-3f);
}

TEST_F(RigidbodyTest, ChildCollidersFormTheBodysCompound) {
  Ground();
  // A dumbbell: one body, two spheres on child objects, falling as one.
  SceneObject* bell = Make("Dumbbell", {0, 3, 0});
  auto* rb = Body(bell, false);
  SceneObject* left = Make("Left", {-1, 3, 0}, bell);
  SceneObject* right = Make("Right", {1, 3, 0}, bell);
  Sphere(left, 0.4f, false);
  Sphere(right, 0.4f, false);
  Step(200);
  // The parent has no collider of its own. Its origin lies midway between the spheres, so it comes
  // to rest at their radius.
  EXPECT_NEAR(bell->Position().y, 0.4f, 0.05f);
  EXPECT_NEAR(left->Position().y, 0.4f, 0.05f);
  EXPECT_NEAR(right->Position().x - left->Position().x, 2, 1e-3f);
  EXPECT_EQ(left->GetComponent<engine::Collider>()->AttachedRigidbody(), rb);
}

TEST_F(RigidbodyTest, DisabledBodyLeavesItsCollidersStatic) {
  SceneObject* o = Make("Body", {0, 3, 0});
  auto* rb = Body(o, false);
  auto* sphere = Sphere(o, 0.5f, false);
  // Without its body the sphere stays in the world but is attached to nothing, so gravity has no
  // hold on it until the body is enabled again.
  rb->SetEnabled(false);
  Step(20);
  EXPECT_EQ(o->Position(), Vec3(0, 3, 0));
  EXPECT_EQ(sphere->AttachedRigidbody(), nullptr);
  rb->SetEnabled(true);
  Step(20);
  EXPECT_LT(o->Position().y, 2.5f);
}

// A ball rests on a platform for a while, long after anything else went; then part of it goes.
// What went leaves Bullet's world, and its records are dropped, although nothing had gone for
// many steps.
TEST_F(RigidbodyTest, WhatIsDestroyedLaterLeavesTheWorldWithItsRecords) {
  enum class Gone { PlatformCollider, PlatformObject, BallBody, BallObject };
  for (Gone gone : {Gone::PlatformCollider, Gone::PlatformObject, Gone::BallBody, Gone::BallObject}) {
    SCOPED_TRACE(static_cast<int>(gone));
    scene_ = &engine_.NewEmptyScene("Physics");
    SceneObject* platform = Make("Platform", {0, -0.5f, 0});
    auto* top = Box(platform, {4, 1, 4}, false);
    SceneObject* ball = Make("Ball", {0, 0.5f, 0});
    auto* body = Body(ball, false);
    Sphere(ball, 0.5f, false);
    SceneObject* marker = Make("Marker", {10, 0, 0});
    Sphere(marker, 0.5f, false);
    Step(5);
    scene_->Destroy(marker);  // one death early on, so the world has had one to drop already
    Step(30);
    ASSERT_NEAR(ball->Position().y, 0.5f, 0.05f);
    const size_t records = World().RecordCount();

    switch (gone) {
      case Gone::PlatformCollider: scene_->Destroy(top); break;
      case Gone::PlatformObject: scene_->Destroy(platform); break;
      case Gone::BallBody: scene_->Destroy(body); break;
      case Gone::BallObject: scene_->Destroy(ball); break;
    }
    Step(25);
    const size_t dropped = gone == Gone::BallObject ? 2 : 1;  // the ball has a body and a collider
    EXPECT_EQ(World().RecordCount(), records - dropped);
    engine::RaycastHit hit;
    const bool hitsSomething = engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 20, engine::kAllLayers, hit);
    if (gone == Gone::PlatformCollider || gone == Gone::PlatformObject) {
      EXPECT_LT(ball->Position().y, 0);  // nothing holds it up
      ASSERT_TRUE(hitsSomething);
      EXPECT_EQ(hit.collider->Object().Name(), "Ball");
    } else if (gone == Gone::BallBody) {
      EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);  // a static sphere now, where the body left it
      EXPECT_EQ(ball->GetComponent<engine::SphereCollider>()->AttachedRigidbody(), nullptr);
    } else {
      ASSERT_TRUE(hitsSomething);
      EXPECT_EQ(hit.collider->Object().Name(), "Platform");
    }
  }
}

TEST_F(RigidbodyTest, MovePositionGivesAKinematicBodyVelocity) {
  Ground();
  // A kinematic paddle sweeping into a resting box pushes it; one set by its transform only
  // teleports (a transform write is not a motion).
  SceneObject* box = Make("Box", {0, 0.5f, 0});
  auto* boxBody = Body(box, false);
  Box(box, {1, 1, 1}, false);
  SceneObject* paddle = Make("Paddle", {-2, 0.5f, 0});
  auto* paddleBody = Body(paddle, true);
  Box(paddle, {0.5f, 1, 1}, false);
  // Lets the box settle on the ground before the paddle moves.
  Step(20);
  for (int i = 1; i <= 30; ++i) {
    // One target per step, 0.1 further each time, makes the paddle travel at 5 units per second
    // and end at -2 + 3 = 1. Its front face then stands at 1.25, so the box, half a unit deep on
    // that side, must have been pushed along.
    paddleBody->MovePosition({-2 + 0.1f * static_cast<float>(i), 0.5f, 0});
    Step();
  }
  EXPECT_NEAR(paddle->Position().x, 1, 1e-4f);
  EXPECT_GT(box->Position().x, 1.2f);
  EXPECT_GT(boxBody->Velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, ScaledObjectsScaleTheirShapes) {
  SceneObject* wall = Make("Wall", {0, 0, 0});
  wall->SetLocalScale({4, 1, 1});
  Box(wall, {1, 1, 1}, false);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({10, 0, 0}, {-1, 0, 0}, 20, engine::kAllLayers, hit));
  // Scaled by 4, the unit box reaches x = 2, so a ray from x = 10 travels 8. At scale 2 the face
  // is at x = 1 and the distance is 9. No step runs in between, so the query itself must see the
  // new scale.
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  wall->SetLocalScale({2, 1, 1});
  ASSERT_TRUE(engine::Physics::Raycast({10, 0, 0}, {-1, 0, 0}, 20, engine::kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
}

TEST_F(RigidbodyTest, AColliderOnTheBodysOwnObjectFollowsItsCentreAndScale) {
  // The collider's place in its body is kept while only the body moves; a new centre, a new
  // scale, or a turn under a stretched parent must each move it.
  SceneObject* parent = Make("Parent", {0, 0, 0});
  SceneObject* o = Make("Body", {0, 0, 0}, parent);
  Body(o, true, false);
  auto* sphere = Sphere(o, 0.25f, false);
  sphere->center = {1, 0, 0};
  auto hitsAt = [&](const Vec3& p) {
    engine::RaycastHit hit;
    return engine::Physics::Raycast(p + Vec3(0, 10, 0), {0, -1, 0}, 20, engine::kAllLayers, hit) &&
           hit.collider == sphere;
  };
  for (int i = 1; i <= 5; ++i) {
    o->SetPosition({0, 0, static_cast<float>(i)});
    Step();
  }
  EXPECT_TRUE(hitsAt(o->TransformPoint(sphere->center)));

  const Vec3 before = o->TransformPoint(sphere->center);
  sphere->center = {2, 0, 0};
  Step();
  EXPECT_TRUE(hitsAt(o->TransformPoint(sphere->center)));
  EXPECT_FALSE(hitsAt(before));

  o->SetLocalScale({2, 2, 2});
  Step();
  EXPECT_NEAR(o->TransformPoint(sphere->center).x, 4, 1e-5f);
  EXPECT_TRUE(hitsAt(o->TransformPoint(sphere->center)));

  o->SetLocalScale({1, 1, 1});
  parent->SetLocalScale({3, 1, 1});
  Step();
  o->SetPosition({0, 0, 1});
  Step();
  EXPECT_TRUE(hitsAt(o->TransformPoint(sphere->center)));
  const Vec3 stretched = o->TransformPoint(sphere->center);
  o->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  Step();
  ASSERT_GT(glm::length(o->TransformPoint(sphere->center) - stretched), 1);
  EXPECT_TRUE(hitsAt(o->TransformPoint(sphere->center)));
  EXPECT_FALSE(hitsAt(stretched));
}

TEST_F(RigidbodyTest, NestedBodiesAreWrittenBackParentsFirstAfterTheyTradePlaces) {
  // A child written before its parent would take its local pose against the parent's old pose,
  // and land where the parent's fall of that step puts it instead of where its body is.
  SceneObject* upper = Make("Upper", {0, 10, 0});
  auto* upperBody = Body(upper, false);
  Sphere(upper, 0.5f, false);
  SceneObject* lower = Make("Lower", {3, 10, 0}, upper);
  auto* lowerBody = Body(lower, false);
  Sphere(lower, 0.5f, false);
  upperBody->SetVelocity({0, 0, 2});
  lowerBody->SetVelocity({0, 0, -2});
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 10; ++i) {
      Step();
      ASSERT_LT(glm::length(upper->Position() - upperBody->Position()), 1e-4f) << round << " " << i;
      ASSERT_LT(glm::length(lower->Position() - lowerBody->Position()), 1e-4f) << round << " " << i;
    }
    // The two trade places in the hierarchy: the deeper one is now the other.
    lower->SetParent(nullptr, true);
    upper->SetParent(lower, true);
    std::swap(upper, lower);
    std::swap(upperBody, lowerBody);
  }
}

}  // namespace
}  // namespace physics_test
