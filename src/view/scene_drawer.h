#pragma once
// Reads a scene into a draw list: the camera, the mesh renderers' primitives, the stickmen's
// bodies (capsules on their skeletons, ragdolls included, since those move the same bones), blend
// shapes, level geometry that has colliders but no renderer, the shadows of what it draws and the
// scenery around the level. It only reads the scene; nothing
// here touches GL, and once warm it allocates nothing.
#include <unordered_map>
#include <vector>

#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/scene.h"
#include "view/draw_list.h"
#include "view/scenery_drawer.h"
#include "view/shadows.h"

namespace view {

class SceneDrawer {
 public:
  // `aspect` is the target's width over height.
  void Gather(const engine::Scene& scene, float aspect, DrawList& out);

 private:
  void GatherCamera(const engine::Scene& scene, float aspect, DrawList& out);
  void GatherObject(const engine::SceneObject& o, DrawList& out);
  // Level geometry without a renderer is drawn from its solid colliders; objects with a renderer
  // on themselves, an ancestor, a descendant (a stickman's capsule, say) or a sibling (a blend
  // cube's collider beside its mesh) are left to it.
  bool DrawsItsColliders(const engine::SceneObject& o);

  std::vector<engine::WorldCapsule> capsules_;    // scratch, kept between frames
  std::unordered_map<int, bool> collidersDrawn_;  // by object id (ids are never reused)
  int obstacleLayer_ = -2, stepLayer_ = -2, endStepLayer_ = -2;
  Shadows shadows_;
  SceneryDrawer scenery_;
};

}  // namespace view
