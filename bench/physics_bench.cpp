// Cost of one physics step of a scene shaped like a busy level, beside a bare Bullet world that
// steps the same bodies (cloned from ours: same shapes, poses, filters, constraints, solver
// settings) and moves its kinematic bodies the same way.
//
// The scene: 10 armies in a column running down the track, each a kinematic body with 30
// stickman capsule triggers that sway around it (300 triggers), passing through 50 obstacle
// boxes; 45 spring slots (5 on each of 9 armies) on configurable joints to kinematic anchors;
// 5 dead ragdolls off the track, thrown by a head impulse every 100 steps.
//
// Counters: engine_us and bullet_us per step, and their ratio (what our layer costs on top of
// Bullet: syncing transforms, writing poses back, trigger pairs and their dispatch).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/register_engine.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_rig.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kArmies = 10;
constexpr int kStickmenPerArmy = 30;
// One fewer than kArmies, so the last army in the column runs without spring slots: 9 armies with
// 5 slots each make 45 joints. Must not exceed kArmies.
constexpr int kSpringArmies = 9;
constexpr int kSlotsPerArmy = 5;
constexpr int kObstacles = 50;
constexpr int kRagdolls = 5;
// Drives the track motion in ArmyPosition and is also the time handed to both worlds' steps, so
// speeds and simulation stay in agreement.
constexpr float kStep = 0.02f;

// The track motion, shared by both worlds.
Vec3 ArmyPosition(int army, long step) {
  // The column runs at 2 units per second, 0.04 per step, and wraps after 110 units, about step
  // 2750. Army 0 goes from z = -5 to just short of 105, past the last obstacle at 103; each
  // following army trails by 12. The wrap is a jump back, not a sweep through the boxes.
  const float run = std::fmod(2.0f * kStep * static_cast<float>(step), 110.0f);
  return {0, 0, run - 5 - 12.0f * static_cast<float>(army)};
}
// Local offset of stickman i in rings of ten with radii 0.6, 1.2 and 1.8. For i = 23, ring 2 and
// slot 3 give radius 1.8 at 108 degrees. The radius sways by up to 0.05, with i as the phase so
// that neighbours do not move in step. It depends only on its arguments, which lets both worlds
// compute the same pose.
Vec3 StickmanOffset(int i, long step) {
  const int ring = i / 10, slot = i % 10;
  const float radius = 0.6f + 0.6f * static_cast<float>(ring);
  const float a = 2 * engine::kPi * static_cast<float>(slot) / 10;
  const float sway = 0.05f * std::sin(0.1f * static_cast<float>(step) + static_cast<float>(i));
  return {(radius + sway) * std::cos(a), 0.02f, (radius + sway) * std::sin(a)};
}
// Five slots 72 degrees apart on a circle of 3.5, well outside the outermost stickman ring.
Vec3 SlotOffset(int j) {
  const float a = 2 * engine::kPi * static_cast<float>(j) / kSlotsPerArmy;
  return {3.5f * std::cos(a), 0, 3.5f * std::sin(a)};
}

// Owns the engine; the raw pointers below lead to objects living in it and are valid only as long
// as it is.
struct Scene {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* world = nullptr;
  std::vector<SceneObject*> armies;
  std::vector<std::vector<SceneObject*>> stickmen;
  std::vector<engine::Rigidbody*> heads;
};

// Returns the new bone so that calls can be nested: the inner call makes the upper limb, which
// becomes the parent of the lower one.
SceneObject* Bone(engine::Scene& s, const char* name, SceneObject* parent, const Vec3& local) {
  SceneObject* b = s.CreateObject(name, parent);
  b->SetLocalPosition(local);
  return b;
}

// Builds everything at the poses of step 0. CloneWorld relies on that, and on the object names
// given here, to work out which clone is which.
Scene BuildScene() {
  Scene out;
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  out.engine = std::make_unique<engine::Engine>(o);
  engine::RegisterEngineTypes();
  engine::Scene& s = out.engine->NewEmptyScene("Bench");
  const auto& layers = out.engine->content.layers;

  SceneObject* ground = s.CreateObject("Ground");
  ground->SetPosition({0, -0.5f, 40});
  // One unit thick and centred at y = -0.5, so the top face lies at y = 0, where the obstacles
  // stand and the ragdolls are placed.
  ground->AddComponent<engine::BoxCollider>()->size = {60, 1, 200};
  ground->SetLayer(layers.IndexOf("Ground"));
  for (int i = 0; i < kObstacles; ++i) {
    SceneObject* ob = s.CreateObject("Obstacle" + std::to_string(i));
    ob->SetLayer(layers.IndexOf("Obstacle"));
    // Three lanes at x = -1.5, 0 and 1.5 in turn, one box every 2 units from z = 5 to z = 103, so
    // the armies keep entering and leaving trigger contacts as they run.
    ob->SetPosition({-1.5f + 1.5f * static_cast<float>(i % 3), 1, 5 + 2.0f * static_cast<float>(i)});
    ob->AddComponent<engine::BoxCollider>()->size = {1, 2, 0.5f};
  }
  for (int a = 0; a < kArmies; ++a) {
    SceneObject* army = s.CreateObject("Army" + std::to_string(a));
    army->SetPosition(ArmyPosition(a, 0));
    army->AddComponent<engine::Rigidbody>()->isKinematic = true;
    out.armies.push_back(army);
    SceneObject* men = s.CreateObject("Stickmen", army);
    men->SetLocalPosition({0, 0, 0});
    out.stickmen.emplace_back();
    for (int i = 0; i < kStickmenPerArmy; ++i) {
      // Appended rather than `"S" + std::to_string(a) + ...`, which GCC 12 at -O3 takes for an
      // overlapping copy (a false -Wrestrict) and which would stop a release build.
      std::string name = "S";
      name += std::to_string(a);
      name += '_';
      name += std::to_string(i);
      // The name is read back later: CloneWorld takes the number after the underscore as the
      // stickman index, so "S3_17" is stickman 17. Changing the format means changing the parsing
      // there.
      SceneObject* st = s.CreateObject(name, men);
      st->SetLayer(layers.IndexOf("PlayerStickman"));
      st->SetLocalPosition(StickmanOffset(i, 0));
      auto* c = st->AddComponent<engine::CapsuleCollider>();
      c->isTrigger = true;
      c->radius = 0.25f;
      c->height = 1;
      c->center = {0, 0.5f, 0};
      out.stickmen.back().push_back(st);
    }
    if (a >= kSpringArmies) continue;
    SceneObject* groundParent = s.CreateObject("Ground", army);
    groundParent->SetLocalPosition({0, 0, 0});
    for (int j = 0; j < kSlotsPerArmy; ++j) {
      // Each slot is a pair at the same starting place: a kinematic anchor that follows the army,
      // and a dynamic body tied to it by the joint.
      SceneObject* anchor = s.CreateObject("GP_" + std::to_string(j), groundParent);
      anchor->SetLocalPosition(SlotOffset(j));
      auto* arb = anchor->AddComponent<engine::Rigidbody>();
      arb->isKinematic = true;
      arb->useGravity = false;
      SceneObject* slot = s.CreateObject("GP_" + std::to_string(j) + "_SJ", groundParent);
      slot->SetLocalPosition(SlotOffset(j));
      slot->SetLayer(3);
      auto* joint = slot->AddComponent<engine::ConfigurableJoint>();
      joint->connectedBody = arb;
      joint->xDrive = joint->yDrive = joint->zDrive = engine::JointDrive{10, 1};
      joint->yMotion = engine::ConfigurableJointMotion::Locked;
      // No Rigidbody is added to the slot by hand; this counts on one being there once the joint
      // has been added.
      auto* rb = slot->GetComponent<engine::Rigidbody>();
      rb->freezeRotation = true;
      // With gravity off and the joint's y motion locked, the slot is left to swing behind its
      // anchor in the horizontal plane.
      rb->useGravity = false;
      auto* c = slot->AddComponent<engine::CapsuleCollider>();
      c->radius = 0.23f;
      c->center = {0, 0.5f, 0};
    }
  }
  for (int r = 0; r < kRagdolls; ++r) {
    SceneObject* root = s.CreateObject("Ragdoll" + std::to_string(r));
    // Placed from x = 10 to x = 18, 2 units apart, clear of the armies, whose slots reach only
    // about 3.7 units from the centre line.
    root->SetPosition({10 + 2.0f * static_cast<float>(r), 0, 0});
    SceneObject* hips = Bone(s, "Hips", root, {0, 0.55f, 0});
    SceneObject* spine = Bone(s, "Spine", hips, {0, 0.12f, 0});
    SceneObject* head = Bone(s, "Head", spine, {0, 0.2f, 0});
    Bone(s, "LowerArm.L", Bone(s, "UpperArm.L", spine, {-0.12f, 0.15f, 0}), {0, -0.17f, 0});
    Bone(s, "LowerArm.R", Bone(s, "UpperArm.R", spine, {0.12f, 0.15f, 0}), {0, -0.17f, 0});
    Bone(s, "LowerLeg.L", Bone(s, "UpperLeg.L", hips, {-0.07f, -0.03f, 0}), {0, -0.25f, 0});
    Bone(s, "LowerLeg.R", Bone(s, "UpperLeg.R", hips, {0.07f, -0.03f, 0}), {0, -0.25f, 0});
    // Kept so that MoveScene can throw the ragdoll by its head.
    out.heads.push_back(head->AddComponent<engine::Rigidbody>());
    auto* ragdoll = root->AddComponent<engine::ActiveRagdoll>();
    // The root bone and the whole bone tree have to be in place before Apply is called.
    ragdoll->rootBone = hips;
    ragdoll->Apply();
    ragdoll->SetLifeState(engine::RagdollLifeState::Dead);
    ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Active);
  }
  out.world = engine::PhysicsWorld::Of(&s);
  // Synced before returning, because CloneWorld reads the Bullet bodies and constraints directly,
  // ahead of the first step.
  out.world->Sync();
  return out;
}

// Engine side of one step's motion. It must stay the mirror of MoveBare, or the two timings no
// longer describe the same work.
void MoveScene(Scene& s, long step) {
  for (int a = 0; a < kArmies; ++a) {
    s.armies[static_cast<size_t>(a)]->SetPosition(ArmyPosition(a, step));
    for (int i = 0; i < kStickmenPerArmy; ++i)
      s.stickmen[static_cast<size_t>(a)][static_cast<size_t>(i)]->SetLocalPosition(StickmanOffset(i, step));
  }
  // The throw changes direction each time: step 100 pushes towards +z, step 200 towards -z, step
  // 300 towards +z again.
  if (step % 100 == 0) {
    const float dir = (step / 100) % 2 ? 1.0f : -1.0f;
    for (auto* h : s.heads) h->AddForce({0, 2, 8 * dir}, engine::ForceMode::Impulse);
  }
}

// --- the bare world ------------------------------------------------------------------------------

struct Bare {
  // Members are destroyed in reverse order, so the world goes before the solver, broadphase,
  // dispatcher and configuration it points to, and the constraints go before the bodies they join.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  // Kinematic clones and how they move: army a (stickman i, or -1 for the army itself).
  struct Mover {
    btRigidBody* body;
    int army, stickman;
    Vec3 offset;  // anchors: their fixed offset from the army
  };
  std::vector<Mover> movers;
  std::vector<btRigidBody*> heads;
  ~Bare() {
    // Constraints are taken out first, since they refer to the bodies; both must leave the world
    // while their owners still hold them.
    for (auto& c : constraints) world->removeConstraint(c.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
};

// Climbs from the object to its nearest ancestor named "Army" plus a number, itself included: an
// anchor under Army4 gives 4. Returns -1 outside the armies. Text other than digits right after
// "Army" would make stoi throw.
int ArmyIndexOf(const SceneObject* o) {
  for (const SceneObject* p = o; p; p = p->Parent())
    if (p->Name().rfind("Army", 0) == 0) return std::stoi(p->Name().substr(4));
  return -1;
}

// Has to run before the first MoveScene or step: velocities are not copied, and anchor offsets are
// measured against the armies' positions at step 0. The clones borrow the collision shapes of the
// engine's bodies, so the source world must outlive the result.
std::unique_ptr<Bare> CloneWorld(engine::PhysicsWorld& ours) {
  using namespace engine::physics_detail;
  auto bare = std::make_unique<Bare>();
  bare->config = std::make_unique<btDefaultCollisionConfiguration>();
  bare->dispatcher = std::make_unique<btCollisionDispatcher>(bare->config.get());
  bare->broadphase = std::make_unique<btDbvtBroadphase>();
  bare->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  bare->world = std::make_unique<btDiscreteDynamicsWorld>(bare->dispatcher.get(), bare->broadphase.get(),
                                                          bare->solver.get(), bare->config.get());
  bare->world->setGravity(ours.Dynamics().getGravity());
  bare->world->getSolverInfo() = ours.Dynamics().getSolverInfo();
  // Bullet then refreshes bounding boxes only for active objects instead of for every one in the
  // world.
  bare->world->setForceUpdateAllAabbs(false);

  // From each source body to its clone, so that the constraints copied further down can be
  // attached to the right pair.
  std::map<const btCollisionObject*, btRigidBody*> clones;
  btCollisionObjectArray& objects = ours.Dynamics().getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    // Counts on every collision object being a btRigidBody; upcast gives null for other kinds.
    btRigidBody* src = btRigidBody::upcast(objects[i]);
    const float invMass = src->getInvMass();
    // An inverse mass of 0 marks a static or kinematic body, which Bullet expects as mass 0; 0.5
    // turns back into mass 2. There is no motion state, so MoveBare writes poses straight onto the
    // body.
    btRigidBody::btRigidBodyConstructionInfo info(invMass > 0 ? 1 / invMass : 0, nullptr, src->getCollisionShape(),
                                                  src->getLocalInertia());
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(src->getWorldTransform());
    b->setInterpolationWorldTransform(src->getWorldTransform());
    // Set before the body is added, because addRigidBody looks at these flags to decide how to
    // treat it.
    b->setCollisionFlags(src->getCollisionFlags());
    b->setFlags(src->getFlags());
    b->setDamping(src->getLinearDamping(), src->getAngularDamping());
    b->setSleepingThresholds(src->getLinearSleepingThreshold(), src->getAngularSleepingThreshold());
    b->setAngularFactor(src->getAngularFactor());
    b->setFriction(src->getFriction());
    btBroadphaseProxy* proxy = src->getBroadphaseHandle();
    bare->world->addRigidBody(b.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    // After addRigidBody, which gives dynamic bodies the world's gravity and would overwrite a
    // body's own, such as the zero of the spring slots. The activation state follows for a like
    // reason: adding a static body puts it to sleep.
    b->setGravity(src->getGravity());
    b->forceActivationState(src->getActivationState());
    clones[src] = b.get();

    if (src->getUserIndex() == kKindCollider) {
      auto* rec = static_cast<ColliderRecord*>(src->getUserPointer());
      const SceneObject& o = rec->component->Object();
      // Among the colliders only the stickman capsules have names starting with "S"; ground and
      // obstacles stay where they are and need no mover.
      if (o.Name().rfind("S", 0) == 0)
        bare->movers.push_back({b.get(), ArmyIndexOf(&o), std::stoi(o.Name().substr(o.Name().find('_') + 1)), {}});
    } else if (src->getUserIndex() == kKindBody && src->isKinematicObject()) {
      auto* rec = static_cast<BodyRecord*>(src->getUserPointer());
      const SceneObject& o = rec->component->Object();
      const int army = ArmyIndexOf(&o);
      // The army's own body gets a zero offset, an anchor its slot offset. Stickman -1 tells
      // MoveBare to use this fixed offset instead of the swaying one.
      bare->movers.push_back({b.get(), army, -1, o.Position() - ArmyPosition(army, 0)});
    } else if (src->getUserIndex() == kKindRagdollPart &&
               static_cast<RagdollPart*>(src->getUserPointer())->index == 2) {
      // These receive in MoveBare the impulse that MoveScene gives to the scene's heads.
      bare->heads.push_back(b.get());
    }
    // Only ownership moves; the body stays at its address, so the pointers already stored in
    // clones, movers and heads remain valid.
    bare->bodies.push_back(std::move(b));
  }
  auto clone = [&](btRigidBody& body) -> btRigidBody& {
    // Bullet's shared fixed body stands for the world in one-sided constraints and is not in the
    // map, so it is passed through. For any other unknown body, at() throws.
    return &body == &btTypedConstraint::getFixedBody() ? body : *clones.at(&body);
  };
  for (int i = 0; i < ours.Dynamics().getNumConstraints(); ++i) {
    btTypedConstraint* c = ours.Dynamics().getConstraint(i);
    btRigidBody& a = clone(c->getRigidBodyA());
    btRigidBody& b = clone(c->getRigidBodyB());
    std::unique_ptr<btTypedConstraint> copy;
    switch (c->getConstraintType()) {
      case D6_SPRING_2_CONSTRAINT_TYPE: {
        auto* src = static_cast<btGeneric6DofSpring2Constraint*>(c);
        auto k = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, src->getFrameOffsetA(), src->getFrameOffsetB());
        *k->getTranslationalLimitMotor() = *src->getTranslationalLimitMotor();
        // The motors are copied whole, which carries limits, springs and drive settings along; the
        // hinge and cone-twist cases below carry over only frames and limits.
        for (int r = 0; r < 3; ++r) *k->getRotationalLimitMotor(r) = *src->getRotationalLimitMotor(r);
        copy = std::move(k);
        break;
      }
      case HINGE_CONSTRAINT_TYPE: {
        auto* src = static_cast<btHingeConstraint*>(c);
        auto h = std::make_unique<btHingeConstraint>(a, b, src->getAFrame(), src->getBFrame());
        h->setLimit(src->getLowerLimit(), src->getUpperLimit());
        copy = std::move(h);
        break;
      }
      case CONETWIST_CONSTRAINT_TYPE: {
        auto* src = static_cast<btConeTwistConstraint*>(c);
        auto t = std::make_unique<btConeTwistConstraint>(a, b, src->getAFrame(), src->getBFrame());
        t->setLimit(src->getSwingSpan1(), src->getSwingSpan2(), src->getTwistSpan());
        copy = std::move(t);
        break;
      }
      default:
        // Continues the outer loop, so a constraint of another type is left out and the empty copy
        // never reaches addConstraint.
        continue;
    }
    // The true turns off collisions between the two joined bodies, whatever the source constraint
    // had.
    bare->world->addConstraint(copy.get(), true);
    bare->constraints.push_back(std::move(copy));
  }
  return bare;
}

void MoveBare(Bare& bare, long step) {
  for (auto& m : bare.movers) {
    const Vec3 army = ArmyPosition(m.army, step);
    // Half a unit up is the capsule's centre, which BuildScene sets on the collider, since a
    // Bullet body is placed by its centre. At step 100 stickman 0 of army 0 lands near (0.57,
    // 0.52, -1).
    const Vec3 p = m.stickman >= 0 ? army + StickmanOffset(m.stickman, step) + Vec3(0, 0.5f, 0) : army + m.offset;
    // Starts from the current transform so that the rotation is kept and only the origin changes.
    btTransform t = m.body->getWorldTransform();
    t.setOrigin(btVector3(p.x, p.y, p.z));
    m.body->setWorldTransform(t);
    // With both transforms equal, Bullet derives no velocity from the move: the body is placed at
    // its new pose rather than driven there.
    m.body->setInterpolationWorldTransform(t);
  }
  if (step % 100 == 0) {
    const float dir = (step / 100) % 2 ? 1.0f : -1.0f;
    for (auto* h : bare.heads) {
      h->applyCentralImpulse(btVector3(0, 2, 8 * dir));
      // An impulse alone does not wake a sleeping body, and a ragdoll may have come to rest in the
      // 100 steps since the last throw.
      h->activate(true);
    }
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  // Declared before the bare world and so destroyed after it, which the borrowed collision shapes
  // need.
  Scene scene = BuildScene();
  std::unique_ptr<Bare> bare = CloneWorld(*scene.world);
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bulletSeconds = 0;
  // Step 0 is the pose the scene was built in; starting at 1 also puts the first throw at step 100
  // instead of at once.
  long step = 1;
  for (auto _ : state) {
    // Each side's time includes moving its own bodies as well as stepping. The benchmark's own
    // time per iteration covers both worlds together, so the comparison has to come from the
    // counters.
    auto t0 = Clock::now();
    MoveScene(scene, step);
    scene.world->Step(kStep);
    auto t1 = Clock::now();
    MoveBare(*bare, step);
    // Zero substeps makes Bullet take exactly one step of the given length, without its internal
    // accumulator and interpolation.
    bare->world->stepSimulation(kStep, 0, kStep);
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++step;
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engineSeconds / steps * 1e6;
  state.counters["bullet_us"] = bulletSeconds / steps * 1e6;
  state.counters["ratio"] = bulletSeconds > 0 ? engineSeconds / bulletSeconds : 0;
  // This and the counters below are read once after the loop, so the trigger pairs are those
  // touching at the last step, not an average.
  state.counters["objects"] = scene.world->CollisionObjectCount();
  state.counters["constraints"] = scene.world->ConstraintCount();  // Bullet's own
  state.counters["spring_points"] = scene.world->SpringPointCount();
  state.counters["trigger_pairs"] = static_cast<double>(scene.world->TouchingTriggerPairs());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
