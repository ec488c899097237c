#pragma once
// ParticleEmitter: particles that the window draws at an object while it is visible (enabled, on
// an active object): `burst` of them the moment it shows, then `rate` a second, each born within
// `radius` of the object and left where it was born. How they look, move and fade is the effect's
// (Effect, effects.h). A coin's shine and the crown effect at the win are emitters in content:
//
//   {"type": "ParticleEmitter", "effect": "CoinShine", "rate": 0.7, "radius": 0.25}
//
// Data only, like every renderer: the game never reads it, and a headless run draws nothing.
#include <vector>

#include "engine/render/effects.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class ParticleEmitter : public Component {
  STICKSTACK_COMPONENT(ParticleEmitter)
 public:
  Effect effect = Effect::Crown;
  int32_t burst = 0;
  float rate = 0;       // particles a second while visible
  float radius = 0.3f;  // of the sphere they are born in

  bool IsVisible() const { return IsActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;
  // The enabled emitters of every scene of this thread, in the order they were enabled; the
  // window keeps to those of the scene it draws. No copy is made, so nothing is allocated.
  static const std::vector<ParticleEmitter*>& Enabled();

  static void Reflect(TypeBuilder<ParticleEmitter>& b);
};

}  // namespace engine
