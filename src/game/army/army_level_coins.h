#pragma once
// ArmyLevelCoins: the level's end-of-level coins as an army sees them. Each end step that strips
// the tower raises the coin multiplier, and the player army's crowns add their bonus at the win.
// The coins are a level object (EndLevelManager), and the level objects stand on the army; this
// is the army's side of their meeting, so that the army never needs to know the level objects.
//
// The live one is the level's end-level manager: it names itself here when it becomes the
// manager's instance, and a destroyed one reads as none, so the manager of a newly loaded scene
// takes its place.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class ArmyLevelCoins {
 public:
  // The live coins of the level, or nullptr when the scene has none.
  static ArmyLevelCoins* Live() { return liveOwner_ ? live_ : nullptr; }

  // The tower climbed an end step.
  virtual void IncreaseCoinMultiplier() = 0;
  // The crowns' bonus at the win.
  virtual void IncreaseCoinCount(int amount) = 0;

 protected:
  ~ArmyLevelCoins() = default;
  // `owner` is the component that implements the coins (it ends the reference when destroyed).
  static void SetLive(engine::Component* owner, ArmyLevelCoins* coins) {
    liveOwner_ = owner;
    live_ = coins;
  }

 private:
  static inline engine::Ref<engine::Component> liveOwner_;
  static inline ArmyLevelCoins* live_ = nullptr;
};

}  // namespace game
