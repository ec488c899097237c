/*
 * Gather turns one scene into a fresh draw list on each call. The camera goes first, then the
 * objects add their shapes and shadow casters one by one, then the scenery is laid along the
 * ground those objects reported, and the shadows are finished last. That order matters: the
 * scenery asks the shadows for the ground's extent and hands back ground of its own. Layer
 * indices, the answers about which objects show their colliders, and the capsule scratch buffer
 * are kept between calls.
 */
#include "view/scene_drawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "view/camera_math.h"

namespace view {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

void SceneDrawer::Gather(const engine::Scene& scene, float aspect, DrawList& out) {
  out.Clear();
  // -2 is the members' starting value and means not looked up yet. The names are resolved on the
  // first call and the indices kept, so one drawer expects the same layer table throughout.
  if (obstacleLayer_ == -2) {
    const engine::LayerTable& layers = scene.GetEngine().content.layers;
    obstacleLayer_ = layers.IndexOf("Obstacle");
    stepLayer_ = layers.IndexOf("StepObstacle");
    endStepLayer_ = layers.IndexOf("EndLevelStepObstacle");
  }
  // Forget objects long gone, now and then.
  if (collidersDrawn_.size() > 4 * scene.Objects().size() + 256) collidersDrawn_.clear();
  GatherCamera(scene, aspect, out);
  shadows_.Begin(scene.GetEngine().content.layers);
  for (const auto& o : scene.Objects()) {
    // Inactive or dying objects add neither shapes nor shadows, and an inactive ancestor hides its
    // children too.
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    GatherObject(*o, out);
  }
  scenery_.Append(scene, shadows_, out);
  shadows_.Finish(out);
}

void SceneDrawer::GatherCamera(const engine::Scene& scene, float aspect, DrawList& out) {
  if (const engine::Camera* camera = engine::Camera::Main(scene)) {
    const engine::SceneObject& eye = camera->Object();
    out.camera =
        MakeCameraView(eye.Position(), eye.Rotation(), camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
    return;
  }
  // Without a camera in the scene: a view from behind and above the start of the track.
  const Vec3 eye(0, 7, -9);
  // The eye looks from (0, 7, -9) to (0, 1, 6), about 22 degrees downward, with a field of view of
  // 60 and MakeCameraView's own default clip distances.
  out.camera = MakeCameraView(eye, LookRotation(Vec3(0, 1, 6) - eye), 60, aspect);
}

namespace {

// A primitive of `size` (full extents) centred on `center` in the object's space, as the unit
// meshes are built (meshes.h).
void AddPrimitive(engine::Primitive primitive, const Mat4& objectToWorld, const Vec3& size, const Vec3& center,
                  const Vec4& colour, DrawList& out) {
  // The offset is applied inside the object's space, so the object's rotation and scale move it
  // too. `size` is multiplied in afterwards and so does not stretch the offset.
  const Mat4 placed = glm::translate(objectToWorld, center);
  switch (primitive) {
    case engine::Primitive::None:
      return;
    case engine::Primitive::Box:
      out.AddMesh(Shape::Box, glm::scale(placed, size), colour);
      return;
    case engine::Primitive::Sphere:
      out.AddMesh(Shape::Sphere, glm::scale(placed, size), colour);
      return;
    case engine::Primitive::Cylinder:
      // The unit cylinder is two units high, so a size.y of 3 needs a scale of 1.5.
      out.AddMesh(Shape::Cylinder, glm::scale(placed, Vec3(size.x, size.y * 0.5f, size.z)), colour);
      return;
    case engine::Primitive::Plane:
      // The unit plane is ten units across, so a size.x of 20 needs a scale of 2. It has no
      // thickness to scale.
      out.AddMesh(Shape::Plane, glm::scale(placed, Vec3(size.x * 0.1f, 1, size.z * 0.1f)), colour);
      return;
    case engine::Primitive::Capsule: {
      // A true capsule whatever its proportions: a limb between the centres of its end balls.
      const Vec3 axis(placed[1]);
      // The lengths of the matrix's columns are the object's world scale along those axes.
      const float scaleAcross = glm::length(Vec3(placed[0]));
      const float scaleAlong = glm::length(axis);
      const float radius = 0.5f * std::max(size.x, size.z) * scaleAcross;
      // Size (1, 2, 1) at scale 1 gives radius 0.5 and half 0.5: the ball centres lie 0.5 either
      // side of the middle and the whole is 2 long. With a size.y of 0.8 the difference is
      // negative, is held at 0, and a plain ball is left.
      const float half = std::max(0.0f, 0.5f * size.y * scaleAlong - radius);
      const Vec3 c(placed[3]);
      // An object flattened to zero along its axis has no direction to normalise; up avoids the
      // division by zero.
      const Vec3 dir = scaleAlong > 0 ? axis / scaleAlong : engine::kUp;
      out.AddLimb(c - dir * half, c + dir * half, radius, colour);
      return;
    }
  }
}

}  // namespace

namespace {
// Counts a renderer whether or not it is enabled, so hiding a mesh does not make its object's
// colliders appear instead.
bool HasRenderer(const engine::SceneObject& o) {
  for (const auto& c : o.Components())
    if (dynamic_cast<const engine::Renderer*>(c.get())) return true;
  return false;
}
// Searches the whole subtree, but not `o` itself.
bool RendererBelow(const engine::SceneObject& o) {
  for (const engine::SceneObject* child : o.Children())
    if (HasRenderer(*child) || RendererBelow(*child)) return true;
  return false;
}
}  // namespace

// Works the answer out once per object id, since it walks the hierarchy both ways. It then stands
// until Gather empties the table, even if renderers or parents change in between.
bool SceneDrawer::DrawsItsColliders(const engine::SceneObject& o) {
  auto [it, added] = collidersDrawn_.try_emplace(o.Id(), false);
  if (added) {
    bool alone = !RendererBelow(o);
    // The walk starts at the object itself, so its own renderer is covered here as well.
    for (const engine::SceneObject* a = &o; a && alone; a = a->Parent()) alone = !HasRenderer(*a);
    // A shape's look may sit beside its collider (a blend cube's mesh next to the box it swells).
    if (const engine::SceneObject* parent = o.Parent())
      for (const engine::SceneObject* sibling : parent->Children())
        if (alone && sibling != &o) alone = !HasRenderer(*sibling);
    it->second = alone;
  }
  return it->second;
}

namespace {

// A solid collider's shape in the world, in a colour by what it is for the game.
void AddCollider(const engine::Collider& c, const Vec4& colour, DrawList& out) {
  const engine::SceneObject& o = c.Object();
  // The scale goes into the description, so `frame` below holds only position and rotation;
  // scaling there too would count it twice.
  const engine::ShapeDesc d = c.Describe(o.LossyScale());
  const Mat4 frame = glm::translate(Mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
  const Vec3 centre = Vec3(frame * Vec4(d.center, 1));
  switch (d.kind) {
    case engine::ShapeDesc::Kind::Box:
      out.AddMesh(Shape::Box, glm::scale(glm::translate(frame, d.center), d.halfExtents * 2.0f), colour);
      return;
    case engine::ShapeDesc::Kind::Sphere:
      // A limb whose two ends coincide is a ball.
      out.AddLimb(centre, centre, d.radius, colour);
      return;
    case engine::ShapeDesc::Kind::Capsule: {
      Vec3 axis(0);
      // `axis` is the index of the capsule's long axis. A cylinderHeight of 2 along index 1 gives
      // (0, 1, 0), the way from the centre to one end ball's centre. The w of 0 below turns it
      // without moving it.
      axis[d.axis] = d.cylinderHeight * 0.5f;
      const Vec3 half = Vec3(frame * Vec4(axis, 0));
      out.AddLimb(centre - half, centre + half, d.radius, colour);
      return;
    }
  }
}

}  // namespace

// Goes through the components twice: first for solid colliders that stand in for a missing look,
// then for the renderers, which also cast shadows.
void SceneDrawer::GatherObject(const engine::SceneObject& o, DrawList& out) {
  for (const auto& c : o.Components()) {
    const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
    if (!collider || collider->isTrigger || !collider->Enabled() || collider->IsDestroying()) continue;
    // The answer holds for the whole object, so its other colliders need no look either.
    if (!DrawsItsColliders(o)) break;
    // Dynamic bodies without a look of their own (ragdoll parts, dropped props) stay unseen.
    if (const engine::Rigidbody* body = collider->AttachedRigidbody();
        body && (!body->isKinematic || body->IsRagdollPart()))
      break;
    const int layer = o.Layer();
    const Vec4 colour = layer == obstacleLayer_                           ? Vec4(0.92f, 0.32f, 0.28f, 1)
                        : (layer == stepLayer_ || layer == endStepLayer_) ? Vec4(0.98f, 0.78f, 0.3f, 1)
                                                                          : Vec4(0.78f, 0.8f, 0.86f, 1);
    AddCollider(*collider, colour, out);
  }
  // Types are compared by exact identity, which spares a dynamic_cast per component; a class
  // derived from either renderer would not match.
  static const engine::ComponentType* const kMesh = &engine::TypeOf<engine::MeshRenderer>();
  static const engine::ComponentType* const kSkinned = &engine::TypeOf<engine::SkinnedMeshRenderer>();
  for (const auto& c : o.Components()) {
    const engine::ComponentType* type = &c->Type();
    if (type == kMesh) {
      const auto& r = static_cast<const engine::MeshRenderer&>(*c);
      if (!r.IsVisible()) continue;
      AddPrimitive(r.mesh, o.LocalToWorld(), r.size, r.center, r.Colour(), out);
      shadows_.AddPrimitive(o.Layer(), r.mesh, o.LocalToWorld(), r.size, r.center);
    } else if (type == kSkinned) {
      const auto& r = static_cast<const engine::SkinnedMeshRenderer&>(*c);
      if (!r.IsVisible()) continue;
      const Vec4 colour = r.Colour();
      // Clearing keeps the buffer's memory, so later bodies can reuse it.
      capsules_.clear();
      r.AppendCapsules(capsules_);
      for (const engine::WorldCapsule& part : capsules_) out.AddLimb(part.a, part.b, part.radius, colour);
      // Counts bodies, not limbs: one renderer adds one however many capsules it gave.
      if (!capsules_.empty()) ++out.stickmen;
      shadows_.AddBody(capsules_);
      // Blend shapes deform the primitive's size.
      AddPrimitive(r.mesh, o.LocalToWorld(), r.DeformedSize(), r.center, colour, out);
      // The shadow takes the same deformed size as the shape, so the two swell together.
      shadows_.AddPrimitive(o.Layer(), r.mesh, o.LocalToWorld(), r.DeformedSize(), r.center);
    }
  }
}

}  // namespace view
