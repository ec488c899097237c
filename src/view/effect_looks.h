#pragma once
// How each effect looks: one or two kinds of particle, each with its colours, speeds, life, size,
// gravity and drag. A burst of an effect gives `count` particles of each kind; an emitter's stream
// picks the kinds in the same proportion.
#include <array>

#include "engine/render/effects.h"
#include "view/draw_list.h"

namespace view {

struct ParticleKind {
  int count = 0;  // in one burst; 0: the kind is unused
  ParticleSprite sprite = ParticleSprite::Puff;
  bool glows = false;                                     // added to what is behind rather than laid over it
  engine::Vec4 colourA{1, 1, 1, 1}, colourB{1, 1, 1, 1};  // each particle's colour lies between
  float speedMin = 0, speedMax = 0;                       // in a random direction
  float rise = 0;                                         // added upwards
  float lifeMin = 0.5f, lifeMax = 0.5f;
  float sizeMin = 0.1f, sizeMax = 0.1f;
  float gravity = 0;  // m/s², up
  float drag = 0;     // 1/s
};

struct EffectLook {
  std::array<ParticleKind, 2> kinds;
  float radius = 0;       // a burst's particles are born within this of its place
  float Longest() const;  // the longest life of its particles
};

const EffectLook& LookOf(engine::Effect effect);

}  // namespace view
