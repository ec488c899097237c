#include "engine/physics/dynamics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <vector>

#include "engine/physics/physics_records.h"

namespace engine::physics_detail {

namespace {

// As Bullet decides it: a joint belongs to the island of its first simulated body.
int IslandOf(const btTypedConstraint* c) {
  const int a = c->getRigidBodyA().getIslandTag();
  return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct SortOnIsland {
  bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const { return IslandOf(l) < IslandOf(r); }
};

}  // namespace

// Bullet's InplaceSolverIslandCallback, batching islands into solver groups exactly as it does;
// only the lookup of an island's joints differs.
struct DynamicsWorld::IslandSolver final : btSimulationIslandManager::IslandCallback {
  btContactSolverInfo* info = nullptr;
  btConstraintSolver* solver = nullptr;
  btIDebugDraw* drawer = nullptr;
  btDispatcher* dispatcher = nullptr;
  btTypedConstraint** sorted = nullptr;
  int numConstraints = 0;
  std::vector<int> ids;  // the sorted joints' island ids
  bool idsReady = false;
  btAlignedObjectArray<btCollisionObject*> bodies;
  btAlignedObjectArray<btPersistentManifold*> manifolds;
  btAlignedObjectArray<btTypedConstraint*> constraints;

  void processIsland(btCollisionObject** islandBodies, int numBodies, btPersistentManifold** islandManifolds,
                     int numManifolds, int islandId) override {
    if (islandId < 0) {  // islands not split: everything in one group
      solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, sorted, numConstraints, *info, drawer,
                         dispatcher);
      return;
    }
    // Island tags are final once the islands are built, which is before the first call here.
    if (!idsReady) {
      ids.resize(static_cast<size_t>(numConstraints));
      for (int i = 0; i < numConstraints; ++i) ids[static_cast<size_t>(i)] = IslandOf(sorted[i]);
      idsReady = true;
    }
    const auto range = std::equal_range(ids.begin(), ids.end(), islandId);
    const int first = static_cast<int>(range.first - ids.begin());
    const int count = static_cast<int>(range.second - range.first);
    btTypedConstraint** start = count > 0 ? sorted + first : nullptr;
    if (info->m_minimumSolverBatchSize <= 1) {
      solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, start, count, *info, drawer,
                         dispatcher);
      return;
    }
    for (int i = 0; i < numBodies; ++i) bodies.push_back(islandBodies[i]);
    for (int i = 0; i < numManifolds; ++i) manifolds.push_back(islandManifolds[i]);
    for (int i = 0; i < count; ++i) constraints.push_back(start[i]);
    if (constraints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
  }

  void Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(), manifolds.size() ? &manifolds[0] : nullptr,
                       manifolds.size(), constraints.size() ? &constraints[0] : nullptr, constraints.size(), *info,
                       drawer, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
  }
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), islands_(std::make_unique<IslandSolver>()) {}

DynamicsWorld::~DynamicsWorld() = default;

namespace {
// A proxy whose mask takes no group present in the world can never pass the pair filter.
bool MeetsNothing(const btBroadphaseProxy* p, uint32_t presentGroups) {
  return p &&
         (p->m_collisionFilterGroup == 0 || (static_cast<uint32_t>(p->m_collisionFilterMask) & presentGroups) == 0);
}
}  // namespace

void DynamicsWorld::updateAabbs() {
  BT_PROFILE("updateAabbs");
  // Bullet would work out the bounds of every active object each step, also of those no filter
  // will ever accept: a body without colliders (group 0: an army's kinematic slot anchors) or one
  // whose layer ignores every layer in the world (the spring slots' capsules). Those are
  // hundreds, moving with their army; left alone, their bounds stay where they were. Whether a
  // proxy meets nothing is decided again every step, against every group present, so one that
  // could meet a newcomer is brought up to date before the pair search.
  uint32_t present = 0;
  for (int i = 0; i < m_collisionObjects.size(); ++i)
    if (const btBroadphaseProxy* p = m_collisionObjects[i]->getBroadphaseHandle())
      present |= static_cast<uint32_t>(p->m_collisionFilterGroup);
  // A group new to the world: a proxy left behind may have gone to sleep since, its bounds still
  // where it was; any that can meet the newcomers is put right whatever its state.
  const uint32_t arrived = present & ~lastPresent_;
  lastPresent_ = present;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    const bool stale = o->getUserIndex2() & kFlagStaleBounds;
    if (stale && arrived && (static_cast<uint32_t>(p->m_collisionFilterMask) & arrived)) {
      Refresh(o);
      continue;
    }
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    if (MeetsNothing(p, present)) {
      o->setUserIndex2(o->getUserIndex2() | kFlagStaleBounds);
      skippedGroups_ |= static_cast<uint32_t>(p->m_collisionFilterGroup);
      continue;
    }
    if (stale)
      Refresh(o);
    else
      updateSingleAabb(o);
  }
}

void DynamicsWorld::Refresh(btCollisionObject* o) {
  o->setUserIndex2(o->getUserIndex2() & ~kFlagStaleBounds);
  updateSingleAabb(o);
}

void DynamicsWorld::RefreshSkippedForRay(uint32_t layerMask) {
  // Rays go by the ray's mask, not the pair filter: a proxy left behind can still be hit.
  if (!(skippedGroups_ & layerMask)) return;
  uint32_t stillSkipped = 0;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!(o->getUserIndex2() & kFlagStaleBounds)) continue;
    const uint32_t group = static_cast<uint32_t>(o->getBroadphaseHandle()->m_collisionFilterGroup);
    if (group & layerMask)
      Refresh(o);
    else
      stillSkipped |= group;
  }
  skippedGroups_ = stillSkipped;
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // Bullet works out every kinematic object's velocity from its last move, for the contacts and
  // joints it pushes. A trigger that follows its body (every stickman of an army) has neither:
  // no contact response and no joint, and the sync places it with its previous pose equal to
  // its new one, so there is nothing for it to keep either. Nor has the stand-in of a spring
  // point, which meets nothing and whose velocity is the point's own.
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    const bool unseen = (body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ||
                        (body->getUserIndex2() & kFlagSpringPoint);
    if (unseen && body->getNumConstraintRefs() == 0) continue;
    if (body->getUserIndex() == kKindBody)
      SaveStandingKinematicState(*body, *static_cast<BodyRecord*>(body->getUserPointer()), timeStep);
    else
      body->saveKinematicState(timeStep);
  }
}

void DynamicsWorld::SaveStandingKinematicState(btRigidBody& body, BodyRecord& record, btScalar timeStep) {
  // A kinematic body the sync placed where it stands (both of its poses alike: an army's every
  // slot anchor, carried along with the army) gets from Bullet a velocity that depends on its
  // rotation alone: the turn from its basis to itself, which comes out as none, but only after a
  // matrix inverse, a square root, a normalisation and an arc cosine. That spin is kept for the
  // basis and worked out again only when the basis or the step changes, so it stays Bullet's to
  // the bit; the rest is Bullet's saveKinematicState as it stands.
  const btTransform& now = body.getWorldTransform();
  const btTransform& before = body.getInterpolationWorldTransform();
  if (timeStep == btScalar(0) || body.getMotionState() || !(now.getOrigin() == before.getOrigin()) ||
      !(now.getBasis() == before.getBasis())) {
    body.saveKinematicState(timeStep);
    return;
  }
  KinematicSpin& spin = record.standingSpin;
  if (!spin.known || spin.step != timeStep || !(spin.basis == now.getBasis())) {
    btVector3 linear;
    btTransformUtil::calculateVelocity(before, now, timeStep, linear, spin.angular);
    spin.basis = now.getBasis();
    spin.step = timeStep;
    spin.known = true;
  }
  const btVector3 linear = (now.getOrigin() - before.getOrigin()) / timeStep;
  body.setLinearVelocity(linear);
  body.setAngularVelocity(spin.angular);
  body.setInterpolationLinearVelocity(linear);
  body.setInterpolationAngularVelocity(spin.angular);
  body.setInterpolationWorldTransform(now);
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  BT_PROFILE("solveConstraints");
  // The same sort as Bullet's, so the joints reach the solver in the same order.
  m_sortedConstraints.resize(m_constraints.size());
  for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
  m_sortedConstraints.quickSort(SortOnIsland());

  IslandSolver& cb = *islands_;
  cb.info = &solverInfo;
  cb.solver = m_constraintSolver;
  cb.drawer = getDebugDrawer();
  cb.dispatcher = getDispatcher();
  cb.sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
  cb.numConstraints = m_sortedConstraints.size();
  cb.idsReady = false;
  cb.bodies.resize(0);
  cb.manifolds.resize(0);
  cb.constraints.resize(0);
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  m_islandManager->buildAndProcessIslands(getDispatcher(), this, &cb);
  cb.Flush();
  m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

}  // namespace engine::physics_detail
