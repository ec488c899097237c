/*
 * Fills the background with a vertical gradient by running a fragment shader over one oversized
 * triangle. Init must succeed before Draw, since it builds the shader and the vertex array that
 * Draw binds. Each Draw takes its two colours from the draw list and its camera from the frame.
 */
#include "view/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "view/gl_api.h"

namespace view {

namespace {

// One triangle over the whole screen, on the far plane, wound clockwise like every front face the
// renderer keeps.
const char* kVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 1 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.99999, 1.0);  // on the far plane, and not clipped by it
}
)";

// Unprojects the pixel to a far point and takes the direction from the camera to it. Directions at
// or below the horizon clamp to the plain horizon colour; dir.y of 0.2 gives about 0.54 of the
// zenith, and 0.45 or more gives all of it.
const char* kFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 oColour;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  // Most of the change comes low over the horizon, where a runner's camera sees the sky.
  float up = pow(clamp(dir.y / 0.45, 0.0, 1.0), 0.75);
  oColour = vec4(mix(uHorizon, uZenith, up), 1.0);
}
)";

}  // namespace

SkyPass::~SkyPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::Init(std::string& error) {
  if (!shader_.Build("sky", kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);  // the core profile draws nothing without one
  return true;
}

bool SkyPass::Draw(const DrawList& list, const PassFrame& frame) {
  // The zenith's w is only a switch; the colour is in xyz.
  if (list.skyZenith.w <= 0) return false;
  shader_.Use();
  const engine::Mat4 inverse = glm::inverse(frame.viewProjection);
  glUniformMatrix4fv(shader_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(shader_.Uniform("uCameraPos"), 1, glm::value_ptr(frame.cameraPosition));
  const engine::Vec3 horizon(list.clearColour), zenith(list.skyZenith);
  glUniform3fv(shader_.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
  glUniform3fv(shader_.Uniform("uZenith"), 1, glm::value_ptr(zenith));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return true;
}

}  // namespace view
