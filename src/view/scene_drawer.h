#pragma once
// Reads a scene into a draw list: the camera, the mesh renderers' primitives, the stickmen's
// bodies (capsules on their skeletons, ragdolls included, since those move the same bones), blend
// shapes, and level geometry that has colliders but no renderer. It only reads the scene; nothing
// here touches GL, and once warm it allocates nothing.
#include <vector>

#include "engine/scene/scene.h"
#include "view/draw_list.h"

namespace engine {
struct WorldCapsule;
struct ComponentType;
}  // namespace engine

namespace view {

class SceneDrawer {
 public:
  SceneDrawer();
  ~SceneDrawer();
  // `aspect` is the target's width over height.
  void Gather(const engine::Scene& scene, float aspect, DrawList& out);

 private:
  void GatherCamera(const engine::Scene& scene, float aspect, DrawList& out);
  void GatherObject(const engine::SceneObject& o, DrawList& out);

  std::vector<engine::WorldCapsule>* capsules_;  // scratch, kept between frames
};

}  // namespace view
