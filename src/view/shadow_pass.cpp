/*
 * Draws the list's shadows as flat, soft-edged patches in one instanced call. Each instance
 * carries a centre with its darkness, two axes and a clip rectangle; the vertex shader spreads a
 * quad from them and the fragment shader shapes the fade. Init must succeed before Draw.
 */
#include "view/shadow_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "view/gl_api.h"

namespace view {

namespace {

// iAxes holds two (x, z) vectors, so a patch can be stretched or turned but stays level at
// iCentre.y.
const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in vec4 iAxes;
layout(location = 3) in vec4 iClip;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec3 vWorld;
flat out vec4 vClip;
flat out float vDarkness;
void main() {
  vec2 xz = iCentre.xz + iAxes.xy * aCorner.x + iAxes.zw * aCorner.y;
  vWorld = vec3(xz.x, iCentre.y, xz.y);
  vLocal = aCorner;
  vClip = iClip;
  vDarkness = iCentre.w;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Pixels outside the clip rectangle are dropped, so a shadow does not hang over its face's edge.
// Darkness falls as edge to the power 1.5: halfway out edge is 0.75 and about 65% remains. Fog
// fades the rest.
const char* kFragment = R"(
in vec2 vLocal;
in vec3 vWorld;
flat in vec4 vClip;
flat in float vDarkness;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec4 oColour;
void main() {
  if (vWorld.x < vClip.x || vWorld.z < vClip.y || vWorld.x > vClip.z || vWorld.z > vClip.w) discard;
  float edge = max(1.0 - dot(vLocal, vLocal), 0.0);
  float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  float a = vDarkness * edge * sqrt(edge) * (1.0 - fog * fog);
  if (a < 0.003) discard;
  oColour = vec4(0.08, 0.1, 0.18, a);
}
)";

}  // namespace

bool ShadowPass::Init(std::string& error) {
  if (!shader_.Build("shadow", kVertex, kFragment, error)) return false;
  quads_.Init(3);
  return true;
}

// Returns whether anything was drawn; an empty list returns before any GL call. Culling is left on
// and polygon offset off afterwards.
bool ShadowPass::Draw(const DrawList& list, const PassFrame& frame) {
  const auto& shadows = list.Shadows();
  if (shadows.empty()) return false;
  shader_.Use();
  glUniformMatrix4fv(shader_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(shader_.Uniform("uCameraPos"), 1, glm::value_ptr(frame.cameraPosition));
  glUniform2fv(shader_.Uniform("uFogRange"), 1, glm::value_ptr(kFogRange));
  // Seen from above or below alike, and in front of the face it lies a hair above.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  // The instances are passed as they lie in memory, so ShadowInstance's layout must agree with the
  // shader's instance inputs.
  quads_.Draw(shadows.data(), shadows.size(), sizeof(ShadowInstance));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  return true;
}

}  // namespace view
