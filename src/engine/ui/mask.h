#pragma once
// Mask: what is drawn below its object is cut to its object's rectangle (the fill of a progress
// bar sliding in from outside its frame). The object's own images and labels are not cut.
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Mask : public Component {
  STICKSTACK_COMPONENT(Mask)
 public:
  void Awake() override;
};

}  // namespace engine
