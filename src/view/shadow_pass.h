#pragma once
// Draws the draw list's blob shadows (shadows.h): soft dark ellipses laid over the ground after
// the solid things, blended, faded by the fog like the ground under them.
#include <string>

#include "view/draw_list.h"
#include "view/pass_support.h"
#include "view/shader.h"

namespace view {

class ShadowPass {
 public:
  bool Init(std::string& error);
  // Returns whether it drew.
  bool Draw(const DrawList& list, const PassFrame& frame);

 private:
  Shader shader_;
  QuadInstances quads_;
};

}  // namespace view
