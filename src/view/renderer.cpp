/*
 * Draws the 3D part of a frame from a draw list, with one instanced draw for each shape or limb
 * list that has items. Init, which needs a current GL context and must succeed before Render,
 * builds the shaders and the batches: fixed geometry plus an instance buffer refilled at each
 * draw. Render draws the solid things first, writing depth, then the sky, shadows, see-through
 * things and particles, blended and only tested against that depth. DrawPass serves both rounds of
 * meshes and limbs, and the counts in stats_ start from zero each frame.
 */
#include "view/renderer.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "view/gl_api.h"

namespace view {

namespace {

// Lighting shared by meshes and limbs: a sky/ground hemisphere, one sun, distance fog into the
// sky colour.
const char* kLighting = R"(
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uCameraPos;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
vec3 Shade(vec3 albedo, vec3 n, vec3 world) {
  vec3 sky = vec3(0.62, 0.66, 0.75), ground = vec3(0.30, 0.27, 0.25);
  vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 c = albedo * (ambient * 0.85 + vec3(1.0, 0.96, 0.88) * sun * 0.6);
  float fog = clamp((length(world - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  return mix(c, uFogColour, fog * fog);
}
)";

// Locations 2 to 5 carry the columns of the model matrix. The inverse transpose keeps normals
// square to a surface under uneven scale: scaled by 2 in x, a slope along (1, -1, 0) becomes (2,
// -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular. Its length is put
// right in the fragment shader.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vColour = iColour;
  gl_Position = uViewProjection * world;
}
)";

// Places one shared limb mesh between the points iA.xyz and iB.xyz with radius iA.w. aEnd picks
// the end and aOffset is scaled by the radius alone, so the ends keep their shape however long the
// limb is. From (0, 0, 0) to (0, 2, 0) with radius 0.1, offset (1, 0, 0) at end 1 lands on (0, 2,
// -0.1). A limb of no length points up, and a nearly vertical one takes x as its reference,
// because the cross product with a parallel vector would vanish.
const char* kLimbVertex = R"(
layout(location = 0) in vec3 aOffset;
layout(location = 1) in float aEnd;
layout(location = 2) in vec4 iA;
layout(location = 3) in vec4 iB;
layout(location = 4) in vec4 iColour;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
void main() {
  vec3 axis = iB.xyz - iA.xyz;
  float len = length(axis);
  vec3 y = len > 1e-5 ? axis / len : vec3(0.0, 1.0, 0.0);
  vec3 ref = abs(y.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 x = normalize(cross(y, ref));
  vec3 z = cross(x, y);
  vec3 n = x * aOffset.x + y * aOffset.y + z * aOffset.z;
  vec3 world = mix(iA.xyz, iB.xyz, aEnd) + n * iA.w;
  vWorld = world;
  vNormal = n;
  vColour = iColour;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Init joins this head, kLighting and the main below in that order, so Shade is declared before it
// is called. Both vertex shaders feed the result, so their outputs must keep these names and
// types.
const char* kLitFragmentHead = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
out vec4 oColour;
)";
// Planes are drawn without culling; turning the normal on a back face lights the side that is
// seen.
const char* kLitFragmentMain = R"(
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  oColour = vec4(Shade(vColour.rgb, n, vWorld), vColour.a);
}
)";

// The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so the instance
// buffer must be bound first. The divisor of 1 steps it once per instance instead of once per
// vertex.
void InstanceAttribute(GLuint location, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, 1);
}

}  // namespace

Renderer::~Renderer() {
  if (!ready_) return;
  auto drop = [](Batch& b) {
    glDeleteBuffers(1, &b.vertices);
    glDeleteBuffers(1, &b.indices);
    glDeleteBuffers(1, &b.instances);
    glDeleteVertexArrays(1, &b.vao);
  };
  for (auto& b : shapes_) drop(b);
  drop(limbs_);
}

bool Renderer::Init(std::string& error) {
  const std::string litFragment = std::string(kLitFragmentHead) + kLighting + kLitFragmentMain;
  if (!meshShader_.Build("mesh", kMeshVertex, litFragment.c_str(), error)) return false;
  if (!limbShader_.Build("limb", kLimbVertex, litFragment.c_str(), error)) return false;
  if (!sky_.Init(error) || !shadows_.Init(error) || !particles_.Init(error)) return false;

  for (int s = 0; s < kShapeCount; ++s) {
    Batch& b = shapes_[static_cast<size_t>(s)];
    MeshData mesh = MakeShape(static_cast<Shape>(s));
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const GLsizei vs = sizeof(MeshVertex);
    // Reads a vertex as two vec3s, position first and the normal right behind it; MeshVertex must
    // keep that order.
    for (GLuint a = 0; a < 2; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(sizeof(engine::Vec3) * a));
    }
    glGenBuffers(1, &b.indices);
    // The index buffer binding is stored in the vertex array, which is why DrawPass can bind the
    // vertex array alone before drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.indexCount = static_cast<int>(mesh.indices.size());
    glGenBuffers(1, &b.instances);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    const GLsizei is = sizeof(MeshInstance);
    // A matrix takes four locations, one per column, at 0, 16, 32 and 48 bytes from the start of
    // model.
    for (GLuint c = 0; c < 4; ++c)
      InstanceAttribute(2 + c, 4, is, offsetof(MeshInstance, model) + sizeof(engine::Vec4) * c);
    InstanceAttribute(6, 4, is, offsetof(MeshInstance, colour));
  }

  {
    LimbMesh mesh = MakeLimbMesh();
    Batch& b = limbs_;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(LimbVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LimbVertex),
                          reinterpret_cast<const void*>(offsetof(LimbVertex, offset)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(LimbVertex),
                          reinterpret_cast<const void*>(offsetof(LimbVertex, end)));
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.indexCount = static_cast<int>(mesh.indices.size());
    glGenBuffers(1, &b.instances);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    const GLsizei is = sizeof(LimbInstance);
    // Locations 0 and 1 hold the limb's own vertices, so the instances start at 2, as kLimbVertex
    // declares.
    InstanceAttribute(2, 4, is, offsetof(LimbInstance, a));
    InstanceAttribute(3, 4, is, offsetof(LimbInstance, b));
    InstanceAttribute(4, 4, is, offsetof(LimbInstance, colour));
  }

  glBindVertexArray(0);
  ready_ = true;
  return true;
}

// Replaces the storage but keeps the buffer's name, so the attribute pointers set in Init stay
// valid. Capacity never shrinks; it grows to one and a half times the bytes that did not fit.
void Renderer::Upload(unsigned& buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = bytes + bytes / 2;
  // Orphaning the old storage spares the driver a wait for the previous frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// glUniform calls act on the program in use, so the caller must call Use on this shader first.
void Renderer::SetFrameUniforms(const Shader& s, const DrawList& list) {
  const engine::Mat4 vp = list.camera.projection * list.camera.view;
  glUniformMatrix4fv(s.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
  const engine::Vec3 sun = glm::normalize(engine::Vec3(-0.35f, 0.85f, -0.4f));
  glUniform3fv(s.Uniform("uSunDir"), 1, glm::value_ptr(sun));
  glUniform3fv(s.Uniform("uCameraPos"), 1, glm::value_ptr(list.camera.position));
  // Fog takes the clear colour, so far things fade into the background.
  glUniform3fv(s.Uniform("uFogColour"), 1, glm::value_ptr(engine::Vec3(list.clearColour)));
  // With the range 60 to 220, something 140 away is halfway through it, and squaring that in Shade
  // gives a quarter of full fog.
  glUniform2f(s.Uniform("uFogRange"), kFogRange.x, kFogRange.y);
}

// Draws either the solid or the see-through lists. It sets no blending or depth writing itself;
// Render has to choose those before each call.
void Renderer::DrawPass(const DrawList& list, bool seeThrough) {
  bool meshUniforms = false;
  for (int s = 0; s < kShapeCount; ++s) {
    const auto& items = list.Meshes(static_cast<Shape>(s), seeThrough);
    if (items.empty()) continue;
    // The shader and its uniforms are set at the first shape that has items, so a pass without
    // meshes skips them.
    if (!meshUniforms) {
      meshShader_.Use();
      SetFrameUniforms(meshShader_, list);
      meshUniforms = true;
    }
    Batch& b = shapes_[static_cast<size_t>(s)];
    // Planes are seen from both sides (the track from below in a death view).
    if (static_cast<Shape>(s) == Shape::Plane) glDisable(GL_CULL_FACE);
    glBindVertexArray(b.vao);
    Upload(b.instances, b.instanceCapacity, items.data(), items.size() * sizeof(MeshInstance));
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(items.size()));
    // Render turned culling on once for the whole frame, so it must be back on for the shapes and
    // limbs that follow.
    if (static_cast<Shape>(s) == Shape::Plane) glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.instances += items.size();
  }
  const auto& limbs = list.Limbs(seeThrough);
  if (!limbs.empty()) {
    limbShader_.Use();
    SetFrameUniforms(limbShader_, list);
    glBindVertexArray(limbs_.vao);
    Upload(limbs_.instances, limbs_.instanceCapacity, limbs.data(), limbs.size() * sizeof(LimbInstance));
    glDrawElementsInstanced(GL_TRIANGLES, limbs_.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(limbs.size()));
    ++stats_.drawCalls;
    stats_.instances += limbs.size();
  }
}

void Renderer::Render(const DrawList& list, int width, int height) {
  stats_ = {};
  glViewport(0, 0, width, height);
  glClearColor(list.clearColour.x, list.clearColour.y, list.clearColour.z, list.clearColour.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The view matrix mirrors the world's handedness into OpenGL's, so outside faces come out
  // clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  // Goes first because its depth is what hides the later, blended things behind solid ones.
  DrawPass(list, false);
  const PassFrame frame{list.camera.view, list.camera.projection * list.camera.view, list.camera.position,
                        engine::Vec3(list.clearColour)};
  // See-through things after everything solid, blended over it, without hiding what lies behind
  // them from each other; the sky fills what is left, and the shadows lie on the solid ground.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Must come before the other blended things: they leave no depth behind, so a sky drawn after
  // them would cover them.
  stats_.drawCalls += sky_.Draw(list, frame) ? 1 : 0;
  if (shadows_.Draw(list, frame)) {
    ++stats_.drawCalls;
    stats_.instances += list.Shadows().size();
  }
  DrawPass(list, true);
  if (particles_.Draw(list, frame)) {
    ++stats_.drawCalls;
    stats_.instances += list.Particles().size();
  }
  // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing its
  // depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace view
