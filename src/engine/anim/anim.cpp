/*
 * Registers Animator as a component, the one type handled here.
 */
#include "engine/anim/anim.h"

namespace engine {

void RegisterAnimation() { Register<Animator>(); }

}  // namespace engine
