#pragma once
// The procedural meshes the window draws, built on the CPU once. Sizes follow the usual unit
// primitives: the box is 1 wide, the sphere 1 across, the capsule and the cylinder 1 across and
// 2 tall along y, the plane 10 × 10 on x-z facing +y. Triangles wind counter-clockwise seen from
// outside, in the world's right-handed sense.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace view {

enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kShapeCount = 5;
const char* ShapeName(Shape s);

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

MeshData MakeBox(int divisions = 1);
MeshData MakeSphere(int slices = 24, int stacks = 16);
MeshData MakeCapsule(int slices = 20, int stacks = 16);
MeshData MakeCylinder(int slices = 24);
MeshData MakePlane();
MeshData MakeShape(Shape s);

// A limb: a unit-sphere offset and the end it belongs to (0 at the first joint, 1 at the second).
// The limb shader stretches the two hemispheres apart along the bone, so that one instanced
// mesh draws every limb of every stickman whatever its length.
struct LimbVertex {
  engine::Vec3 offset;
  float end;
};
struct LimbMesh {
  std::vector<LimbVertex> vertices;
  std::vector<uint32_t> indices;
};
LimbMesh MakeLimbMesh(int slices = 10, int stacks = 6);

}  // namespace view
