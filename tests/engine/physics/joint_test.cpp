// The configurable joint as the army's spring slots use it: a slot hung on a kinematic anchor by
// spring drives, both below a container that the army moves by its transform.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  struct Slot {
    SceneObject* army;
    SceneObject* ground;
    SceneObject* anchor;
    SceneObject* slot;
    engine::ConfigurableJoint* joint;
  };

  // Built the way the army builds a ground slot: anchor with a kinematic body, slot with a
  // joint (which brings the body), drives set by reading and storing each drive back, y locked.
  // On its own layer (3, which meets nothing) the world steps the slot as a spring point; on
  // the default layer its capsule could touch things and Bullet steps it.
  Slot MakeSlot(const Vec3& at, float spring, float damper, float maximumForce = std::numeric_limits<float>::max(),
                bool byBullet = false) {
    Slot s;
    s.army = Make("Army", at);
    s.ground = Make("Ground", at, s.army);
    SceneObject* ground = s.ground;
    s.anchor = Make("GP_1_1", at, ground);
    Body(s.anchor, true, false);
    s.slot = Make("GP_1_1_SJ", at, ground);
    s.slot->SetLayer(byBullet ? 0 : 3);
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
  EXPECT_EQ(World().JointsInForce(), 1);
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

// --- spring points: the world's own step of a slot against Bullet's ------------------------------

struct Motion {
  const char* name;
  float maximumForce;
  float drag;
  // What the army does before physics step `i` (of 400, 0.02 s each).
  void (*move)(int i, SceneObject* army, SceneObject* ground, engine::Rigidbody* slotBody);
};

constexpr float kNoCap = std::numeric_limits<float>::max();

const Motion kMotions[] = {
    {"run, stop and settle", kNoCap, 0,
     [](int i, SceneObject* army, SceneObject*, engine::Rigidbody*) {
       if (i < 120) army->Translate({0, 0, (1.0f + 0.02f * static_cast<float>(i)) * 0.02f});
     }},
    {"steer left and right", kNoCap, 0,
     [](int i, SceneObject* army, SceneObject*, engine::Rigidbody*) {
       army->Translate({(i / 30) % 2 == 0 ? 0.05f : -0.05f, 0, 0.04f});
     }},
    {"climb a step", kNoCap, 0,
     [](int i, SceneObject* army, SceneObject*, engine::Rigidbody*) {
       army->Translate({0, i == 50 ? 0.5f : 0.0f, 0.03f});
     }},
    {"turn the rings while running", kNoCap, 0,
     [](int i, SceneObject* army, SceneObject* ground, engine::Rigidbody*) {
       army->Translate({0, 0, 0.04f});
       if (i < 60) ground->SetLocalRotation(engine::EulerDegrees({0, 0.5f * static_cast<float>(i), 0}));
     }},
    {"capped drive", 0.5f, 0,
     [](int i, SceneObject* army, SceneObject*, engine::Rigidbody*) {
       if (i < 80) army->Translate({0.01f, 0, 0.05f});
     }},
    {"drag, forces and a kick", kNoCap, 1.5f,
     [](int i, SceneObject* army, SceneObject*, engine::Rigidbody* body) {
       if (i < 100) army->Translate({0, 0, 0.03f});
       if (i == 30) body->AddForce({2, 0, -1}, engine::ForceMode::Impulse);
       if (i >= 60 && i < 70) body->AddForce({0, 3, 4}, engine::ForceMode::Force);
       if (i == 150) body->SetVelocity({0, 0, 1});
     }},
};

class SpringPointTest : public JointTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(SpringPointTest, TrailsSwaysAndSettlesAsBulletsJointDoes) {
  const Motion& m = GetParam();
  Slot point = MakeSlot({0, 0, 0}, 40, 4, m.maximumForce);
  Slot bullet = MakeSlot({50, 0, 0}, 40, 4, m.maximumForce, true);
  for (Slot* s : {&point, &bullet}) s->slot->GetComponent<engine::Rigidbody>()->drag = m.drag;
  Step();
  ASSERT_EQ(World().SpringPointCount(), 1);
  ASSERT_EQ(World().ConstraintCount(), 1);
  auto* pointBody = point.slot->GetComponent<engine::Rigidbody>();
  auto* bulletBody = bullet.slot->GetComponent<engine::Rigidbody>();
  float worst = 0, farthest = 0;
  int sleepingSteps = 0;
  for (int i = 0; i < 400; ++i) {
    m.move(i, point.army, point.ground, pointBody);
    m.move(i, bullet.army, bullet.ground, bulletBody);
    Step();
    const Vec3 a = point.slot->Position() - point.army->Position();
    const Vec3 b = bullet.slot->Position() - bullet.army->Position();
    worst = std::max(worst, glm::length(a - b));
    farthest = std::max(farthest, glm::length(point.slot->Position() - point.anchor->Position()));
    EXPECT_EQ(pointBody->IsSleeping(), bulletBody->IsSleeping()) << m.name << ", step " << i;
    sleepingSteps += pointBody->IsSleeping();
    ASSERT_LT(glm::length(pointBody->Velocity() - bulletBody->Velocity()), 1e-3f) << m.name << ", step " << i;
  }
  EXPECT_GT(farthest, 0.05f) << m.name << ": the slot never left its anchor";
  // The twins stand 50 apart, so their floats round differently: a slow drive that carries the
  // slot several units drifts a few 1e-4 apart over 400 steps; a drive 2% off breaks the velocity check.
  EXPECT_LT(worst, 5e-4f) << m.name;
  EXPECT_EQ(World().SpringPointCount(), 1);
  if (std::string(m.name) == "run, stop and settle") {
    EXPECT_GT(sleepingSteps, 0) << "never fell asleep";
  }
}

INSTANTIATE_TEST_SUITE_P(Motions, SpringPointTest, ::testing::ValuesIn(kMotions), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(JointTest, BulletTakesTheSlotBackWhenItCouldTouchSomethingAndGivesItBack) {
  Slot s = MakeSlot({0, 0, 0}, 40, 4);
  Slot twin = MakeSlot({50, 0, 0}, 40, 4, kNoCap, true);
  Step();
  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      s.army->Translate({0.02f, 0, 0.05f});
      twin.army->Translate({0.02f, 0, 0.05f});
      Step();
    }
  };
  run(30);
  EXPECT_EQ(World().SpringPointCount(), 1);
  // Its capsule goes to a layer that meets others: Bullet steps it from where it is, as it is.
  s.slot->SetLayer(0);
  run(30);
  EXPECT_EQ(World().SpringPointCount(), 0);
  EXPECT_EQ(World().ConstraintCount(), 2);
  s.slot->SetLayer(3);
  run(30);
  EXPECT_EQ(World().SpringPointCount(), 1);
  EXPECT_LT(glm::length((s.slot->Position() - s.army->Position()) - (twin.slot->Position() - twin.army->Position())),
            1e-4f);
  // Gravity, a spin or a second joint are Bullet's to simulate.
  s.slot->GetComponent<engine::Rigidbody>()->useGravity = true;
  Step();
  EXPECT_EQ(World().SpringPointCount(), 0);
  s.slot->GetComponent<engine::Rigidbody>()->useGravity = false;
  Step();
  EXPECT_EQ(World().SpringPointCount(), 1);
  s.slot->GetComponent<engine::Rigidbody>()->SetAngularVelocity({0, 1, 0});
  Step();
  EXPECT_EQ(World().SpringPointCount(), 0);
}

TEST_F(JointTest, RaysStillFindASpringPointsCollider) {
  Slot s = MakeSlot({0, 0, 0}, 40, 4);
  Step();
  for (int i = 0; i < 40; ++i) {
    s.army->Translate({0, 0, 0.1f});
    Step();
  }
  ASSERT_EQ(World().SpringPointCount(), 1);
  const Vec3 at = s.slot->Position();
  engine::RaycastHit hit;
  ASSERT_TRUE(World().Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10, 1u << 3, hit));
  EXPECT_EQ(&hit.collider->Object(), s.slot);
  EXPECT_FALSE(World().Raycast(at + Vec3(0, 5, 1), {0, -1, 0}, 10, 1u << 3, hit));
}

}  // namespace
}  // namespace physics_test
