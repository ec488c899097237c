/*
 * Builds vertex and index lists for simple solids. Each generator lays out rings or grids of
 * points, joins them into quads and leaves the winding to a last pass that compares every triangle
 * with its normals. The capsule is not generated on its own: it reshapes the limb mesh, whose two
 * hemispheres are already split at the equator. Seams and hard edges repeat vertices, so that each
 * copy can carry its own normal or end.
 */
#include "view/meshes.h"

#include <cmath>

namespace view {

using engine::Vec3;

const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::Box:
      return "box";
    case Shape::Sphere:
      return "sphere";
    case Shape::Capsule:
      return "capsule";
    case Shape::Cylinder:
      return "cylinder";
    case Shape::Plane:
      return "plane";
  }
  return "?";
}

namespace {

// Makes every triangle face the way its vertices' normals point, so that generators need not
// get each winding right by hand.
template <class Mesh, class NormalOf>
void OrientTriangles(Mesh& m, NormalOf normalOf) {
  // Swapping two indices turns a triangle over. The sum of the three normals stands for outward,
  // so this works on curved and flat faces alike; a triangle without area gives a dot of 0 and
  // stays as it is.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, normalOf(a) + normalOf(b) + normalOf(c)) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// The corners must go round the quad in order, since it is cut along a-c: 0, 1, 2, 3 gives the
// triangles 0 1 2 and 0 2 3.
void AddQuad(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  idx.insert(idx.end(), {a, b, c, a, c, d});
}

// A grid of rings (a sphere-like surface) joined quad by quad; degenerate quads at the poles
// are harmless.
void JoinRings(std::vector<uint32_t>& idx, int rings, int slices) {
  // A ring holds slices + 1 vertices, the last on the same spot as the first, so the seam closes
  // without wrapping an index. Indices start at 0: the rings must be the first vertices of the
  // mesh.
  const uint32_t stride = static_cast<uint32_t>(slices + 1);
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < slices; ++s) {
      uint32_t a = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      AddQuad(idx, a, a + stride, a + stride + 1, a + 1);
    }
}

// Ring 0 is the pole at +y and ring `rings` the one at -y, so `rings` counts the gaps between
// rings here, while JoinRings counts the rings themselves.
Vec3 SpherePoint(int ring, int rings, int slice, int slices) {
  float phi = engine::kPi * static_cast<float>(ring) / static_cast<float>(rings);
  float theta = 2 * engine::kPi * static_cast<float>(slice) / static_cast<float>(slices);
  return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

void Fix(MeshData& m) {
  OrientTriangles(m, [](const MeshVertex& v) { return v.normal; });
}

}  // namespace

// Faces share no vertices, which keeps the edges sharp: with 1 division there are 6 × 4 = 24
// vertices and 36 indices. `divisions` must be at least 1, as the grid steps divide by it.
MeshData MakeBox(int divisions) {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // u must not be parallel to n or the cross product would vanish, so the two y faces take x
    // instead of y.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= divisions; ++i)
      for (int j = 0; j <= divisions; ++j) {
        float a = static_cast<float>(i) / static_cast<float>(divisions) - 0.5f;
        float b = static_cast<float>(j) / static_cast<float>(divisions) - 0.5f;
        m.vertices.push_back({n * 0.5f + u * a + v * b, n});
      }
    const uint32_t stride = static_cast<uint32_t>(divisions + 1);
    for (int i = 0; i < divisions; ++i)
      for (int j = 0; j < divisions; ++j) {
        uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
        AddQuad(m.indices, a, a + stride, a + stride + 1, a + 1);
      }
  }
  Fix(m);
  return m;
}

MeshData MakeSphere(int slices, int stacks) {
  MeshData m;
  for (int r = 0; r <= stacks; ++r)
    for (int s = 0; s <= slices; ++s) {
      Vec3 n = SpherePoint(r, stacks, s, slices);
      m.vertices.push_back({n * 0.5f, n});
    }
  // Stacks are gaps, so there is one more ring than stacks.
  JoinRings(m.indices, stacks + 1, slices);
  Fix(m);
  return m;
}

// The equator ring is stored twice, first with end 1 for the upper half and then with end 0 for
// the lower. The quads between the two copies have no area until the ends are pulled apart, when
// they become the tube. With 6 stacks, rings 0 to 6 with ring 3 doubled make 8 rings.
LimbMesh MakeLimbMesh(int slices, int stacks) {
  if (stacks % 2) ++stacks;  // the equator ring must exist, once for each end
  LimbMesh m;
  int rings = 0;
  for (int r = 0; r <= stacks; ++r) {
    const int copies = r == stacks / 2 ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      float end = (r < stacks / 2 || (r == stacks / 2 && c == 0)) ? 1.0f : 0.0f;
      for (int s = 0; s <= slices; ++s) m.vertices.push_back({SpherePoint(r, stacks, s, slices), end});
      ++rings;
    }
  }
  JoinRings(m.indices, rings, slices);
  // Seen as a capsule from 0 to +y, a vertex sits at offset + end·y.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    // Winding is tested on the stretched shape because on the plain sphere the tube's triangles
    // are flat and have no facing.
    auto at = [&](uint32_t k) { return m.vertices[k].offset + Vec3(0, m.vertices[k].end, 0); };
    Vec3 a = at(m.indices[i]), b = at(m.indices[i + 1]), c = at(m.indices[i + 2]);
    Vec3 n =
        m.vertices[m.indices[i]].offset + m.vertices[m.indices[i + 1]].offset + m.vertices[m.indices[i + 2]].offset;
    if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return m;
}

// Halving the offsets gives a radius of 0.5, and the ends move to y = 0.5 and -0.5, so the poles
// land at 0.5 + 0.5 = 1 and at -1. The limb's offsets are of unit length and serve as normals; its
// winding still holds after the shrinking, so no Fix is needed.
MeshData MakeCapsule(int slices, int stacks) {
  LimbMesh limb = MakeLimbMesh(slices, stacks);
  MeshData m;
  m.indices = limb.indices;
  for (const LimbVertex& v : limb.vertices) {
    m.vertices.push_back({v.offset * 0.5f + Vec3(0, v.end - 0.5f, 0), v.offset});
  }
  return m;
}

MeshData MakeCylinder(int slices) {
  MeshData m;
  // The rims are made twice, with radial normals for the side and with the cap's normal for the
  // caps, which keeps the edge between them sharp.
  auto ring = [&](float y, bool side, Vec3 capNormal) {
    for (int s = 0; s <= slices; ++s) {
      float theta = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(slices);
      Vec3 radial(std::cos(theta), 0, std::sin(theta));
      Vec3 p = radial * 0.5f + Vec3(0, y, 0);
      Vec3 n = side ? radial : capNormal;
      m.vertices.push_back({p, n});
    }
  };
  const uint32_t stride = static_cast<uint32_t>(slices + 1);
  // The side's rings go in first because JoinRings counts from vertex 0.
  ring(1, true, {});
  ring(-1, true, {});
  JoinRings(m.indices, 2, slices);
  for (float y : {1.0f, -1.0f}) {
    Vec3 n(0, y, 0);
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0, y, 0), n});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    ring(y, false, n);
    // A fan round the centre, one triangle per slice; the rim's repeated last vertex closes it.
    for (uint32_t s = 0; s + 1 < stride; ++s) m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
  }
  Fix(m);
  return m;
}

MeshData MakePlane() {
  MeshData m;
  const Vec3 n(0, 1, 0);
  // In this order the first triangle faces -y, its cross product being (0, -100, 0), and Fix turns
  // it over to match the normal.
  for (Vec3 p : {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)}) m.vertices.push_back({p, n});
  AddQuad(m.indices, 0, 1, 2, 3);
  Fix(m);
  return m;
}

MeshData MakeShape(Shape s) {
  switch (s) {
    case Shape::Box:
      return MakeBox();
    case Shape::Sphere:
      return MakeSphere();
    case Shape::Capsule:
      return MakeCapsule();
    case Shape::Cylinder:
      return MakeCylinder();
    case Shape::Plane:
      return MakePlane();
  }
  return {};
}

}  // namespace view
