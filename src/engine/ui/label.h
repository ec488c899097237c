#pragma once
// Label: text in its object's RectNode, aligned inside the rectangle. Font sizes are canvas
// units (the line height); the window measures and places the text.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
STICKSTACK_ENUM(TextAlign, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)
// The fractions of a rectangle that an alignment puts the text's box at, x from the left and
// y from the top (0.5 centred), in pixel orientation.
Vec2 AlignFractions(TextAlign align);

class Label : public Component {
  STICKSTACK_COMPONENT(Label)
 public:
  std::string text;
  float fontSize = 36;
  Vec4 color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  // A rim around the glyphs (the chunky look of a phone game's titles); alpha 0: a soft shadow.
  Vec4 outlineColor{0, 0, 0, 0};

  float Alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }
  // The text of the state dump and the game (SetText mirrors the text field).
  const std::string& Text() const { return text; }
  void SetText(std::string t) { text = std::move(t); }

  void Awake() override;
  static void Reflect(TypeBuilder<Label>& b);
};

}  // namespace engine
