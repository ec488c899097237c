#pragma once
// SaveManager: the small writer through which other components store values in the prefs store.
// The first live one keeps its place; a second one removes its own object.
#include <string>

#include "engine/engine.h"

namespace game {

class SaveManager : public engine::Component {
  STICKSTACK_COMPONENT(SaveManager)
 public:
  static inline engine::Ref<SaveManager> Instance;

  void Awake() override;

  void SetSaveValues(float valToSave, const std::string& name);
  void SetSaveValues(bool valToSave, const std::string& name);
  void SetSaveValues(int valToSave, const std::string& name);
};

// No fields, no behaviour: a marker that level scenes carry.
class LevelManager : public engine::Component {
  STICKSTACK_COMPONENT(LevelManager)
};

}  // namespace game
