#pragma once
// Effects: what the game wants seen at its moments, beyond the scene itself. Game code asks for a
// burst of particles where a moment happens, and for a shake of the view when the player's tower
// is struck,
//
//   engine::Get().effects.Burst(engine::Effect::Knockout, head->Position());
//   engine::Get().effects.Shake(0.12f);
//
// and the window takes the requests when it draws: particles live there and nowhere else, with
// random numbers of their own, and the shake moves only the drawn view, never the scene's camera.
// With nobody drawing (a headless run, a test) the requests are dropped at once, so the game's own
// state never depends on them and a recorded session replays headless to the same dump.
//
// Each request carries the scaled game time it was made at: the window may draw only every few
// frames (a screenshot draws one), and a burst seen late is still drawn as far on as it should be.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/reflect.h"

namespace engine {

struct Time;

// The looks the window knows how to draw; ParticleEmitter names them in content too.
// CrownTaken: a beaten enemy's crown landing on the stack; Crown: the crowns of the win.
enum class Effect { Knockout, Recruit, Crown, CoinShine, CrownTaken };
STICKSTACK_ENUM(Effect, Knockout, Recruit, Crown, CoinShine, CrownTaken)

struct EffectBurst {
  Effect effect = Effect::Knockout;
  Vec3 position{0, 0, 0};
  double time = 0;  // scaled seconds since start
};

struct ViewShake {
  float strength = 0;  // the largest offset of the view, world units
  double time = 0;
};

class Effects {
 public:
  explicit Effects(const Time* time = nullptr) : time_(time) {}

  // A burst of `effect` at a world position, now.
  void Burst(Effect effect, const Vec3& position);
  // A short shake of the drawn view, up to `strength` world units, now.
  void Shake(float strength);

  // The requests since the last call, in the order they were made, in place of what `out` held
  // (the two lists trade their storage, so that a warm window allocates nothing here).
  void TakeBursts(std::vector<EffectBurst>& out);
  void TakeShakes(std::vector<ViewShake>& out);

  // Whether anything draws the requests (the window says so when it opens).
  void SetListening(bool listening);
  bool Listening() const { return listening_; }

  // A window that has stopped drawing (minimised, say) keeps at most this many of each.
  static constexpr size_t kMostPending = 1024;

 private:
  double Now() const;

  const Time* time_;
  bool listening_ = false;
  std::vector<EffectBurst> bursts_;
  std::vector<ViewShake> shakes_;
};

}  // namespace engine
