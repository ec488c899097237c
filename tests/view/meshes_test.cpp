/*
 * Checks generated mesh data on the CPU, with no drawing. The winding of each triangle is compared
 * with the direction from the shape's centre, so a face turned inside out is counted. The closed
 * shapes are also held to their expected extents and unit normals, while the limb mesh is first
 * stretched as its shader would do it.
 */
#include "view/meshes.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Every real triangle of a closed convex mesh centred on the origin faces away from it.
template <class Mesh, class Pos>
int InwardTriangles(const Mesh& m, Pos pos, Vec3 centre = {0, 0, 0}) {
  int inward = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = pos(m.vertices[m.indices[i]]), b = pos(m.vertices[m.indices[i + 1]]),
         c = pos(m.vertices[m.indices[i + 2]]);
    // The cross product follows the winding order, not the stored normals, so swapped indices show
    // up here.
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-7f) continue;  // collapsed at a pole
    // For a convex shape, the line from the centre to an outward face's centroid runs along its
    // normal; a negative dot product means the face is inward.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) ++inward;
  }
  return inward;
}

TEST(Meshes, ClosedShapesFaceOutwardWithUnitNormalsAndUnitSizes) {
  struct Case {
    view::Shape shape;
    Vec3 half;  // half extents
  } cases[] = {{view::Shape::Box, {0.5f, 0.5f, 0.5f}},
               {view::Shape::Sphere, {0.5f, 0.5f, 0.5f}},
               {view::Shape::Capsule, {0.5f, 1, 0.5f}},
               {view::Shape::Cylinder, {0.5f, 1, 0.5f}}};
  for (const Case& c : cases) {
    view::MeshData m = view::MakeShape(c.shape);
    SCOPED_TRACE(view::ShapeName(c.shape));
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    EXPECT_EQ(InwardTriangles(m, [](const view::MeshVertex& v) { return v.position; }), 0);
    // Starting from reversed extremes lets the first vertex set both bounds.
    Vec3 lo(1e9f), hi(-1e9f);
    for (auto& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hi[k], c.half[k], 1e-4f) << "axis " << k;
      EXPECT_NEAR(lo[k], -c.half[k], 1e-4f) << "axis " << k;
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
}

TEST(Meshes, PlaneFacesUp) {
  view::MeshData m = view::MakePlane();
  ASSERT_EQ(m.indices.size(), 6u);
  for (size_t i = 0; i < 6; i += 3) {
    Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
         c = m.vertices[m.indices[i + 2]].position;
    // Counter-clockwise winding seen from above gives a normal with positive y.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  }
}

TEST(Meshes, LimbMeshSpansBothEndsAndFacesOutwardWhenStretched) {
  view::LimbMesh m = view::MakeLimbMesh(10, 7);  // an odd stack count is rounded up
  int ends[2] = {0, 0};
  for (auto& v : m.vertices) {
    ++ends[v.end > 0.5f ? 1 : 0];
    EXPECT_NEAR(glm::length(v.offset), 1.0f, 1e-4f);
    EXPECT_TRUE(v.end == 0.0f || v.end == 1.0f);
    // The factor turns end 0 into -1 and end 1 into +1, so the lower end may hold only offsets
    // with y at or below zero and the upper end the opposite.
    EXPECT_GE(v.offset.y * (v.end * 2 - 1), -1e-5f) << "each end holds its own hemisphere";
  }
  EXPECT_EQ(ends[0], ends[1]);
  // Stretched 3 units along y, the way the limb shader places it.
  EXPECT_EQ(InwardTriangles(
                m, [](const view::LimbVertex& v) { return v.offset + Vec3(0, 3 * v.end, 0); }, Vec3(0, 1.5f, 0)),
            0);
}

}  // namespace
