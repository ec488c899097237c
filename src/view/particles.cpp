#include "view/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/particle_emitter.h"

namespace view {

using engine::Vec3;
using engine::Vec4;

float Particles::Random() {
  // xorshift64*: fast, and the window's own.
  random_ ^= random_ >> 12;
  random_ ^= random_ << 25;
  random_ ^= random_ >> 27;
  return static_cast<float>((random_ * 0x2545F4914F6CDD1DULL) >> 40) / static_cast<float>(1 << 24);
}

Vec3 Particles::InBall() {
  for (;;) {
    const Vec3 p(2 * Random() - 1, 2 * Random() - 1, 2 * Random() - 1);
    if (glm::dot(p, p) <= 1) return p;
  }
}

void Particles::Birth(const ParticleKind& kind, const Vec3& at, float radius, double birth) {
  if (live_.size() >= kMost) return;
  auto between = [this](float a, float b) { return a + (b - a) * Random(); };
  Vec3 direction = InBall();
  const float length = glm::length(direction);
  direction = length > 1e-4f ? direction / length : engine::kUp;
  Particle p;
  p.origin = at + InBall() * radius;
  p.birth = birth;
  p.velocity = direction * between(kind.speedMin, kind.speedMax) + engine::kUp * kind.rise;
  p.life = between(kind.lifeMin, kind.lifeMax);
  p.colour = glm::mix(kind.colourA, kind.colourB, Random());
  const float sprite = static_cast<float>(kind.sprite) + (kind.glows ? kParticleGlows : 0.0f);
  p.look = Vec4(between(kind.sizeMin, kind.sizeMax), kind.gravity, kind.drag, sprite);
  live_.push_back(p);
}

void Particles::Burst(const EffectLook& look, const Vec3& at, float radius, int count, double birth) {
  // The look's own burst, or `count` particles shared among its kinds in its proportion.
  int own = 0;
  for (const ParticleKind& k : look.kinds) own += k.count;
  if (own <= 0) return;
  for (const ParticleKind& k : look.kinds) {
    const int n = count < 0 ? k.count : (2 * count * k.count + own) / (2 * own);
    for (int i = 0; i < n; ++i) Birth(k, at, radius, birth);
  }
}

void Particles::Emit(const engine::Scene& scene, double now) {
  for (Stream& s : streams_) s.seen = false;
  for (const engine::ParticleEmitter* e : engine::ParticleEmitter::Enabled()) {
    if (&e->GetScene() != &scene || e->IsDestroying() || !e->IsVisible()) continue;
    const EffectLook& look = LookOf(e->effect);
    const Vec3 at = e->Object().Position();
    auto it = std::find_if(streams_.begin(), streams_.end(),
                           [&](const Stream& s) { return s.objectId == e->Object().Id() && s.emitter == e; });
    if (it == streams_.end()) {
      // Just shown: its burst, and a stream that starts somewhere within its first period, so
      // that emitters shown together do not keep time with each other.
      if (e->burst > 0) Burst(look, at, e->radius, e->burst, now);
      const double first = e->rate > 0 ? now - static_cast<double>(Random()) / e->rate : now;
      streams_.push_back({e->Object().Id(), e, first, true});
      it = streams_.end() - 1;
    }
    it->seen = true;
    if (e->rate <= 0) continue;
    const double period = 1.0 / e->rate;
    // Particles that would be dead by now are not worth their birth.
    it->next = std::max(it->next, now - static_cast<double>(look.Longest()) - period);
    int own = 0;
    for (const ParticleKind& k : look.kinds) own += k.count;
    while (it->next + period <= now && own > 0) {
      it->next += period;
      // One particle, of a kind picked in the proportion of the look's burst.
      float pick = Random() * static_cast<float>(own);
      for (const ParticleKind& k : look.kinds) {
        pick -= static_cast<float>(k.count);
        if (k.count > 0 && pick < 0) {
          Birth(k, at, e->radius, it->next);
          break;
        }
      }
    }
  }
  std::erase_if(streams_, [](const Stream& s) { return !s.seen; });
}

void Particles::Prepare(engine::Engine& engine, const engine::Scene* scene, DrawList& out) {
  const double now = engine.time.time;
  engine.effects.TakeBursts(bursts_);
  // Another scene (or another game) starts with none of the last one's.
  const uint64_t serial = scene ? scene->Serial() : 0;
  if (serial != scene_ || now < lastNow_) {
    live_.clear();
    streams_.clear();
    scene_ = serial;
  }
  lastNow_ = now;
  if (!scene) return;
  for (const engine::EffectBurst& b : bursts_) {
    const EffectLook& look = LookOf(b.effect);
    Burst(look, b.position, look.radius, -1, b.time);
  }
  Emit(*scene, now);
  std::erase_if(live_, [now](const Particle& p) { return now - p.birth >= static_cast<double>(p.life); });
  for (const Particle& p : live_) {
    const float age = static_cast<float>(now - p.birth);
    if (age < 0) continue;
    out.AddParticle({Vec4(p.origin, age), Vec4(p.velocity, p.life), p.colour, p.look});
  }
}

}  // namespace view
