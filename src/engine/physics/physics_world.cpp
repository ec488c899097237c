/*
 * Owns one scene's Bullet world: sets it up, keeps the records that tie components to Bullet
 * objects, advances time and answers ray queries. Components register to get a record; Step and
 * Sync bring Bullet in line with the scene before anything is simulated or asked. Step then drives
 * the ragdolls, runs the solver, writes the poses back and hands trigger events to the components'
 * hooks. The helpers at the top decide which pairs and ray hits count, reading layers, kinds and
 * record pointers from the user indices and user pointers of Bullet's objects and shapes.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/frame_stages.h"
#include "engine/physics/active_ragdoll.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/layer_broadphase.h"
#include "engine/physics/ragdoll_rig.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec3;

namespace {

using namespace physics_detail;

// Which pairs of objects Bullet looks at. Beyond the layer matrix: objects of one body never
// meet; a pair needs either a contact response (something simulated meets something solid) or a
// trigger report (a trigger, colliders on both sides, a rigid body on at least one). This keeps
// two static colliders, or kinematic solids, from ever costing a narrow-phase test.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must accept each other: one layer's mask alone cannot let a pair through.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // User index 3 names the body an object belongs to. Zero means no body, so two objects that
    // both carry zero are not taken for parts of the same one.
    const int ka = a->getUserIndex3(), kb = b->getUserIndex3();
    if (ka != 0 && ka == kb) return false;
    const int fa = a->getUserIndex2(), fb = b->getUserIndex2();
    // A trigger on either side rules out a response, so a dynamic body over a trigger passes only
    // through the report test. A trigger and a collider that both lack a body fail both tests:
    // nothing is dynamic, and kFlagHasBody is on neither side.
    const bool response = ((fa | fb) & kFlagDynamic) && !((fa | fb) & kFlagTrigger);
    const bool report = ((fa | fb) & kFlagTrigger) && (fa & fb & kFlagCollider) && ((fa | fb) & kFlagHasBody);
    return response || report;
  }
};

// The children of one compound meet other shapes by their own layers. Shapes carry their layer's
// group and mask in their user indices; shapes that are not ours keep -1 (everything).
bool ChildLayersMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
  // An index of -1 turns into 32 set bits here, so a shape that keeps it passes against any shape
  // with a nonzero group and mask.
  const uint32_t g0 = static_cast<uint32_t>(s0->getUserIndex()), m0 = static_cast<uint32_t>(s0->getUserIndex2());
  const uint32_t g1 = static_cast<uint32_t>(s1->getUserIndex()), m1 = static_cast<uint32_t>(s1->getUserIndex2());
  return (g0 & m1) && (g1 & m0);
}

// The collider behind a ray hit on an object (its compound child for a body).
ColliderRecord* HitCollider(const btCollisionObject* o, int childIndex) {
  // A collider object carries its record itself, while a body's records sit on the child shapes of
  // its compound. Any other kind of object yields nullptr.
  if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != kKindBody || !o->getCollisionShape()->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
  // The index is -1 when Bullet gave no shape information, and such a hit on a body has no
  // collider to name.
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderRecord*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Rays meet colliders by the ray's layer mask alone (the collision matrix does not apply),
// triggers included; ragdoll parts are not colliders and are passed through.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  RayCollector(uint32_t mask, bool all) : mask_(mask), all_(all) {}
  // A coarse test on the whole object's group. The children of a compound may be on other layers,
  // so addSingleResult checks the mask again for the child that was struck.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_) &&
           (o->getUserIndex() == kKindCollider || o->getUserIndex() == kKindBody);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For compound shapes Bullet reports the child's index in m_triangleIndex.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = HitCollider(r.m_collisionObject, child);
    // Returning the unchanged fraction drops this hit without shortening the ray, so colliders
    // behind it are still found.
    if (!c || !c->component || !(GroupBits(*c) & mask_)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, r.m_hitFraction, n});
    // When collecting everything the fraction stays at its initial 1, which keeps Bullet from
    // discarding hits farther away than one already stored.
    if (!all_) m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return all_ ? m_closestHitFraction : r.m_hitFraction;
  }
  static uint32_t GroupBits(const ColliderRecord& c) { return static_cast<uint32_t>(c.shape->getUserIndex()); }

  struct Hit {
    ColliderRecord* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;

 private:
  uint32_t mask_;
  bool all_;
};

}  // namespace

// A step length that is zero, negative or not a number falls back to 0.02.
PhysicsWorld::PhysicsWorld(Scene& scene, const LayerTable& layers, float fixedStep)
    : scene_(scene), layers_(layers), fixedStep_(fixedStep > 0 ? fixedStep : 0.02f) {
  // Layer i owns bit i, as in GroupOf: a name on layer 3 sets the value 8.
  for (int i = 0; i < 32; ++i)
    if (!layers_.names[i].empty()) namedGroups_ |= 1u << i;
  // Both hooks are Bullet globals shared by all worlds in the process. Every world installs the
  // same stateless function, so the order in which worlds are made does not matter.
  gCompoundChildShapePairCallback = ChildLayersMeet;
  gCompoundCompoundChildShapePairCallback = ChildLayersMeet;
  // Each part keeps raw pointers to those made before it. The members are declared in an order
  // that destroys the dynamics world first and the configuration last.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  capsuleBox_.Install(*dispatcher_);
  filter_ = std::make_unique<PairFilter>();
  broadphase_ = std::make_unique<LayerBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setGravity(btVector3(0, -9.81f, 0));
  // Fixed solver settings: the same scene and input give the same run.
  btContactSolverInfo& info = dynamics_->getSolverInfo();
  info.m_numIterations = 10;
  // Assigned rather than added to the existing bits, so no other mode, such as Bullet's randomized
  // constraint order, can be on.
  info.m_solverMode = SOLVER_SIMD | SOLVER_USE_WARMSTARTING;
  // Penetration is corrected by separate push velocities, so pulling overlapping bodies apart does
  // not add to their real velocity.
  info.m_splitImpulse = 1;
  // Static objects are asleep; the sync refreshes their bounds when it moves them.
  dynamics_->setForceUpdateAllAabbs(false);
}

// Takes things out of Bullet before freeing them: rigs first, then constraints ahead of the bodies
// they join, and colliders ahead of the bodies that may own them. Components can outlive the
// world, so their record_ is cleared; otherwise their destructors would reach into freed records.
PhysicsWorld::~PhysicsWorld() {
  for (auto& r : ragdolls_) {
    if (r->component) r->component->record_ = nullptr;
    r->rig.reset();
  }
  for (auto& j : joints_) {
    RemoveConstraint(*j);
    if (j->component) j->component->record_ = nullptr;
  }
  for (auto& c : colliders_) {
    DetachCollider(*c);
    if (c->component) c->component->record_ = nullptr;
  }
  for (auto& b : bodies_) {
    RemoveBody(*b);
    if (b->component) b->component->record_ = nullptr;
  }
  ragdolls_.clear();
  joints_.clear();
  colliders_.clear();
  bodies_.clear();
}

PhysicsWorld* PhysicsWorld::Of(const Scene* scene) {
  return scene ? dynamic_cast<PhysicsWorld*>(scene->Physics()) : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Component& c) { return Of(c.Object().GetScene()); }

Vec3 PhysicsWorld::Gravity() const { return ToVec3(dynamics_->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  dynamics_->setGravity(ToBt(g));
  // Bullet passes a new world gravity only to bodies that are awake, so this loop also gives it to
  // the sleeping ones. It leaves out kinematic bodies and those with gravity off.
  for (auto& b : bodies_)
    if (b->body && !b->kinematic && b->gravity) b->body->setGravity(ToBt(g));
}

// --- registration --------------------------------------------------------------------------------

template <class Record, class C>
Record& PhysicsWorld::AddRecord(std::vector<std::unique_ptr<Record>>& records, C& c) {
  // The record lives on the heap behind a unique_ptr, so the raw pointers to it stay good when the
  // vector grows and moves its elements.
  auto r = std::make_unique<Record>();
  r->component = &c;
  r->serial = NextSerial();
  r->dropDue = &dropDue_;
  c.record_ = r.get();
  records.push_back(std::move(r));
  return *records.back();
}

template <class C>
void PhysicsWorld::ForgetRecord(C& c) {
  c.record_->Forget();
  c.record_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody& rb) {
  AddRecord(bodies_, rb);
  BodiesChanged();
}

// Starts the record at the collider's present count. DispatchTriggers compares the two, so they
// must agree before the collider's events can be delivered.
void PhysicsWorld::Register(Collider& c) { AddRecord(colliders_, c).offCount = c.offCount_; }
void PhysicsWorld::Register(ConfigurableJoint& j) { AddRecord(joints_, j); }
void PhysicsWorld::Register(ActiveRagdoll& a) { AddRecord(ragdolls_, a); }

void PhysicsWorld::Unregister(Rigidbody& rb) {
  ForgetRecord(rb);
  BodiesChanged();
}

void PhysicsWorld::Unregister(Collider& c) { ForgetRecord(c); }
void PhysicsWorld::Unregister(ConfigurableJoint& j) { ForgetRecord(j); }
void PhysicsWorld::Unregister(ActiveRagdoll& a) { ForgetRecord(a); }

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  {
    StageScope sync(FrameStage::TransformSync);
    // Tells the sync that it runs for a step; Sync() clears the flag for queries.
    syncingForStep_ = true;
    SyncAll();
    syncingForStep_ = false;
  }
  {
    StageScope physics(FrameStage::PhysicsStep);
    LimitJointDrives();
    for (auto& r : ragdolls_) {
      RagdollRig* rig = r->rig.get();
      if (!r->component || !rig || !rig->Simulated()) continue;
      // A kinematic rig is placed on the bones, a living dynamic one is steered towards them by
      // velocity, and a dead one gets neither and simply falls.
      if (!rig->Dynamic())
        rig->FollowBones();
      else if (r->component->lifeState == RagdollLifeState::Alive)
        rig->DriveTowardsBones(dt);
    }
    // With zero as the substep limit Bullet takes exactly one step of dt: 0.02 in means 0.02
    // simulated, with no remainder carried over and no interpolated poses.
    dynamics_->stepSimulation(dt, 0, dt);
    StepSpringPoints(dt);
  }
  {
    StageScope sync(FrameStage::TransformSync);
    WriteBack();
    for (auto& r : ragdolls_) {
      RagdollRig* rig = r->rig.get();
      if (!r->component || !rig || !rig->Dynamic() || r->component->lifeState != RagdollLifeState::Dead) continue;
      // Settle comes first because it may let the body fall asleep. The bones are skipped only if
      // they were already written while it slept, so the final resting pose is still written once.
      rig->Settle(dt);
      if (rig->BonesCurrent()) continue;
      rig->WriteBones();
      r->component->bonesMoved_ = true;
    }
  }
  StageScope dispatch(FrameStage::TriggerDispatch);
  // Runs after the poses are written, so handlers see transforms from the same step as the
  // contacts.
  DispatchTriggers(triggers_.Update(*dispatcher_));
}

void PhysicsWorld::Sync() {
  StageScope sync(FrameStage::TransformSync);
  syncingForStep_ = false;
  SyncAll();
}

void PhysicsWorld::DispatchTriggers(const std::vector<TriggerEvent>& events) {
  if (events.empty()) return;
  // Handlers may destroy, switch off or move anything, or even replace the scene: every event
  // is checked again before it is delivered, and the loop stops if the world goes away.
  const std::weak_ptr<int> alive = alive_;
  // The count catches a collider that was switched off and on again during this loop: with 2 on
  // the record and 3 on the component the event is dropped, although the collider is enabled.
  auto valid = [](const ColliderRecord* r) {
    return r->component && r->component->IsActiveAndEnabled() && r->component->offCount_ == r->offCount;
  };
  std::vector<Ref<Component>> receivers;
  auto deliver = [&](Collider& self, Collider& other, bool enter) {
    SceneObject* objects[2] = {&self.Object(), nullptr};
    // The body's object is added only when it differs from the collider's own, so no component is
    // told twice.
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && &rb->Object() != objects[0]) objects[1] = &rb->Object();
    Ref<Collider> otherRef(&other);
    for (SceneObject* o : objects) {
      if (!o) continue;
      receivers.clear();
      // Works from a copied list of references, because a handler may add or remove components
      // while it is being walked. Each reference is looked up again just before its call.
      for (auto& c : o->Components()) receivers.emplace_back(c.get());
      for (auto& ref : receivers) {
        Component* c = ref.Get();
        Collider* oc = otherRef.Get();
        if (!c || !oc || !c->IsActiveAndEnabled()) continue;
        StageScope hook(FrameStage::Hooks);
        if (enter)
          c->OnTriggerEnter(*oc);
        else
          c->OnTriggerExit(*oc);
        // After this nothing of the world may be touched; false makes the caller return at once.
        if (alive.expired()) return false;
      }
    }
    return true;
  };
  for (const TriggerEvent& e : events) {
    if (!valid(e.a) || !valid(e.b)) continue;
    Collider& a = *e.a->component;
    Collider& b = *e.b->component;
    // Once an event has begun it reaches both sides, even if the first side's handler switches
    // something off; later events of that collider are dropped by the check above.
    if (!deliver(a, b, e.enter) || !deliver(b, a, e.enter)) return;
  }
}

// --- queries -------------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected along with zero lengths and negative
  // distances.
  if (!(len > 1e-12f) || !(maxDistance > 0)) return out;
  Sync();
  // The cap keeps the end point finite when the caller passes an infinite distance.
  const float reach = std::min(maxDistance, 1e6f);
  const Vec3 dir = direction / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCollector cb(layerMask, true);
  static_cast<DynamicsWorld&>(*dynamics_).RefreshSkippedForRay(layerMask);
  dynamics_->rayTest(from, to, cb);
  for (auto& h : cb.hits) {
    RaycastHit hit;
    hit.collider = h.collider->component;
    hit.rigidbody = h.collider->owner ? h.collider->owner->component : nullptr;
    // The fraction runs along the capped ray, not the requested distance: 0.25 of a reach of 40 is
    // 10.
    hit.distance = h.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToVec3(h.normal));
    out.push_back(hit);
  }
  // Nearest first; equal distances by collider serial, never by address.
  std::vector<size_t> order(out.size());
  // Sorts indices rather than hits, since the serials needed for ties are in cb.hits. Every stored
  // hit adds one entry to out, so index i means the same hit in both.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    if (out[x].distance != out[y].distance) return out[x].distance < out[y].distance;
    return cb.hits[x].collider->serial < cb.hits[y].collider->serial;
  });
  std::vector<RaycastHit> sorted;
  sorted.reserve(out.size());
  for (size_t i : order) sorted.push_back(out[i]);
  return sorted;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) {
  // Takes the front of the full sorted list, so ties are settled as in RaycastAll. On a miss, hit
  // is left as the caller passed it.
  std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

}  // namespace engine
