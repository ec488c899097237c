/*
 * Each setter writes straight to the shared prefs store under the caller's key; Awake must run
 * before Instance can be used.
 */
#include "game/flow/save_manager.h"

namespace game {

void SaveManager::Awake() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.Get() != this) {
    GetScene().Destroy(&Object());
  }
}

void SaveManager::SetSaveValues(float valToSave, const std::string& name) { engine::GetPrefs().SetFloat(name, valToSave); }

void SaveManager::SetSaveValues(bool valToSave, const std::string& name) {
  // Stored as an int, so it reads back through GetInt.
  engine::GetPrefs().SetInt(name, valToSave ? 1 : 0);
}

void SaveManager::SetSaveValues(int valToSave, const std::string& name) { engine::GetPrefs().SetInt(name, valToSave); }

}  // namespace game
