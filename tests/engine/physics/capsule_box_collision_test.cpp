// Capsules against boxes: the exact contacts a solid pair gets from its first step, in either
// order of the pair; triggers keep Bullet's own test; and a limb dropped on a long ground lies
// still on it.
#include "engine/physics/capsule_box_collision.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "engine/physics/capsule_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics_detail::CapsuleBoxCollision;
using engine::physics_detail::CapsuleBoxCollisionAlgorithm;

// One contact as the box sees it: the point on its surface, the normal out of it towards the
// capsule, and the depth (negative when they overlap).
struct Contact {
  btVector3 onBox;
  btVector3 normal;
  btScalar depth;
};

bool Before(const Contact& x, const Contact& y) {
  return std::make_tuple(x.onBox.x(), x.onBox.y(), x.onBox.z()) <
         std::make_tuple(y.onBox.x(), y.onBox.y(), y.onBox.z());
}

// A bare collision world with the capsule-box algorithm in its dispatcher.
class BareWorld {
 public:
  BareWorld() { capsuleBox_.Install(dispatcher_); }
  ~BareWorld() {
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
  }

  // Objects meet in the order they were added: the first is the pair's body0.
  void Add(btCollisionObject& o) { world_.addCollisionObject(&o); }
  void Detect() { world_.performDiscreteCollisionDetection(); }

  // Every point of the pair's manifolds, in the box's terms and in world space.
  std::vector<Contact> Contacts(const btCollisionObject& box) {
    std::vector<Contact> out;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      const bool boxIsB = m->getBody1() == &box;
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        out.push_back({boxIsB ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA(),
                       boxIsB ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB, pt.getDistance()});
      }
    }
    std::sort(out.begin(), out.end(), Before);
    return out;
  }
  btCollisionDispatcher& Dispatcher() { return dispatcher_; }
  btCollisionAlgorithm* PairAlgorithm() {
    btBroadphasePairArray& pairs = world_.getPairCache()->getOverlappingPairArray();
    return pairs.size() == 1 ? pairs[0].m_algorithm : nullptr;
  }

 private:
  CapsuleBoxCollision capsuleBox_;  // in the dispatcher's table: outlives it
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
};

std::unique_ptr<btCapsuleShape> MakeCapsule(int upAxis, btScalar radius, btScalar halfHeight) {
  if (upAxis == 0) return std::make_unique<btCapsuleShapeX>(radius, 2 * halfHeight);
  if (upAxis == 2) return std::make_unique<btCapsuleShapeZ>(radius, 2 * halfHeight);
  return std::make_unique<btCapsuleShape>(radius, 2 * halfHeight);
}

// A box one unit a side; everything below is in its frame. Radius 0.1 throughout.
struct Case {
  const char* name;
  int upAxis;           // the capsule shape's own axis (btCapsuleShapeX, btCapsuleShape, btCapsuleShapeZ)
  btVector3 direction;  // where that axis points
  btVector3 centre;
  btScalar halfHeight;
  std::vector<Contact> expected;
};

const btScalar kR = 0.1f;
const btScalar kRoot = btSqrt(0.5f);

std::vector<Case> Cases() {
  const btVector3 up(0, 1, 0), side(1, 0, 0);
  return {
      {"lying on the top",
       0,
       {1, 0, 0},
       {0, 0.5f + kR - 0.01f, 0},
       0.3f,
       {{{-0.3f, 0.5f, 0}, up, -0.01f}, {{0.3f, 0.5f, 0}, up, -0.01f}}},
      {"lying on the top, along z",
       2,
       {0, 0, 1},
       {0.1f, 0.5f + kR - 0.02f, 0},
       0.3f,
       {{{0.1f, 0.5f, -0.3f}, up, -0.02f}, {{0.1f, 0.5f, 0.3f}, up, -0.02f}}},
      {"lying on a side, a Y capsule turned",
       1,
       {0, 0, 1},
       {0.5f + kR - 0.01f, 0.2f, 0},
       0.3f,
       {{{0.5f, 0.2f, -0.3f}, side, -0.01f}, {{0.5f, 0.2f, 0.3f}, side, -0.01f}}},
      {"standing on its end",
       1,
       {0, 1, 0},
       {0.2f, 0.5f + kR + 0.3f - 0.01f, 0.1f},
       0.3f,
       {{{0.2f, 0.5f, 0.1f}, up, -0.01f}}},
      {"across a narrow top, both ends beyond it",
       0,
       {1, 0, 0},
       {0, 0.5f + kR - 0.01f, 0.2f},
       0.8f,
       {{{-0.5f, 0.5f, 0.2f}, up, -0.01f}, {{0.5f, 0.5f, 0.2f}, up, -0.01f}}},
      {"one end on the top, the other past its edge",
       0,
       {1, 0, 0},
       {0.5f, 0.5f + kR - 0.01f, 0},
       0.4f,
       {{{0.1f, 0.5f, 0}, up, -0.01f}, {{0.5f, 0.5f, 0}, up, -0.01f}}},
      {"across an edge",
       2,
       {kRoot, -kRoot, 0},
       {0.5f + kRoot * 0.09f, 0.5f + kRoot * 0.09f, 0},
       0.3f,
       {{{0.5f, 0.5f, 0}, {kRoot, kRoot, 0}, -0.01f}}},
      // Its lower end 0.05 inside the right face and 0.2 below the top: out through the right face,
      // all along its stretch inside the box.
      {"sunk in near a side",
       1,
       {0, 1, 0},
       {0.45f, 0.6f, 0},
       0.3f,
       {{{0.5f, 0.3f, 0}, side, -0.15f}, {{0.5f, 0.5f, 0}, side, -0.15f}}},
      {"through the box under its top",
       0,
       {1, 0, 0},
       {0, 0.45f, 0},
       0.8f,
       {{{-0.5f, 0.5f, 0}, up, -0.15f}, {{0.5f, 0.5f, 0}, up, -0.15f}}},
      {"lying beyond the breaking threshold", 0, {1, 0, 0}, {0, 0.5f + kR + 0.03f, 0}, 0.3f, {}},
      {"across an edge, beyond the threshold",
       2,
       {kRoot, -kRoot, 0},
       {0.5f + kRoot * 0.13f, 0.5f + kRoot * 0.13f, 0},
       0.3f,
       {}},
  };
}

TEST(CapsuleBoxCollision, ASolidPairHasItsExactContactsOnTheFirstStepInEitherOrderAndPose) {
  const btVector3 half(0.5f, 0.5f, 0.5f);
  btBoxShape boxShape(half);  // its margin (0.04) lies inside these extents
  btTransform turned(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(3, -2, 5));
  for (const Case& c : Cases())
    for (bool turn : {false, true})
      for (bool boxFirst : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", capsule first") +
                     (turn ? ", turned box" : ""));
        const btTransform pose = turn ? turned : btTransform::getIdentity();
        std::unique_ptr<btCapsuleShape> shape = MakeCapsule(c.upAxis, kR, c.halfHeight);
        btVector3 axis(0, 0, 0);
        axis[c.upAxis] = 1;
        btCollisionObject box, capsule;
        box.setCollisionShape(&boxShape);
        box.setWorldTransform(pose);
        capsule.setCollisionShape(shape.get());
        capsule.setWorldTransform(pose * btTransform(shortestArcQuat(axis, c.direction), c.centre));
        BareWorld world;
        world.Add(boxFirst ? box : capsule);
        world.Add(boxFirst ? capsule : box);
        world.Detect();
        ASSERT_NE(dynamic_cast<CapsuleBoxCollisionAlgorithm*>(world.PairAlgorithm()), nullptr);
        std::vector<Contact> want = c.expected;
        for (Contact& w : want) {
          w.onBox = pose * w.onBox;
          w.normal = pose.getBasis() * w.normal;
        }
        std::sort(want.begin(), want.end(), Before);
        const std::vector<Contact> got = world.Contacts(box);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
          EXPECT_NEAR((got[i].onBox - want[i].onBox).length(), 0, 1e-4f) << "point " << i;
          EXPECT_NEAR((got[i].normal - want[i].normal).length(), 0, 1e-4f) << "point " << i;
          EXPECT_NEAR(got[i].depth, want[i].depth, 1e-4f) << "point " << i;
        }
      }
}

// Capsules thrown at random near a box turned at random, against a brute-force search along the
// capsule's axis: whenever the axis passes within reach of the box (and stays out of it), the
// deepest contact is the capsule's true nearest approach, and no contact claims to be deeper.
TEST(CapsuleBoxCollision, TheDeepestContactIsTheCapsulesNearestApproachWhereverItLies) {
  const btVector3 half(0.5f, 0.3f, 0.8f);
  btBoxShape boxShape(half);
  std::mt19937 random(7);
  auto uniform = [&](btScalar low, btScalar high) {
    return low + (high - low) * static_cast<btScalar>(random()) / static_cast<btScalar>(random.max());
  };
  auto outside = [&](const btVector3& p) {  // the signed distance of a point from the box
    const btVector3 q(btFabs(p.x()) - half.x(), btFabs(p.y()) - half.y(), btFabs(p.z()) - half.z());
    const btVector3 out(btMax(q.x(), btScalar(0)), btMax(q.y(), btScalar(0)), btMax(q.z(), btScalar(0)));
    return out.length() + btMin(btMax(q.x(), btMax(q.y(), q.z())), btScalar(0));
  };
  int touching = 0;
  for (int i = 0; i < 1000; ++i) {
    // One draw after another: the order of a call's arguments differs between compilers.
    btScalar draw[12];
    for (btScalar& x : draw) x = uniform(-1, 1);
    const btVector3 axis = btVector3(draw[0], draw[1], draw[2]).normalized();
    const btVector3 centre(0.9f * draw[3], 0.7f * draw[4], 1.2f * draw[5]);
    const btScalar halfHeight = 0.325f + 0.275f * draw[6];
    btCapsuleShape shape(kR, 2 * halfHeight);
    const btTransform pose(btQuaternion(btVector3(draw[7], draw[8], 1).normalized(), 1.5f + 1.5f * draw[9]),
                           btVector3(5 * draw[10], 0, 5 * draw[11]));
    btCollisionObject box, capsule;
    box.setCollisionShape(&boxShape);
    box.setWorldTransform(pose);
    capsule.setCollisionShape(&shape);
    capsule.setWorldTransform(pose * btTransform(shortestArcQuat(btVector3(0, 1, 0), axis), centre));
    btScalar nearest = BT_LARGE_FLOAT;
    for (int k = 0; k <= 4000; ++k) {
      const btScalar t = static_cast<btScalar>(k) / 4000 * 2 - 1;
      nearest = btMin(nearest, outside(centre + axis * (t * halfHeight)));
    }
    if (nearest <= 0.002f) continue;  // the axis inside the box: pushed out through a face, not to its nearest point
    BareWorld world;
    world.Add(capsule);
    world.Add(box);
    world.Detect();
    const std::vector<Contact> got = world.Contacts(box);
    SCOPED_TRACE("case " + std::to_string(i));
    if (nearest - kR < -0.001f) {
      ++touching;
      ASSERT_FALSE(got.empty());
    }
    if (got.empty()) continue;
    btScalar deepest = BT_LARGE_FLOAT;
    for (const Contact& c : got) {
      deepest = btMin(deepest, c.depth);
      EXPECT_GT(c.depth, nearest - kR - 1e-4f);
      EXPECT_NEAR(c.normal.length(), 1, 1e-4f);
      EXPECT_NEAR(outside(pose.invXform(c.onBox)), 0, 1e-4f);  // on the box's surface
    }
    EXPECT_NEAR(deepest, nearest - kR, 1e-3f);
  }
  EXPECT_GT(touching, 100);  // the throws do meet the box
}

// A manifold handed in by a caller may have the box as its first body: the points follow its order.
TEST(CapsuleBoxCollision, AManifoldHandedInWithTheBoxFirstGetsItsPointsInThatOrder) {
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btCapsuleShapeX capsuleShape(kR, 0.6f);
  btCollisionObject box, capsule;
  box.setCollisionShape(&boxShape);
  capsule.setCollisionShape(&capsuleShape);
  capsule.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f + kR - 0.01f, 0)));
  BareWorld world;
  btCollisionDispatcher& dispatcher = world.Dispatcher();
  btPersistentManifold* manifold = dispatcher.getNewManifold(&box, &capsule);
  btCollisionObjectWrapper boxWrap(nullptr, &boxShape, &box, box.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper capsuleWrap(nullptr, &capsuleShape, &capsule, capsule.getWorldTransform(), -1, -1);
  btCollisionAlgorithmConstructionInfo ci(&dispatcher, 1);
  ci.m_manifold = manifold;
  {
    CapsuleBoxCollisionAlgorithm algorithm(manifold, ci, &capsuleWrap, &boxWrap, false);
    btManifoldResult result(&capsuleWrap, &boxWrap);
    algorithm.processCollision(&capsuleWrap, &boxWrap, btDispatcherInfo(), &result);
  }
  ASSERT_EQ(manifold->getNumContacts(), 2);
  for (int i = 0; i < 2; ++i) {
    const btManifoldPoint& p = manifold->getContactPoint(i);
    EXPECT_NEAR((p.m_normalWorldOnB - btVector3(0, -1, 0)).length(), 0, 1e-5f);  // on the capsule, towards the box
    EXPECT_NEAR(p.getPositionWorldOnA().y(), 0.5f, 1e-5f);                       // the box's top
    EXPECT_NEAR(p.getPositionWorldOnB().y(), 0.49f, 1e-5f);                      // the capsule's underside
    EXPECT_NEAR(p.getDistance(), -0.01f, 1e-5f);
  }
  dispatcher.releaseManifold(manifold);
}

// Trigger entry and exit are read from the manifold's points, so a pair with a trigger on either
// side must be met exactly as before.
TEST(CapsuleBoxCollision, APairWithATriggerKeepsBulletsOwnConvexTest) {
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btCapsuleShapeX capsuleShape(kR, 0.6f);
  for (bool triggerIsBox : {false, true}) {
    SCOPED_TRACE(triggerIsBox ? "the box a trigger" : "the capsule a trigger");
    btCollisionObject box, capsule;
    box.setCollisionShape(&boxShape);
    capsule.setCollisionShape(&capsuleShape);
    capsule.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.55f, 0)));
    btCollisionObject& trigger = triggerIsBox ? box : capsule;
    trigger.setCollisionFlags(trigger.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    BareWorld world;
    world.Add(box);
    world.Add(capsule);
    world.Detect();
    EXPECT_NE(dynamic_cast<btConvexConvexAlgorithm*>(world.PairAlgorithm()), nullptr);
    EXPECT_EQ(world.Contacts(box).size(), 1u);  // GJK's one point a step
  }
}

// Limbs dropped on a long ground: one flat, whose two ends both meet the ground in the step it
// lands (Bullet's convex test finds one point a step), one tilted across a seam of the ground's
// segments, which lands on an end and topples; both settle lying on the ground, neither sinking
// in nor hopping, and fall asleep.
TEST_F(PhysicsTest, ACapsuleDroppedOnALongGroundComesToRestLyingOnIt) {
  SceneObject* g = Make("Ground", {0, -0.5f, 0});
  Box(g, {6, 1, 400}, false);  // its top at y = 0; segments meet at every multiple of 20 along z
  btDispatcher& dispatcher = *World().Dynamics().getDispatcher();
  auto points = [&] {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
  };
  struct Drop {
    const char* name;
    Vec3 at;
    float tilt;  // radians about x
  } drops[] = {{"flat", {0.5f, 0.25f, 10}, 0}, {"tilted across a seam", {-1, 0.4f, 20.1f}, 0.4f}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    SceneObject* limb = Make("Limb", d.at);
    limb->SetRotation(glm::angleAxis(d.tilt, Vec3(1, 0, 0)));
    engine::Rigidbody* rb = Body(limb, false);
    auto* capsule = Add<engine::CapsuleCollider>(limb);
    capsule->radius = 0.1f;
    capsule->height = 0.8f;
    capsule->direction = engine::CapsuleDirection::Z;
    int steps = 0;
    for (; steps < 50 && points() == 0; ++steps) Step();
    if (d.tilt == 0) {
      EXPECT_EQ(points(), 2) << "in the step it landed";
    }
    const float landed = limb->Position().y;
    float lowest = landed, highest = landed;
    for (; steps < 150 && !rb->IsSleeping(); ++steps) {
      Step();
      lowest = std::min(lowest, limb->Position().y);
      highest = std::max(highest, limb->Position().y);
    }
    EXPECT_TRUE(rb->IsSleeping()) << "still awake after 3 s";
    EXPECT_GT(lowest, 0.1f - 0.03f);                      // no deeper than one step's fall
    EXPECT_LT(highest, std::max(landed, 0.1f) + 0.005f);  // never hopped
    EXPECT_NEAR(limb->Position().y, 0.1f, 0.001f);
    EXPECT_NEAR(limb->Position().x, d.at.x, 0.01f);
    EXPECT_NEAR(limb->Position().z, d.at.z, 0.3f);
    const Vec3 axis = limb->Rotation() * Vec3(0, 0, 1);
    EXPECT_LT(std::abs(axis.y), 0.01f);  // lying flat
    scene_->Destroy(limb);
    Step();
  }
}

}  // namespace
}  // namespace physics_test
