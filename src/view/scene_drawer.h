#pragma once
// Reads a scene into a draw list: the camera, the renderers' meshes, the stickmen's skeletons as
// limbs, level geometry that has colliders but no renderer, and the 3D text labels. It only
// reads the scene; nothing here touches GL.
#include "engine/scene/scene.h"
#include "view/draw_list.h"
#include "view/skeleton_drawer.h"

namespace view {

class SceneDrawer {
 public:
  // `aspect` is the target's width over height.
  void Gather(const engine::Scene& scene, float aspect, DrawList& out);

 private:
  void GatherCamera(const engine::Scene& scene, float aspect, DrawList& out);
  void GatherObject(const engine::SceneObject& o, DrawList& out);

  const engine::Scene* scene_ = nullptr;
  SkeletonDrawer skeletons_;
};

}  // namespace view
