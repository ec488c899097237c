#pragma once
// Draws the draw list's particles (particles.h) as quads that face the camera, one instanced draw
// for all of them. Each is moved by its age in the shader: thrown from its origin at its velocity,
// slowed by its drag, pulled by its gravity; puffs swell and fade, stars twinkle, confetti spins.
// Premultiplied blending lets the glowing ones add light and the others lie over what is behind,
// in the same draw.
#include <string>

#include "view/draw_list.h"
#include "view/pass_support.h"
#include "view/shader.h"

namespace view {

class ParticlePass {
 public:
  bool Init(std::string& error);
  // Returns whether it drew.
  bool Draw(const DrawList& list, const PassFrame& frame);

 private:
  Shader shader_;
  QuadInstances quads_;
};

}  // namespace view
