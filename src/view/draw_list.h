#pragma once
// What one frame draws, gathered on the CPU before any GL call: instances per procedural shape,
// limb capsules and the camera. The lists keep their capacity from frame to
// frame, so that filling them allocates nothing once the game has warmed up.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "view/meshes.h"

namespace view {

struct MeshInstance {
  engine::Mat4 model;
  engine::Vec4 colour;
};

// A capsule from `a` to `b` (the same point makes a ball).
struct LimbInstance {
  engine::Vec4 a;  // xyz, radius in w
  engine::Vec4 b;  // xyz, w unused
  engine::Vec4 colour;
};

struct CameraView {
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0, 0, 0};
};

class DrawList {
 public:
  void Clear();

  // A colour with alpha below 1 goes to the see-through lists, drawn blended after the rest.
  void AddMesh(Shape shape, const engine::Mat4& model, const engine::Vec4& colour) {
    meshes_[Slot(shape, colour)].push_back({model, colour});
  }
  void AddLimb(const engine::Vec3& a, const engine::Vec3& b, float radius, const engine::Vec4& colour) {
    limbs_[colour.w < 1 ? 1 : 0].push_back({engine::Vec4(a, radius), engine::Vec4(b, 0), colour});
  }
  const std::vector<MeshInstance>& Meshes(Shape s, bool seeThrough = false) const {
    return meshes_[static_cast<size_t>(s) + (seeThrough ? kShapeCount : 0)];
  }
  const std::vector<LimbInstance>& Limbs(bool seeThrough = false) const { return limbs_[seeThrough ? 1 : 0]; }
  size_t InstanceCount() const;

  CameraView camera;
  engine::Vec4 clearColour{0.55f, 0.78f, 0.95f, 1};
  int stickmen = 0;  // skeletons drawn this frame (the overlay shows it)

 private:
  static size_t Slot(Shape s, const engine::Vec4& colour) {
    return static_cast<size_t>(s) + (colour.w < 1 ? kShapeCount : 0);
  }
  std::array<std::vector<MeshInstance>, 2 * kShapeCount> meshes_;
  std::array<std::vector<LimbInstance>, 2> limbs_;
};

}  // namespace view
