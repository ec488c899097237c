#include "engine/physics/capsule_box_collision.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <array>
#include <new>

namespace engine::physics_detail {

namespace {

// Everything below works in the box's frame, where the box is [-h, h] on each axis and the
// capsule's axis is the segment a + t d, t in [0, 1].

constexpr btScalar kTiny = btScalar(1e-12);
// Points of the axis this near its ends (as a fraction of its length) are the end spheres'.
constexpr btScalar kEndMargin = btScalar(1e-4);

// A point of the capsule's axis against the box.
struct AxisPoint {
  btVector3 onBox;    // the point of the box's surface it is pushed from
  btVector3 normal;   // out of the box, towards the point
  btScalar distance;  // of the point from that surface; negative inside the box
  int face;           // axis * 2 + 1 on the positive side, axis * 2 on the negative; -1: an edge or corner
};

// Where a point of the axis is pushed from: the box's nearest point when it is outside, the face
// it is least deep behind when it is inside.
AxisPoint Nearest(const btVector3& p, const btVector3& h) {
  AxisPoint n;
  const btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
  const btVector3 d = p - q;
  const btScalar d2 = d.length2();
  if (d2 > kTiny) {
    const btScalar length = btSqrt(d2);
    n.onBox = q;
    n.normal = d / length;
    n.distance = length;
    int clamped = 0, axis = 0;
    for (int k = 0; k < 3; ++k)
      if (p[k] != q[k]) {
        ++clamped;
        axis = k;
      }
    n.face = clamped == 1 ? 2 * axis + (p[axis] > 0 ? 1 : 0) : -1;
    return n;
  }
  // Inside or on the surface: out through the face it is least deep behind.
  int axis = 0;
  btScalar least = h[0] - btFabs(p[0]);
  for (int k = 1; k < 3; ++k) {
    const btScalar depth = h[k] - btFabs(p[k]);
    if (depth < least) {
      least = depth;
      axis = k;
    }
  }
  const btScalar side = p[axis] < 0 ? btScalar(-1) : btScalar(1);
  n.onBox = p;
  n.onBox[axis] = side * h[axis];
  n.normal.setZero();
  n.normal[axis] = side;
  n.distance = -least;
  n.face = 2 * axis + (side > 0 ? 1 : 0);
  return n;
}

// A point of the axis pushed straight out of one face (the point lies over that face).
AxisPoint OverFace(const btVector3& p, const btVector3& h, int face) {
  const int axis = face / 2;
  const btScalar side = face % 2 ? btScalar(1) : btScalar(-1);
  AxisPoint n;
  n.onBox = p;
  n.onBox[axis] = side * h[axis];
  n.normal.setZero();
  n.normal[axis] = side;
  n.distance = side * p[axis] - h[axis];
  n.face = face;
  return n;
}

// The t where the axis comes nearest the box, or some t where it is inside. Between the t where
// the axis crosses the planes of the box's faces, the same coordinates are clamped to the box,
// so the squared distance there is one quadratic in t with an exact minimum.
btScalar NearestAlong(const btVector3& a, const btVector3& d, const btVector3& h) {
  std::array<btScalar, 8> cuts;
  int n = 0;
  cuts[n++] = 0;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0) continue;
    for (btScalar side : {btScalar(-1), btScalar(1)}) {
      const btScalar t = (side * h[k] - a[k]) / d[k];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  std::sort(cuts.begin() + 1, cuts.begin() + n - 1);
  btScalar bestT = 0, best = BT_LARGE_FLOAT;
  for (int i = 0; i + 1 < n; ++i) {
    const btScalar t0 = cuts[i], t1 = cuts[i + 1];
    if (!(t1 > t0)) continue;
    const btVector3 mid = a + d * ((t0 + t1) / 2);
    btVector3 offset(0, 0, 0), rate(0, 0, 0);
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      btScalar bound;
      if (mid[k] > h[k])
        bound = h[k];
      else if (mid[k] < -h[k])
        bound = -h[k];
      else
        continue;
      inside = false;
      offset[k] = a[k] - bound;
      rate[k] = d[k];
    }
    // A sunk axis is pushed out through a face whichever point of it is deepest.
    if (inside) return (t0 + t1) / 2;
    const btScalar rr = rate.length2();
    const btScalar t = rr > 0 ? btClamped(-offset.dot(rate) / rr, t0, t1) : t0;
    const btScalar value = (offset + rate * t).length2();
    if (value < best) {
      best = value;
      bestT = t;
    }
  }
  return bestT;
}

// The stretch of the axis over one face: inside the slab of the face's two other axes, and on
// the face's side of the box's middle (deeper than that, the other side's face is nearer).
bool ClipToFace(const btVector3& a, const btVector3& d, const btVector3& h, int face, btScalar& t0, btScalar& t1) {
  t0 = 0;
  t1 = 1;
  auto keep = [&](btScalar start, btScalar rate, btScalar low, btScalar high) {
    if (btFabs(rate) < kTiny) return start >= low && start <= high;
    btScalar ta = (low - start) / rate, tb = (high - start) / rate;
    if (ta > tb) std::swap(ta, tb);
    t0 = btMax(t0, ta);
    t1 = btMin(t1, tb);
    return t0 <= t1;
  };
  const int axis = face / 2;
  const btScalar side = face % 2 ? btScalar(1) : btScalar(-1);
  for (int k = 0; k < 3; ++k)
    if (k != axis && !keep(a[k], d[k], -h[k], h[k])) return false;
  return keep(side * a[axis], side * d[axis], 0, BT_LARGE_FLOAT);
}

// The contacts found so far. Two points nearer each other than the breaking threshold would be
// one to the manifold (the later replaces the earlier), so only the deeper of them is kept.
struct ContactList {
  std::array<AxisPoint, 8> points;
  int count = 0;
  btScalar radius = 0;
  btScalar threshold = 0;  // the manifold's contact breaking threshold
  void Add(const AxisPoint& p) {
    if (!(p.distance < radius + threshold)) return;
    const btVector3 onCapsule = OnCapsule(p);
    for (int i = 0; i < count; ++i) {
      AxisPoint& q = points[static_cast<size_t>(i)];
      if ((OnCapsule(q) - onCapsule).length2() >= threshold * threshold) continue;
      if (p.distance < q.distance) q = p;
      return;
    }
    if (count < static_cast<int>(points.size())) points[static_cast<size_t>(count++)] = p;
  }
  btVector3 OnCapsule(const AxisPoint& p) const { return p.onBox + p.normal * (p.distance - radius); }
};

// The axis itself has gone into the box (the capsule sank deeper than its radius): every point
// is pushed out through one face, the one the axis is least deep behind, from where the axis
// runs over it; ends outside the box still meet what they are near.
void SunkContacts(const btVector3& a, const btVector3& d, const btVector3& h, const AxisPoint& end0,
                  const AxisPoint& end1, ContactList& out) {
  int best = -1;
  btScalar bestDepth = -BT_LARGE_FLOAT, bestT0 = 0, bestT1 = 1;
  for (int face = 0; face < 6; ++face) {
    btScalar t0, t1;
    if (!ClipToFace(a, d, h, face, t0, t1)) continue;
    const btScalar deepest = btMin(OverFace(a + d * t0, h, face).distance, OverFace(a + d * t1, h, face).distance);
    if (deepest < 0 && deepest > bestDepth) {
      best = face;
      bestDepth = deepest;
      bestT0 = t0;
      bestT1 = t1;
    }
  }
  if (best < 0) {  // only where rounding puts the axis on the surface
    out.Add(end0);
    out.Add(end1);
    return;
  }
  out.Add(OverFace(a + d * bestT0, h, best));
  if (bestT1 > bestT0 + kEndMargin) out.Add(OverFace(a + d * bestT1, h, best));
  if (end0.distance >= 0 && bestT0 > kEndMargin) out.Add(end0);
  if (end1.distance >= 0 && bestT1 < 1 - kEndMargin) out.Add(end1);
}

// The contacts of the capsule's axis with the box: each end sphere within reach; then, where the
// axis runs over a face that an end (or the axis's nearest point) is pushed from, the points
// where it leaves that face, so that a limb lying on a face, or across a narrow one, has its two
// points at once; and the axis's nearest point when that is an edge or a corner between the ends.
void FindContacts(const btVector3& a, const btVector3& d, const btVector3& h, ContactList& out) {
  const AxisPoint end0 = Nearest(a, h);
  if (d.length2() < kTiny) {  // a sphere
    out.Add(end0);
    return;
  }
  const AxisPoint end1 = Nearest(a + d, h);
  // The distance is convex along the axis: when it falls leaving one end and rises arriving at
  // the other, some point between is nearer than both.
  const bool between = end0.normal.dot(d) < 0 && end1.normal.dot(d) > 0;
  const AxisPoint nearest = between ? Nearest(a + d * NearestAlong(a, d, h), h) : end0;
  if (end0.distance < 0 || end1.distance < 0 || nearest.distance < 0) {
    SunkContacts(a, d, h, end0, end1, out);
    return;
  }
  out.Add(end0);
  out.Add(end1);
  std::array<int, 3> faces{};
  int faceCount = 0;
  auto addFace = [&](int face) {
    if (face >= 0 && std::find(faces.begin(), faces.begin() + faceCount, face) == faces.begin() + faceCount)
      faces[static_cast<size_t>(faceCount++)] = face;
  };
  const btScalar reach = out.radius + out.threshold;
  if (end0.distance < reach) addFace(end0.face);
  if (end1.distance < reach) addFace(end1.face);
  if (between) {
    if (nearest.face < 0)
      out.Add(nearest);
    else
      addFace(nearest.face);
  }
  for (int i = 0; i < faceCount; ++i) {
    const int face = faces[static_cast<size_t>(i)];
    btScalar t0, t1;
    if (!ClipToFace(a, d, h, face, t0, t1)) continue;
    if (t0 > kEndMargin && t0 < 1 - kEndMargin) out.Add(OverFace(a + d * t0, h, face));
    if (t1 > t0 + kEndMargin && t1 < 1 - kEndMargin) out.Add(OverFace(a + d * t1, h, face));
  }
}

}  // namespace

CapsuleBoxCollisionAlgorithm::CapsuleBoxCollisionAlgorithm(btPersistentManifold* manifold,
                                                           const btCollisionAlgorithmConstructionInfo& ci,
                                                           const btCollisionObjectWrapper* body0Wrap,
                                                           const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap), manifold_(manifold), swapped_(isSwapped) {
  const btCollisionObject* capsule = (swapped_ ? body1Wrap : body0Wrap)->getCollisionObject();
  const btCollisionObject* box = (swapped_ ? body0Wrap : body1Wrap)->getCollisionObject();
  if (!manifold_ && m_dispatcher->needsCollision(capsule, box)) {
    manifold_ = m_dispatcher->getNewManifold(capsule, box);
    ownManifold_ = true;
  }
}

CapsuleBoxCollisionAlgorithm::~CapsuleBoxCollisionAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxCollisionAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                                    const btCollisionObjectWrapper* body1Wrap,
                                                    const btDispatcherInfo& /*dispatchInfo*/,
                                                    btManifoldResult* resultOut) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1Wrap : body0Wrap;
  const btCollisionObjectWrapper* boxWrap = swapped_ ? body0Wrap : body1Wrap;
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  resultOut->setPersistentManifold(manifold_);

  // The wrappers' transforms are the shapes' own (a compound's child included).
  const btTransform& boxWorld = boxWrap->getWorldTransform();
  const btTransform& capsuleWorld = capsuleWrap->getWorldTransform();
  const btScalar radius = capsule->getRadius();
  const btVector3 halfAxis = capsuleWorld.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
  const btVector3 a = boxWorld.invXform(capsuleWorld.getOrigin() - halfAxis);
  const btVector3 b = boxWorld.invXform(capsuleWorld.getOrigin() + halfAxis);
  ContactList contacts;
  contacts.radius = radius;
  contacts.threshold = manifold_->getContactBreakingThreshold();
  FindContacts(a, b - a, box->getHalfExtentsWithMargin(), contacts);

  // Points are written as on the manifold's second body, the normal pointing from it to the
  // first: the box, unless a manifold handed in has the box first.
  const bool boxFirst = manifold_->getBody0() == boxWrap->getCollisionObject();
  for (int i = 0; i < contacts.count; ++i) {
    const AxisPoint& p = contacts.points[static_cast<size_t>(i)];
    const btVector3 normal = boxWorld.getBasis() * p.normal;
    const btVector3 onBox = boxWorld * p.onBox;
    const btScalar depth = p.distance - radius;
    if (boxFirst)
      resultOut->addContactPoint(-normal, onBox + normal * depth, depth);
    else
      resultOut->addContactPoint(normal, onBox, depth);
  }
  if (ownManifold_ && manifold_->getNumContacts()) resultOut->refreshContactPoints();
}

btScalar CapsuleBoxCollisionAlgorithm::calculateTimeOfImpact(btCollisionObject* /*body0*/, btCollisionObject* /*body1*/,
                                                             const btDispatcherInfo& /*dispatchInfo*/,
                                                             btManifoldResult* /*resultOut*/) {
  return 1;  // no continuous collision: the pair is met at each step's poses
}

void CapsuleBoxCollisionAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
  if (manifold_ && ownManifold_) manifoldArray.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* body0Wrap,
                                                                     const btCollisionObjectWrapper* body1Wrap) {
  // Inside a compound the wrappers still name the compound's object, whose flags these are.
  if (!body0Wrap->getCollisionObject()->hasContactResponse() || !body1Wrap->getCollisionObject()->hasContactResponse())
    return fallback->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxCollisionAlgorithm));
  return new (memory) CapsuleBoxCollisionAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, m_swapped);
}

void CapsuleBoxCollision::Install(btCollisionDispatcher& dispatcher) {
  btCollisionConfiguration* config = dispatcher.getCollisionConfiguration();
  capsuleFirst_.fallback = config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
  boxFirst_.fallback = config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE);
  boxFirst_.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst_);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst_);
}

}  // namespace engine::physics_detail
