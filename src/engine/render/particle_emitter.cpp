/*
 * Keeps a per-thread list of enabled emitters: OnEnable appends, OnDisable removes, and Enabled
 * returns the list itself. A caller looping over it must not enable or disable emitters meanwhile,
 * since either changes the vector.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<ParticleEmitter*>& EnabledEmitters() {
  thread_local std::vector<ParticleEmitter*> emitters;
  return emitters;
}
}  // namespace

void ParticleEmitter::OnEnable() { EnabledEmitters().push_back(this); }
void ParticleEmitter::OnDisable() { std::erase(EnabledEmitters(), this); }
const std::vector<ParticleEmitter*>& ParticleEmitter::Enabled() { return EnabledEmitters(); }

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& b) {
  b.REFLECT_FIELD(effect)
      .REFLECT_FIELD(burst)
      .Range(0, 1000)
      .REFLECT_FIELD(rate)
      .Range(0, 1000)
      .REFLECT_FIELD(radius)
      .Range(0, 20);
}

}  // namespace engine
