#pragma once
// Tweens of UI colours and fills on the engine's TweenManager. Each reads its start value when it
// starts (after any delay) and ends quietly when its component is destroyed.
//
//   engine::FadeImage(engine::Get().tweens, *barImg, 1, 1.0f)->OnComplete([] { ... });
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Image;
class Label;

TweenHandle FadeImage(TweenManager& tweens, Image& image, float toAlpha, float duration);
TweenHandle FadeLabel(TweenManager& tweens, Label& label, float toAlpha, float duration);
TweenHandle TintImage(TweenManager& tweens, Image& image, const Vec4& toColor, float duration);
TweenHandle TintLabel(TweenManager& tweens, Label& label, const Vec4& toColor, float duration);
TweenHandle FillImage(TweenManager& tweens, Image& image, float toFill, float duration);

}  // namespace engine
