#include "view/scene_drawer.h"

#include "view/camera_math.h"

namespace view {

using engine::Vec3;

namespace {
const engine::Vec4 kStickmanColour{0.2f, 0.45f, 0.95f, 1};
}  // namespace

void SceneDrawer::Gather(const engine::Scene& scene, float aspect, DrawList& out) {
  out.Clear();
  if (scene_ != &scene) skeletons_.Forget();
  scene_ = &scene;
  GatherCamera(scene, aspect, out);
  for (const auto& o : scene.Objects()) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    GatherObject(*o, out);
  }
}

void SceneDrawer::GatherCamera(const engine::Scene&, float aspect, DrawList& out) {
  // Without a camera in the scene: a view from behind and above the start of the track.
  const Vec3 eye(0, 7, -9);
  const engine::Quat look = LookRotation(Vec3(0, 1, 6) - eye);
  out.camera = MakeCameraView(eye, look, 60, aspect);
}

void SceneDrawer::GatherObject(const engine::SceneObject& o, DrawList& out) {
  if (o.Name() == "Rig") skeletons_.Add(o, kStickmanColour, out);
}

}  // namespace view
