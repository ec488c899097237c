#pragma once
// The window's particles: the bursts the game asked for (engine::Effects) and the streams of the
// scene's emitters (engine::ParticleEmitter), born with random numbers of their own, never the
// game's, and kept only here. Each particle is written to the draw list as it was born, with its
// age; the shader moves and fades it, so that the CPU only births and forgets.
//
// Ages are counted in the game's scaled time: a paused game holds its particles still, and a
// burst asked for frames before a drawing (a screenshot draws one frame) is drawn as far on as
// it should be.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "view/draw_list.h"
#include "view/effect_looks.h"

namespace view {

class Particles {
 public:
  // Takes the engine's bursts, births the particles of `scene`'s emitters, forgets the dead and
  // writes the living into `out`.
  void Prepare(engine::Engine& engine, const engine::Scene* scene, DrawList& out);
  size_t Count() const { return live_.size(); }

  // Past this many living particles, new ones wait for old ones to die.
  static constexpr size_t kMost = 8000;

 private:
  struct Particle {
    engine::Vec3 origin;
    double birth;
    engine::Vec3 velocity;
    float life;
    engine::Vec4 colour;
    engine::Vec4 look;
  };
  struct Stream {
    int objectId;
    const void* emitter;
    double next;  // when its next particle is born
    bool seen;
  };
  void Burst(const EffectLook& look, const engine::Vec3& at, float radius, int count, double birth);
  void Birth(const ParticleKind& kind, const engine::Vec3& at, float radius, double birth);
  void Emit(const engine::Scene& scene, double now);
  float Random();  // in [0, 1)
  engine::Vec3 InBall();

  std::vector<Particle> live_;
  std::vector<Stream> streams_;
  std::vector<engine::EffectBurst> bursts_;  // scratch
  uint64_t scene_ = 0;                       // the serial of the scene they belong to
  double lastNow_ = 0;
  uint64_t random_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace view
