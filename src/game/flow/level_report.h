#pragma once
// LevelReport: how the scene chain tells the outside services that a level was completed or
// failed. SDKManager (ui/) implements it and makes itself the current report when it becomes the
// current manager; SceneSystem reports through Current(). The services stand above the game flow,
// which every other part of the game uses, so the flow knows them only by this interface.
#include <type_traits>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class LevelReport {
 public:
  // The level in play was completed: sent before the saved level advances.
  virtual void SDKLevelEnd() = 0;
  // The level in play was failed (a restart).
  virtual void SDKLevelDeath() = 0;

  // The current report, or nullptr when there is none or its component has been destroyed.
  static LevelReport* Current() { return owner_ ? report_ : nullptr; }
  template <class C>
  requires std::is_base_of_v<engine::Component, C> && std::is_base_of_v<LevelReport, C>
  static void SetCurrent(C* report) {
    owner_ = report;
    report_ = report;
  }

 protected:
  ~LevelReport() = default;

 private:
  // Held through its component's weak reference: the report of an unloaded scene reads as none.
  static inline engine::Ref<engine::Component> owner_;
  static inline LevelReport* report_ = nullptr;
};

}  // namespace game
