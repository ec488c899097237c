/*
 * Draws the frame's particles as camera-facing quads in one instanced call. Nothing is simulated
 * here: the vertex shader works out place, size and fading from each particle's age and birth
 * values, and the fragment shader cuts the shape out of the quad. Init must succeed before Draw,
 * which sets its own blending and culling and then puts fixed values back for whatever is drawn
 * next.
 */
#include "view/particle_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "view/gl_api.h"

namespace view {

namespace {

// iOrigin.w is the age and iVelocity.w the life, both in the same unit. iLook packs size, upward
// gravity, drag and a sprite number, with 8 added when the particle glows: 9 is a glowing sprite
// 1. Drag is held at 0.001 or more because the motion divides by it. With drag 1 and age 1,
// `moved` is about 0.63, so the particle has gone 0.63 of its starting velocity plus 0.37 of
// gravity.
const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iOrigin;
layout(location = 2) in vec4 iVelocity;
layout(location = 3) in vec4 iColour;
layout(location = 4) in vec4 iLook;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec2 vLocal;
out vec4 vColour;
flat out float vSprite;
flat out float vGlows;
void main() {
  float age = iOrigin.w, f = age / iVelocity.w;
  float drag = max(iLook.z, 0.001);
  // The closed form of a throw slowed by drag k under gravity g.
  float moved = (1.0 - exp(-drag * age)) / drag;
  vec3 p = iOrigin.xyz + iVelocity.xyz * moved + vec3(0.0, iLook.y, 0.0) * (age - moved) / drag;
  float sprite = mod(iLook.w, 8.0);
  float size = iLook.x, alpha = iColour.a;
  vec2 corner = aCorner;
  if (sprite < 0.5) {
    size *= 0.6 + 0.9 * f;
    alpha *= (1.0 - f) * (1.0 - f);
  } else if (sprite < 1.5) {
    size *= pow(sin(3.14159 * clamp(f, 0.0, 1.0)), 0.6);
  } else {
    float spin = age * 8.0 + dot(iOrigin.xyz, vec3(12.9, 78.2, 37.7));
    corner = mat2(cos(spin), sin(spin), -sin(spin), cos(spin)) * vec2(corner.x, corner.y * abs(sin(spin * 0.7)));
    alpha *= 1.0 - f * f * f * f;
  }
  vec3 world = p + (uRight * corner.x + uUp * corner.y) * size;
  float fog = clamp((length(world - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  vLocal = aCorner;
  vColour = vec4(iColour.rgb, alpha * (1.0 - fog * fog));
  vSprite = sprite;
  vGlows = iLook.w >= 8.0 ? 1.0 : 0.0;
  // Not yet born, or dead: off the screen.
  gl_Position = (age < 0.0 || f >= 1.0) ? vec4(2.0, 2.0, 2.0, 1.0) : uViewProjection * vec4(world, 1.0);
}
)";

// The colour leaves already multiplied by its alpha, which Draw's blending counts on. Alpha then
// only says how much of the background is hidden: at a = 0.8 a plain particle leaves 20% of it and
// a glowing one 60%, though both add the same light.
const char* kFragment = R"(
in vec2 vLocal;
in vec4 vColour;
flat in float vSprite;
flat in float vGlows;
out vec4 oColour;
void main() {
  float r2 = dot(vLocal, vLocal);
  float shape = 1.0;
  vec3 colour = vColour.rgb;
  if (vSprite < 0.5) {
    shape = smoothstep(1.0, 0.35, r2);
  } else if (vSprite < 1.5) {
    // Four points and a white-hot core.
    vec2 a = abs(vLocal);
    float arms = max(exp(-a.x * 10.0) * (1.0 - a.y), exp(-a.y * 10.0) * (1.0 - a.x));
    float core = exp(-r2 * 12.0);
    shape = clamp(arms + core, 0.0, 1.0);
    colour = mix(colour, vec3(1.0), core * 0.6);
  }
  float a = vColour.a * shape;
  if (a < 0.004) discard;
  // A glowing particle adds its light and dims what is behind it only a little, so that it shows
  // on the light track as well as on the sky.
  oColour = vec4(colour * a, vGlows > 0.5 ? a * 0.5 : a);
}
)";

}  // namespace

bool ParticlePass::Init(std::string& error) {
  if (!shader_.Build("particle", kVertex, kFragment, error)) return false;
  quads_.Init(4);
  return true;
}

// Returns whether anything was drawn; with no particles the GL state is not touched.
bool ParticlePass::Draw(const DrawList& list, const PassFrame& frame) {
  const auto& particles = list.Particles();
  if (particles.empty()) return false;
  shader_.Use();
  glUniformMatrix4fv(shader_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  // The view's rows are the camera's right and up in the world.
  const engine::Vec3 right(frame.view[0][0], frame.view[1][0], frame.view[2][0]);
  // glm indexes by column first, so a row is gathered across three columns.
  const engine::Vec3 up(frame.view[0][1], frame.view[1][1], frame.view[2][1]);
  glUniform3fv(shader_.Uniform("uRight"), 1, glm::value_ptr(right));
  glUniform3fv(shader_.Uniform("uUp"), 1, glm::value_ptr(up));
  glUniform3fv(shader_.Uniform("uCameraPos"), 1, glm::value_ptr(frame.cameraPosition));
  glUniform2fv(shader_.Uniform("uFogRange"), 1, glm::value_ptr(kFogRange));
  glDisable(GL_CULL_FACE);
  // The source factor is one because the shader has already applied alpha; the usual source-alpha
  // factor would darken the particles a second time.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  quads_.Draw(particles.data(), particles.size(), sizeof(ParticleInstance));
  // Back to blending for colours not multiplied by alpha. These are set values, not the state
  // found on entry.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  return true;
}

}  // namespace view
