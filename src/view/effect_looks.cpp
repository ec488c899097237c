#include "view/effect_looks.h"

#include <algorithm>

namespace view {

namespace {

using engine::Vec4;

EffectLook Knockout() {
  EffectLook l;
  l.radius = 0.15f;
  // A puff of dust that spreads and settles, and a ring of stars thrown out: down you go.
  l.kinds[0] = {.count = 9,
                .sprite = ParticleSprite::Puff,
                .glows = false,
                .colourA = Vec4(1, 1, 1, 0.9f),
                .colourB = Vec4(0.85f, 0.86f, 0.9f, 0.8f),
                .speedMin = 1.5f,
                .speedMax = 3.0f,
                .rise = 0.6f,
                .lifeMin = 0.45f,
                .lifeMax = 0.7f,
                .sizeMin = 0.28f,
                .sizeMax = 0.42f,
                .gravity = -1.5f,
                .drag = 4.5f};
  l.kinds[1] = {.count = 6,
                .sprite = ParticleSprite::Star,
                .glows = true,
                .colourA = Vec4(1, 0.92f, 0.35f, 1),
                .colourB = Vec4(1, 0.65f, 0.2f, 1),
                .speedMin = 3.0f,
                .speedMax = 4.5f,
                .rise = 1.5f,
                .lifeMin = 0.4f,
                .lifeMax = 0.6f,
                .sizeMin = 0.22f,
                .sizeMax = 0.3f,
                .gravity = -9.0f,
                .drag = 2.5f};
  return l;
}

EffectLook Recruit() {
  EffectLook l;
  l.radius = 0.35f;
  // Sparkles in gold and sky blue that rise around the newcomer: welcome to the army.
  l.kinds[0] = {.count = 14,
                .sprite = ParticleSprite::Star,
                .glows = false,
                .colourA = Vec4(1, 0.8f, 0.15f, 1),
                .colourB = Vec4(0.2f, 0.75f, 1, 1),
                .speedMin = 0.3f,
                .speedMax = 1.2f,
                .rise = 1.8f,
                .lifeMin = 0.55f,
                .lifeMax = 0.95f,
                .sizeMin = 0.18f,
                .sizeMax = 0.3f,
                .gravity = 0.8f,
                .drag = 2.0f};
  return l;
}

EffectLook Crown() {
  EffectLook l;
  l.radius = 0.3f;
  // A fountain of gold and confetti where the crown was, wide enough to read from the camera's
  // distance at the top of the staircase; the gold is laid over the steps, not added to them, so
  // that it shows on their light colours too.
  l.kinds[0] = {.count = 30,
                .sprite = ParticleSprite::Star,
                .glows = false,
                .colourA = Vec4(1, 0.78f, 0.15f, 1),
                .colourB = Vec4(1, 0.92f, 0.45f, 1),
                .speedMin = 2.0f,
                .speedMax = 5.0f,
                .rise = 4.0f,
                .lifeMin = 1.0f,
                .lifeMax = 1.6f,
                .sizeMin = 0.2f,
                .sizeMax = 0.34f,
                .gravity = -4.0f,
                .drag = 1.0f};
  l.kinds[1] = {.count = 30,
                .sprite = ParticleSprite::Confetti,
                .glows = false,
                .colourA = Vec4(1, 0.25f, 0.4f, 1),
                .colourB = Vec4(1, 0.75f, 0.15f, 1),
                .speedMin = 2.5f,
                .speedMax = 6.0f,
                .rise = 4.5f,
                .lifeMin = 1.6f,
                .lifeMax = 2.4f,
                .sizeMin = 0.1f,
                .sizeMax = 0.15f,
                .gravity = -3.0f,
                .drag = 1.0f};
  return l;
}

EffectLook CrownTaken() {
  EffectLook l;
  l.radius = 0.2f;
  // A short shower of gold as a beaten army's crown lands on the stack: a win of a fight, smaller
  // than the level's.
  l.kinds[0] = {.count = 16,
                .sprite = ParticleSprite::Star,
                .glows = true,
                .colourA = Vec4(1, 0.85f, 0.25f, 1),
                .colourB = Vec4(1, 1, 0.7f, 1),
                .speedMin = 1.0f,
                .speedMax = 2.2f,
                .rise = 1.2f,
                .lifeMin = 0.45f,
                .lifeMax = 0.8f,
                .sizeMin = 0.12f,
                .sizeMax = 0.2f,
                .gravity = -5.0f,
                .drag = 2.5f};
  return l;
}

EffectLook CoinShine() {
  EffectLook l;
  l.radius = 0.22f;
  // A glint that flashes on the coin's face and is gone.
  l.kinds[0] = {.count = 1,
                .sprite = ParticleSprite::Star,
                .glows = true,
                .colourA = Vec4(1, 1, 0.85f, 1),
                .colourB = Vec4(1, 0.95f, 0.7f, 1),
                .speedMin = 0,
                .speedMax = 0,
                .rise = 0,
                .lifeMin = 0.35f,
                .lifeMax = 0.45f,
                .sizeMin = 0.35f,
                .sizeMax = 0.45f,
                .gravity = 0,
                .drag = 0};
  return l;
}

}  // namespace

float EffectLook::Longest() const {
  float longest = 0;
  for (const ParticleKind& k : kinds)
    if (k.count > 0) longest = std::max(longest, k.lifeMax);
  return longest;
}

const EffectLook& LookOf(engine::Effect effect) {
  static const EffectLook knockout = Knockout(), recruit = Recruit(), crown = Crown(), shine = CoinShine(),
                          taken = CrownTaken();
  switch (effect) {
    case engine::Effect::Knockout:
      return knockout;
    case engine::Effect::Recruit:
      return recruit;
    case engine::Effect::Crown:
      return crown;
    case engine::Effect::CoinShine:
      return shine;
    case engine::Effect::CrownTaken:
      return taken;
  }
  return knockout;
}

}  // namespace view
