#pragma once
// The sky: drawn where nothing else was, after the solid things, fading from the draw list's clear
// colour at the horizon (the fog's colour too, so that distant things melt into it) up to its
// zenith colour. Nothing is drawn when the list asks for no gradient.
#include <string>

#include "view/draw_list.h"
#include "view/pass_support.h"
#include "view/shader.h"

namespace view {

class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  bool Init(std::string& error);
  // Returns whether it drew.
  bool Draw(const DrawList& list, const PassFrame& frame);

 private:
  Shader shader_;
  unsigned vao_ = 0;
};

}  // namespace view
