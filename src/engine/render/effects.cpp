/*
 * Queues burst and shake requests, each stamped with the game time, until the drawing side swaps
 * the lists out; while nobody listens they are dropped.
 */
#include "engine/render/effects.h"

#include <cmath>

#include "engine/core/time.h"

namespace engine {

// Without a clock every request is stamped 0.
double Effects::Now() const { return time_ ? time_->time : 0.0; }

void Effects::Burst(Effect effect, const Vec3& position) {
  if (!listening_ || bursts_.size() >= kMostPending) return;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  bursts_.push_back({effect, position, Now()});
}

void Effects::Shake(float strength) {
  if (!listening_ || shakes_.size() >= kMostPending || !(strength > 0) || !std::isfinite(strength)) return;
  shakes_.push_back({strength, Now()});
}

void Effects::TakeBursts(std::vector<EffectBurst>& out) {
  // Cleared before the swap, so that the queue gets an empty list back.
  out.clear();
  out.swap(bursts_);
}

void Effects::TakeShakes(std::vector<ViewShake>& out) {
  out.clear();
  out.swap(shakes_);
}

void Effects::SetListening(bool listening) {
  listening_ = listening;
  if (!listening) {
    bursts_.clear();
    shakes_.clear();
  }
}

}  // namespace engine
