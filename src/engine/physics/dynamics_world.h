#pragma once
// The Bullet world the physics module steps: btDiscreteDynamicsWorld with its constraint pass made
// linear in the number of islands, and without bounds updates for bodies that can never pair
// (private to the physics module).
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::physics_detail {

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

  // As Bullet's, but skips group-0 proxies (collider-less bodies); see the .cpp.
  void updateAabbs() override;

 protected:
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 private:
  struct IslandSolver;
  std::unique_ptr<IslandSolver> islands_;  // kept across steps, as Bullet keeps its own, for its buffers
};

}  // namespace engine::physics_detail
