#include "game/flow/event_manager.h"

#include "engine/engine.h"

namespace game {

void EventManager::OnSceneStartEvent() {
  OnSceneStart.Raise();
  engine::GetLog().Info("event debug");
}

void EventManager::StartGameEvent() { StartGame.Raise(); }
void EventManager::OnWinEvent() {
  engine::Get().audio.Play("win");
  OnWin.Raise();
}
void EventManager::OnLoseEvent() {
  engine::Get().audio.Play("lose");
  OnLose.Raise();
}
void EventManager::NotifyUIEvent(float p) { NotifyUI.Raise(p); }
void EventManager::StickmanHitEvent(char16_t c, int index, int ID) { StickmanHit.Raise(c, index, ID); }
void EventManager::SpawnEndLevelCoins() { OnPrepareEndLevel.Raise(); }

const std::map<std::string, std::function<void()>>& EventManager::RaisesByName() {
  static const std::map<std::string, std::function<void()>> table = {
      {"OnSceneStartEvent", &EventManager::OnSceneStartEvent},
      {"StartGameEvent", &EventManager::StartGameEvent},
      {"OnWinEvent", &EventManager::OnWinEvent},
      {"OnLoseEvent", &EventManager::OnLoseEvent},
      {"SpawnEndLevelCoins", &EventManager::SpawnEndLevelCoins},
  };
  return table;
}

}  // namespace game
