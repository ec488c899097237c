#pragma once
// Skeletal animation: clips of bone rotations, controllers (parameters, states, transitions) and
// the Animator component that runs them on a skeleton of scene objects.
#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/controller.h"

namespace engine {

// Makes the animation components loadable by name from scene and template files.
void RegisterAnimation();

}  // namespace engine
