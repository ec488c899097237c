/*
 * Does no cutting itself; it warns at Awake about a missing RectNode.
 */
#include "engine/ui/mask.h"

#include "engine/ui/image.h"

namespace engine {

void Mask::Awake() { WarnIfNoRectNode(*this); }

}  // namespace engine
