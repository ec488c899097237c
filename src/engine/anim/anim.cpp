#include "engine/anim/anim.h"

namespace engine {

void RegisterAnimation() { RegisterComponent<Animator>(); }

}  // namespace engine
