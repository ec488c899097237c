#pragma once
// Coin: one pickup of the end-of-level grid. A player stickman touching it collects it: the coin
// counts once, its look (child 0) goes, its pickup effect (child 1) shows, and it stays in the
// scene, spent.
#include "engine/engine.h"

namespace game {

class Coin : public engine::Component {
  STICKSTACK_COMPONENT(Coin)
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  // Switches the coin's collider off and hides its look.
  void DisableCoin();
  bool IsSpent() const { return spent_; }

  static void Reflect(engine::TypeBuilder<Coin>& b);

 private:
  // Two stickmen reported in one physics step both reach the hook before the collider is off.
  bool spent_ = false;
};

}  // namespace game
