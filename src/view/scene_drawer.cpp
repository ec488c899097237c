#include "view/scene_drawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "view/camera_math.h"

#if __has_include("engine/render/render.h")
#define STICKSTACK_VIEW_RENDER 1
#include "engine/render/render.h"
#else
namespace engine {
struct WorldCapsule {};
}  // namespace engine
#endif
#if __has_include("engine/camera/camera.h")
#define STICKSTACK_VIEW_CAMERA 1
#include "engine/camera/camera.h"
#endif

namespace view {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

SceneDrawer::SceneDrawer() : capsules_(new std::vector<engine::WorldCapsule>()) { capsules_->reserve(64); }
SceneDrawer::~SceneDrawer() { delete capsules_; }

void SceneDrawer::Gather(const engine::Scene& scene, float aspect, DrawList& out) {
  out.Clear();
  GatherCamera(scene, aspect, out);
  for (const auto& o : scene.Objects()) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    GatherObject(*o, out);
  }
}

void SceneDrawer::GatherCamera(const engine::Scene& scene, float aspect, DrawList& out) {
#if STICKSTACK_VIEW_CAMERA
  if (const engine::Camera* camera = engine::Camera::Main(scene)) {
    const engine::SceneObject& eye = camera->Object();
    out.camera =
        MakeCameraView(eye.Position(), eye.Rotation(), camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
    return;
  }
#else
  (void)scene;
#endif
  // Without a camera in the scene: a view from behind and above the start of the track.
  const Vec3 eye(0, 7, -9);
  out.camera = MakeCameraView(eye, LookRotation(Vec3(0, 1, 6) - eye), 60, aspect);
}

#if STICKSTACK_VIEW_RENDER
namespace {

// A primitive of `size` (full extents) centred on `center` in the object's space, as the unit
// meshes are built (meshes.h).
void AddPrimitive(engine::Primitive primitive, const Mat4& objectToWorld, const Vec3& size, const Vec3& center,
                  const Vec4& colour, DrawList& out) {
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
      out.AddMesh(Shape::Cylinder, glm::scale(placed, Vec3(size.x, size.y * 0.5f, size.z)), colour);
      return;
    case engine::Primitive::Plane:
      out.AddMesh(Shape::Plane, glm::scale(placed, Vec3(size.x * 0.1f, 1, size.z * 0.1f)), colour);
      return;
    case engine::Primitive::Capsule: {
      // A true capsule whatever its proportions: a limb between the centres of its end balls.
      const Vec3 axis(placed[1]);
      const float scaleAcross = glm::length(Vec3(placed[0]));
      const float scaleAlong = glm::length(axis);
      const float radius = 0.5f * std::max(size.x, size.z) * scaleAcross;
      const float half = std::max(0.0f, 0.5f * size.y * scaleAlong - radius);
      const Vec3 c(placed[3]);
      const Vec3 dir = scaleAlong > 0 ? axis / scaleAlong : engine::kUp;
      out.AddLimb(c - dir * half, c + dir * half, radius, colour);
      return;
    }
  }
}

}  // namespace
#endif

void SceneDrawer::GatherObject(const engine::SceneObject& o, DrawList& out) {
#if STICKSTACK_VIEW_RENDER
  static const engine::ComponentType* const kMesh = &engine::TypeOf<engine::MeshRenderer>();
  static const engine::ComponentType* const kSkinned = &engine::TypeOf<engine::SkinnedMeshRenderer>();
  for (const auto& c : o.Components()) {
    const engine::ComponentType* type = &c->Type();
    if (type == kMesh) {
      const auto& r = static_cast<const engine::MeshRenderer&>(*c);
      if (r.IsVisible()) AddPrimitive(r.mesh, o.LocalToWorld(), r.size, r.center, r.Colour(), out);
    } else if (type == kSkinned) {
      const auto& r = static_cast<const engine::SkinnedMeshRenderer&>(*c);
      if (!r.IsVisible()) continue;
      const Vec4 colour = r.Colour();
      capsules_->clear();
      r.AppendCapsules(*capsules_);
      for (const engine::WorldCapsule& part : *capsules_) out.AddLimb(part.a, part.b, part.radius, colour);
      if (!capsules_->empty()) ++out.stickmen;
      // Blend shapes deform the primitive's size.
      AddPrimitive(r.mesh, o.LocalToWorld(), r.DeformedSize(), r.center, colour, out);
    }
  }
#else
  (void)o;
  (void)out;
#endif
}

}  // namespace view
