#pragma once
// Capsule against box, for solid contacts (a knocked-out stickman's limbs on the ground and the
// obstacles). Bullet's general convex test finds one point per step and lets the manifold gather
// the rest over later steps, so a limb lying on a face rocks on one point first and every step
// pays for GJK (and EPA when it sinks in). This one works on the exact shapes, a segment with a
// radius against the box's true extents, and gives a limb lying on a face both its points at once.
//
// Triggers keep Bullet's own algorithm: their entry and exit are read from the manifold's points,
// and a trigger must report exactly as it always has.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine::physics_detail {

class CapsuleBoxCollisionAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  // isSwapped: the box is body0. The manifold, when this makes its own, always has the capsule
  // as body0, the order its points are written in.
  CapsuleBoxCollisionAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                               const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                               bool isSwapped);
  ~CapsuleBoxCollisionAlgorithm() override;
  CapsuleBoxCollisionAlgorithm(const CapsuleBoxCollisionAlgorithm&) = delete;
  CapsuleBoxCollisionAlgorithm& operator=(const CapsuleBoxCollisionAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
  void getAllContactManifolds(btManifoldArray& manifoldArray) override;

 private:
  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
  bool swapped_;
};

// Makes the algorithm above for a solid pair, and hands a pair with a trigger on either side to
// the create func the dispatcher had for it before.
class CapsuleBoxCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0Wrap,
                                                 const btCollisionObjectWrapper* body1Wrap) override;
  btCollisionAlgorithmCreateFunc* fallback = nullptr;
};

// The create funcs of both orders, put into a dispatcher's table of contact algorithms (compound
// shapes find their children's algorithms in the same table). Must outlive the dispatcher.
class CapsuleBoxCollision {
 public:
  void Install(btCollisionDispatcher& dispatcher);

 private:
  CapsuleBoxCreateFunc capsuleFirst_, boxFirst_;
};

}  // namespace engine::physics_detail
