#pragma once
// The Bullet world the physics module steps: btDiscreteDynamicsWorld with its constraint pass made
// linear in the number of islands, and without bounds updates for bodies that can never pair
// (private to the physics module).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

namespace engine::physics_detail {

struct BodyRecord;

// Bullet's own island callback finds each island's joints by scanning every joint of the world,
// once per island. Each ground slot of an army is an island of its own (a spring on a kinematic
// anchor), so that scan grew with slots × joints and was a tenth of a big army's frame. This
// world hands the solver exactly the same batches in the same order, found by a binary search
// over the sorted joints instead.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
  ~DynamicsWorld() override;

  // As Bullet's, but skips the proxies that can pair with nothing in the world; see the .cpp.
  void updateAabbs() override;
  // Brings the bounds of those skipped proxies that a ray with `layerMask` may hit up to date.
  void RefreshSkippedForRay(uint32_t layerMask);
  // The groups of every proxy in the world at the last bounds update.
  uint32_t PresentGroups() const { return lastPresent_; }

 protected:
  void solveConstraints(btContactSolverInfo& solverInfo) override;
  // As Bullet's, but without the velocities of kinematic triggers, which nothing reads.
  void saveKinematicState(btScalar timeStep) override;

 private:
  void Refresh(btCollisionObject* o);  // bounds brought up to date, no longer left behind
  static void SaveStandingKinematicState(btRigidBody& body, BodyRecord& record, btScalar timeStep);
  struct IslandSolver;
  std::unique_ptr<IslandSolver> islands_;  // kept across steps, as Bullet keeps its own, for its buffers
  uint32_t skippedGroups_ = 0;             // groups of proxies whose bounds were left stale
  uint32_t lastPresent_ = 0;               // the groups in the world at the last bounds update
};

}  // namespace engine::physics_detail
