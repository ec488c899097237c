#pragma once
// Text3D: a label standing in the world at its object's position (plus an offset), drawn facing
// the screen and growing and shrinking with distance, like the multipliers over the end steps.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/label.h"

namespace engine {

class Text3D : public Component {
  STICKSTACK_COMPONENT(Text3D)
 public:
  std::string text;
  float size = 1;  // line height in world units
  Vec4 color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;  // of the text around its point
  Vec3 offset{0, 0, 0};                     // from the object, in world axes

  const std::string& Text() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  Vec3 WorldPoint() const { return Object().Position() + offset; }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Text3D>& b);
};

}  // namespace engine
