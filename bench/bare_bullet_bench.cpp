// The physical limit of this design: a bare Bullet world, with none of our engine around it,
// stepping the bodies a running 20 + 100 army puts into the world (and 20 + 400): per ground
// stickman a kinematic anchor and a spring body on a 6-DOF spring joint (x and z on springs, y
// and every rotation locked), its capsule as in the slot, and a kinematic trigger capsule for the
// stickman following it; per tower stickman a trigger capsule for its slot and one for the
// stickman; the track's ground box. The filter is the shipped layer matrix's effect: stickmen
// meet neither each other nor the ground, the tower slots (default layer) meet the ground. Same
// solver settings as the game's world (10 iterations, SIMD, warm starting, split impulse).
//
// The frame runs 5/6 of a 0.02 s step (60 frames a second on a 50 Hz physics step), so a frame's
// share of Bullet is `step_us` × 5/6, reported as frame_us. Compare with level_bench's and
// army_bench's frames for what our engine adds on top (sync, hooks, animation, game logic).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/dynamics_world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 4;
constexpr int kGroupSlot = 1 << 0, kGroupStickman = 1 << 1, kGroupGround = 1 << 2, kGroupSpring = 1 << 3;

struct BareArmy {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  struct Slot {
    btRigidBody* anchor;
    btRigidBody* spring;  // null for a tower slot
    btRigidBody* slotCapsule;
    btRigidBody* stickman;
    btVector3 offset;
  };
  std::vector<Slot> slots;
  float z = 0;

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, int flags, int group, int mask) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) body->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(body.get(), group, mask);
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  BareArmy(int tower, int ground, int perRing, bool ourIslands, bool springs, bool triggers) {
    broadphase.m_deferedcollide = true;
    if (ourIslands)
      world = std::make_unique<engine::physics_detail::DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    else
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    btContactSolverInfo& info = world->getSolverInfo();
    info.m_numIterations = 10;
    info.m_solverMode = SOLVER_SIMD | SOLVER_USE_WARMSTARTING;
    info.m_splitImpulse = 1;

    shapes.push_back(std::make_unique<btBoxShape>(btVector3(3, 0.1f, 150)));
    btCollisionShape* groundBox = shapes.back().get();
    shapes.push_back(std::make_unique<btCapsuleShape>(0.2f, 1.0f));
    btCollisionShape* stickmanCapsule = shapes.back().get();
    shapes.push_back(std::make_unique<btCapsuleShape>(0.21f, 0.58f));
    btCollisionShape* towerCapsule = shapes.back().get();
    shapes.push_back(std::make_unique<btCapsuleShape>(0.23f, 0.54f));
    btCollisionShape* springCapsule = shapes.back().get();
    shapes.push_back(std::make_unique<btEmptyShape>());
    btCollisionShape* empty = shapes.back().get();

    Add(groundBox, 0, btVector3(0, -0.1f, 140), 0, kGroupGround, kGroupSlot);
    const int kinematic = btCollisionObject::CF_KINEMATIC_OBJECT;
    const int trigger = btCollisionObject::CF_NO_CONTACT_RESPONSE | kinematic;
    for (int i = 0; i < tower; ++i) {
      const btVector3 offset(0, static_cast<float>(i) + 0.5f, 0);
      if (!triggers) continue;
      Slot s{nullptr, nullptr, Add(towerCapsule, 0, offset, trigger, kGroupSlot, kGroupGround),
             Add(stickmanCapsule, 0, offset, trigger, kGroupStickman, 0), offset};
      slots.push_back(s);
    }
    for (int i = 0; i < ground; ++i) {
      const int ring = i / perRing, slot = i % perRing;
      const float radius = 0.7f + 0.5f * static_cast<float>(ring);
      const float angle = 6.2831853f * static_cast<float>(slot + 1) / static_cast<float>(perRing);
      const btVector3 offset(radius * std::cos(angle), 0, radius * std::sin(angle));
      Slot s{};
      s.offset = offset;
      if (!springs) {
        if (!triggers) continue;
        s.slotCapsule = Add(stickmanCapsule, 0, offset, trigger, kGroupStickman, 0);
        s.stickman = s.slotCapsule;
        slots.push_back(s);
        continue;
      }
      s.anchor = Add(empty, 0, offset, kinematic, 0, 0);
      s.spring = Add(springCapsule, 1, offset + btVector3(0, 0.5f, 0), 0, kGroupSpring, 0);
      s.spring->setAngularFactor(0);
      s.spring->setGravity(btVector3(0, 0, 0));
      s.spring->setFlags(s.spring->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      s.spring->setSleepingThresholds(0.05f, 0.05f);
      if (triggers) s.stickman = Add(stickmanCapsule, 0, offset + btVector3(0, 0.5f, 0), trigger, kGroupStickman, 0);
      btTransform frame;
      frame.setIdentity();
      auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*s.anchor, *s.spring, frame, frame);
      joint->setLimit(0, 1, -1);
      joint->setLimit(1, 0, 0);
      joint->setLimit(2, 1, -1);
      for (int axis = 3; axis < 6; ++axis) joint->setLimit(axis, 0, 0);
      for (int axis : {0, 2}) {
        joint->enableSpring(axis, true);
        joint->setStiffness(axis, 40, false);
        joint->setDamping(axis, 4, false);
        joint->setEquilibriumPoint(axis, 0);
      }
      world->addConstraint(joint.get(), true);
      joints.push_back(std::move(joint));
      slots.push_back(s);
    }
  }

  // The army runs on: anchors and tower slots move with it, stickmen follow their slots.
  void Step() {
    z += kSpeed * kStep;
    const float sway = 0.5f * std::sin(z * 0.3f);
    for (Slot& s : slots) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(s.offset + btVector3(sway, 0, z));
      if (s.anchor) {
        s.anchor->setWorldTransform(t);
        if (s.stickman) s.stickman->setWorldTransform(s.spring->getWorldTransform());
      } else {
        s.slotCapsule->setWorldTransform(t);
        s.stickman->setWorldTransform(t);
      }
    }
    world->stepSimulation(kStep, 0, kStep);
  }
};

void BareBulletArmy(benchmark::State& state) {
  BareArmy army(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                state.range(3) != 0, state.range(4) != 0, state.range(5) != 0);
  for (int i = 0; i < 50; ++i) army.Step();
  for (auto _ : state) army.Step();
  state.counters["step_us"] =
      benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["frame_us"] =
      benchmark::Counter(1e-6 * 6.0 / 5.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["objects"] = army.world->getNumCollisionObjects();
}

// Tower, ground, ground slots per ring; then
//   world     0 for Bullet's own world class, 1 for the engine's (the same world but for its
//             lookup of an island's joints, which in Bullet's is quadratic in the joints)
//   springs   1: the spring slots as Bullet bodies on joints; 0: none (the stickmen carried along)
//   triggers  1: the stickmen's and tower slots' trigger capsules; 0: none
// The rows without springs or triggers show what each costs: the floor a cheaper mechanism for
// it could reach.
BENCHMARK(BareBulletArmy)
    ->ArgNames({"tower", "ground", "per_ring", "world", "springs", "triggers"})
    ->Args({20, 100, 20, 0, 1, 1})
    ->Args({20, 100, 20, 1, 1, 1})
    ->Args({20, 100, 20, 1, 0, 1})
    ->Args({20, 100, 20, 1, 1, 0})
    ->Args({20, 400, 40, 0, 1, 1})
    ->Args({20, 400, 40, 1, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
