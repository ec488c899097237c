#pragma once
// SkinnedMeshRenderer: a body that follows a skeleton of scene objects, and a primitive with blend
// shapes.
//
// The body is a list of parts, each a capsule fixed to a bone: from `from` to `to` (points in the
// bone's local space) with `radius` (scaled by the bone's world x scale). A part whose two points
// are equal is a sphere. Bones are the first objects of the parts' names at or below `rootBone`
// (the renderer's own object when unset), found once.
//
// Blend shapes deform the primitive `mesh` (none by default): shape i at weight w (0 to 100)
// scales the size towards its `scale`, so the drawn size is size × (1 + Σ (scale_i − 1) × w_i / 100).
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct BodyPart {
  std::string bone;
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  float radius = 0.05f;
};

struct BlendShape {
  std::string name;
  Vec3 scale{1, 1, 1};  // the primitive's size factor at weight 100
  float weight = 0;     // 0 to 100
};

// A body part placed in the world, ready to draw.
struct WorldCapsule {
  Vec3 a;
  Vec3 b;
  float radius;
};

class SkinnedMeshRenderer : public Renderer {
  STICKSTACK_COMPONENT(SkinnedMeshRenderer)
 public:
  Ref<SceneObject> rootBone;
  std::vector<BodyPart> parts;
  Primitive mesh = Primitive::None;
  Vec3 size{1, 1, 1};
  Vec3 center{0, 0, 0};
  std::vector<BlendShape> blendShapes;

  // --- blend shapes (an index outside the list is ignored; its weight reads 0) ----------------
  int BlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  int GetBlendShapeIndex(const std::string& name) const;  // -1 when there is none
  float GetBlendShapeWeight(int index) const;
  void SetBlendShapeWeight(int index, float weight);
  // The primitive's size with the blend shapes applied.
  Vec3 DeformedSize() const;

  // --- the body -------------------------------------------------------------------------------
  // Appends the world capsules of the parts whose bones exist; no allocation once `out` has room.
  void AppendCapsules(std::vector<WorldCapsule>& out) const;
  // Finds the bones again (after `rootBone`, `parts` or the skeleton changed).
  void Rebind();

  static void Reflect(TypeBuilder<SkinnedMeshRenderer>& b);

 private:
  void BindIfStale() const;
  mutable std::vector<Ref<SceneObject>> partBones_;
  mutable const SceneObject* boundRoot_ = nullptr;
  mutable bool bound_ = false;
};

}  // namespace engine
