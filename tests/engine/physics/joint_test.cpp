// The configurable joint as the army's spring slots use it: a slot hung on a kinematic anchor by
// spring drives, both below a container that the army moves by its transform.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  struct Slot {
    SceneObject* army;
    SceneObject* anchor;
    SceneObject* slot;
    engine::ConfigurableJoint* joint;
  };

  // Built the way the army builds a ground slot: anchor with a kinematic body, slot with a
  // joint (which brings the body), drives set by reading and storing each drive back, y locked.
  Slot MakeSlot(const Vec3& at, float spring, float damper, float maximumForce = std::numeric_limits<float>::max()) {
    Slot s;
    s.army = Make("Army", at);
    SceneObject* ground = Make("Ground", at, s.army);
    s.anchor = Make("GP_1_1", at, ground);
    Body(s.anchor, true, false);
    s.slot = Make("GP_1_1_SJ", at, ground);
    s.slot->SetLayer(3);
    s.joint = Add<engine::ConfigurableJoint>(s.slot);
    s.joint->connectedBody = s.anchor->GetComponent<engine::Rigidbody>();
    for (engine::JointDrive* d : {&s.joint->xDrive, &s.joint->yDrive, &s.joint->zDrive}) {
      engine::JointDrive drive = *d;
      drive.positionSpring = spring;
      drive.positionDamper = damper;
      if (maximumForce < std::numeric_limits<float>::max()) drive.maximumForce = maximumForce;
      *d = drive;
    }
    s.joint->yMotion = engine::ConfigurableJointMotion::Locked;
    auto* rb = s.slot->GetComponent<engine::Rigidbody>();
    rb->freezeRotation = true;
    rb->useGravity = false;
    auto* capsule = Add<engine::CapsuleCollider>(s.slot);
    capsule->radius = 0.23f;
    capsule->center = {0, 0.5f, 0};
    return s;
  }
};

TEST_F(JointTest, JointBringsARigidbody) {
  SceneObject* o = Make("Slot", {0, 0, 0});
  EXPECT_EQ(o->GetComponent<engine::Rigidbody>(), nullptr);
  Add<engine::ConfigurableJoint>(o);
  EXPECT_NE(o->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(o->GetComponents<engine::Rigidbody>().size(), 1u);
}

TEST_F(JointTest, SlotTrailsTheMovingArmyAndSettlesBack) {
  Slot s = MakeSlot({0, 0, 0}, 10, 1);
  Step(5);
  EXPECT_NEAR(glm::length(s.slot->Position() - s.anchor->Position()), 0, 1e-4f);

  // The army runs forward at 2 units per second for two seconds.
  float lagSum = 0;
  for (int i = 0; i < 100; ++i) {
    s.army->Translate({0, 0, 2 * 0.02f});
    Step();
    lagSum += s.anchor->Position().z - s.slot->Position().z;
  }
  const float lag = s.anchor->Position().z - s.slot->Position().z;
  EXPECT_GT(lag, 0.05f) << "the slot is dragged along instead of trailing";
  EXPECT_LT(lag, 1.5f) << "the spring does not hold the slot";
  EXPECT_GT(lagSum / 100, 0.05f);
  EXPECT_GT(s.slot->Position().z, 3.0f);

  // The army stops: the slot swings in and comes to rest on its anchor.
  Step(500);
  EXPECT_NEAR(s.slot->Position().z, s.anchor->Position().z, 0.02f);
  EXPECT_NEAR(s.slot->Position().x, s.anchor->Position().x, 0.02f);
}

TEST_F(JointTest, LockedAxisHoldsAndFreeAxesSway) {
  Slot s = MakeSlot({0, 0, 0}, 10, 1);
  Step();
  auto* rb = s.slot->GetComponent<engine::Rigidbody>();
  rb->SetVelocity({3, 3, 0});
  Step(10);
  EXPECT_NEAR(s.slot->Position().y, s.anchor->Position().y, 1e-3f);
  EXPECT_GT(s.slot->Position().x - s.anchor->Position().x, 0.1f);
}

TEST_F(JointTest, SideStepSwaysTheSlotSideways) {
  Slot s = MakeSlot({0, 0, 0}, 10, 1);
  Step();
  for (int i = 0; i < 25; ++i) {
    s.army->Translate({0.04f, 0, 0});
    Step();
  }
  EXPECT_LT(s.slot->Position().x, s.anchor->Position().x - 0.05f);
  EXPECT_NEAR(s.slot->Position().y, 0, 1e-3f);
}

TEST_F(JointTest, MaximumForceCapsTheSpring) {
  Slot strong = MakeSlot({0, 0, 0}, 10, 1);
  Slot capped = MakeSlot({10, 0, 0}, 10, 1, 0.5f);
  Step();
  for (int i = 0; i < 50; ++i) {
    strong.army->Translate({0, 0, 0.04f});
    capped.army->Translate({0, 0, 0.04f});
    Step();
  }
  const float strongLag = strong.anchor->Position().z - strong.slot->Position().z;
  const float cappedLag = capped.anchor->Position().z - capped.slot->Position().z;
  EXPECT_GT(cappedLag, strongLag + 0.3f);
}

TEST_F(JointTest, StiffSpringIsNotClampedByBullet) {
  // With Bullet's default limiting, a spring this stiff on a light body would be weakened to keep
  // the step stable; passed through, it holds the slot within a hair of the anchor.
  Slot s = MakeSlot({0, 0, 0}, 2000, 20);
  Step();
  for (int i = 0; i < 50; ++i) {
    s.army->Translate({0, 0, 0.04f});
    Step();
  }
  EXPECT_LT(s.anchor->Position().z - s.slot->Position().z, 0.05f);
}

TEST_F(JointTest, JointWithoutConnectedBodyHoldsItsPlaceInTheWorld) {
  SceneObject* o = Make("Hung", {0, 2, 0});
  auto* j = Add<engine::ConfigurableJoint>(o);
  j->yDrive.positionSpring = 100;
  j->yDrive.positionDamper = 10;
  Sphere(o, 0.2f, false);
  Step(200);
  // Gravity pulls it down until the spring carries its weight: 9.81 / 100 below its place.
  EXPECT_NEAR(o->Position().y, 2 - 9.81f / 100, 0.01f);
  EXPECT_NEAR(j->connectedAnchor.y, 2, 1e-4f);
}

TEST_F(JointTest, DestroyedAnchorLeavesTheSlotHeldByTheWorld) {
  Slot s = MakeSlot({0, 0, 0}, 10, 1);
  Step(3);
  scene_->Destroy(s.anchor);
  Step(3);
  EXPECT_FALSE(s.joint->connectedBody);
  EXPECT_EQ(World().ConstraintCount(), 1);
  const Vec3 at = s.slot->Position();
  s.army->Translate({0, 0, 5});  // nothing left to pull the slot along
  Step(20);
  EXPECT_NEAR(s.slot->Position().z, at.z, 1e-3f);
}

TEST_F(JointTest, DisablingTheJointLetsTheBodyGo) {
  Slot s = MakeSlot({0, 0, 0}, 10, 1);
  s.slot->GetComponent<engine::Rigidbody>()->useGravity = true;
  Step(20);
  EXPECT_NEAR(s.slot->Position().y, 0, 1e-3f);
  EXPECT_EQ(World().ConstraintCount(), 1);
  s.joint->SetEnabled(false);
  Step(20);
  EXPECT_EQ(World().ConstraintCount(), 0);
  EXPECT_LT(s.slot->Position().y, -0.3f);
}

}  // namespace
}  // namespace physics_test
