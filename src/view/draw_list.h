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

  void AddMesh(Shape shape, const engine::Mat4& model, const engine::Vec4& colour) {
    meshes_[static_cast<size_t>(shape)].push_back({model, colour});
  }
  void AddLimb(const engine::Vec3& a, const engine::Vec3& b, float radius, const engine::Vec4& colour) {
    limbs_.push_back({engine::Vec4(a, radius), engine::Vec4(b, 0), colour});
  }
  const std::vector<MeshInstance>& Meshes(Shape s) const { return meshes_[static_cast<size_t>(s)]; }
  const std::vector<LimbInstance>& Limbs() const { return limbs_; }
  size_t InstanceCount() const;

  CameraView camera;
  engine::Vec4 clearColour{0.55f, 0.78f, 0.95f, 1};
  int stickmen = 0;  // skeletons drawn this frame (the overlay shows it)

 private:
  std::array<std::vector<MeshInstance>, kShapeCount> meshes_;
  std::vector<LimbInstance> limbs_;
};

}  // namespace view
