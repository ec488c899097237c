// A kinematic body standing where the sync placed it keeps the spin Bullet worked out for its
// rotation instead of working it out every step. Whatever it is put through, its velocities must
// be Bullet's own to the bit: a twin body left to Bullet's saveKinematicState is the reference.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "engine/physics/dynamics_world.h"
#include "engine/physics/physics_records.h"

namespace kinematic_spin_test {
namespace {

using engine::physics_detail::BodyRecord;
using engine::physics_detail::DynamicsWorld;

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape shape;

  std::unique_ptr<btRigidBody> Kinematic() {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape, btVector3(0, 0, 0));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setUserIndex2(0);  // no flags: a body whose velocity is read
    world.addRigidBody(body.get());
    return body;
  }
};

TEST(KinematicSpin, AStandingBodysVelocitiesAreBulletsOwnThroughTurnsMovesAndSteps) {
  BareWorld w;
  BodyRecord record;
  auto kept = w.Kinematic();  // one of ours: goes through the kept spin
  kept->setUserIndex(engine::physics_detail::kKindBody);
  kept->setUserPointer(&record);
  auto reference = w.Kinematic();  // Bullet's alone

  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  btTransform pose = btTransform::getIdentity();
  float dt = 0.02f;
  int standing = 0, turned = 0, spinning = 0;
  for (int step = 0; step < 400; ++step) {
    switch (step % 8) {
      case 0:  // a new rotation, placed (both poses alike)
        pose.setRotation(
            btQuaternion(btVector3(unit(random), unit(random), unit(random) + 2).normalized(), 3 * unit(random)));
        ++turned;
        [[fallthrough]];
      case 1:
      case 2:  // carried along: placed somewhere else with the same rotation
        pose.setOrigin(pose.getOrigin() + btVector3(unit(random), 0, 0.1f));
        for (btRigidBody* b : {kept.get(), reference.get()}) {
          b->setWorldTransform(pose);
          b->setInterpolationWorldTransform(pose);
        }
        ++standing;
        break;
      case 3: {  // moved by a step of its own (only the world pose): a velocity of its own
        btTransform moved = pose;
        moved.setOrigin(pose.getOrigin() + btVector3(0, 0.05f, 0));
        moved.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.1f));
        for (btRigidBody* b : {kept.get(), reference.get()}) b->setWorldTransform(moved);
        pose = moved;
        break;
      }
      case 5:  // another step length, for the same rotation
        dt = dt == 0.02f ? 1.0f / 60 : 0.02f;
        break;
      default:  // left where the last step put it
        break;
    }
    w.world.stepSimulation(dt, 0, dt);
    ASSERT_TRUE(SameBits(kept->getLinearVelocity(), reference->getLinearVelocity())) << "step " << step;
    ASSERT_TRUE(SameBits(kept->getAngularVelocity(), reference->getAngularVelocity())) << "step " << step;
    ASSERT_TRUE(SameBits(kept->getInterpolationAngularVelocity(), reference->getInterpolationAngularVelocity()));
    ASSERT_TRUE(kept->getInterpolationWorldTransform() == reference->getInterpolationWorldTransform());
    if (!(reference->getAngularVelocity() == btVector3(0, 0, 0))) ++spinning;
  }
  EXPECT_GT(standing, 100);
  EXPECT_GT(turned, 40);
  EXPECT_TRUE(record.standingSpin.known) << "the kept spin was never used";
  EXPECT_GT(spinning, 40) << "the moves made no spin to compare";
}

}  // namespace
}  // namespace kinematic_spin_test
