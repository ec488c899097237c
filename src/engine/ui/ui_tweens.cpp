#include "engine/ui/ui_tweens.h"

#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {

namespace {
// A colour from its value at the start to `to`: the tween runs 0 → 1 and the start is taken by
// the getter, which the manager calls when the tween starts.
TweenHandle Tint(TweenManager& tweens, const Tracked* owner, Vec4* color, const Vec4& to, float duration) {
  auto from = std::make_shared<Vec4>();
  return tweens.Float(
      owner,
      [color, from] {
        *from = *color;
        return 0.0f;
      },
      [color, from, to](float t) { *color = *from + (to - *from) * t; }, 1.0f, duration);
}
}  // namespace

TweenHandle FadeImage(TweenManager& tweens, Image& image, float toAlpha, float duration) {
  Image* i = &image;
  return tweens.Float(
      i, [i] { return i->color.w; }, [i](float a) { i->color.w = a; }, toAlpha, duration);
}

TweenHandle FadeLabel(TweenManager& tweens, Label& label, float toAlpha, float duration) {
  Label* l = &label;
  return tweens.Float(
      l, [l] { return l->color.w; }, [l](float a) { l->color.w = a; }, toAlpha, duration);
}

TweenHandle TintImage(TweenManager& tweens, Image& image, const Vec4& toColor, float duration) {
  return Tint(tweens, &image, &image.color, toColor, duration);
}

TweenHandle TintLabel(TweenManager& tweens, Label& label, const Vec4& toColor, float duration) {
  return Tint(tweens, &label, &label.color, toColor, duration);
}

TweenHandle FillImage(TweenManager& tweens, Image& image, float toFill, float duration) {
  Image* i = &image;
  return tweens.Float(
      i, [i] { return i->fillAmount; }, [i](float f) { i->fillAmount = f; }, toFill, duration);
}

}  // namespace engine
