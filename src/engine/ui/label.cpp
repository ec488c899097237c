/*
 * Turns an alignment into placement fractions, and warns at Awake when a label has no rectangle.
 */
#include "engine/ui/label.h"

#include "engine/ui/image.h"

namespace engine {

Vec2 AlignFractions(TextAlign align) {
  // Relies on the enum's row order, three to a row: Right is 5, giving x = 2 * 0.5 = 1 and y = 1 *
  // 0.5 = 0.5.
  const int i = static_cast<int>(align);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void Label::Awake() { WarnIfNoRectNode(*this); }

void Label::Reflect(TypeBuilder<Label>& b) {
  b.REFLECT_FIELD(text).REFLECT_FIELD(fontSize).REFLECT_FIELD(color).REFLECT_FIELD(alignment).REFLECT_FIELD(
      outlineColor);
}

}  // namespace engine
