/*
 * Gives each game event one function to raise it, which calls the subscribed handlers in order
 * before it returns. Winning and losing also play a sound, and the raises that take no arguments
 * are registered by name.
 */
#include "game/flow/event_manager.h"

#include <utility>

#include "engine/engine.h"
#include "engine/scene/operations.h"

namespace game {

void EventManager::OnSceneStartEvent() {
  OnSceneStart.Raise();
  engine::GetLog().Info("event debug");
}

void EventManager::StartGameEvent() { StartGame.Raise(); }
void EventManager::OnWinEvent() {
  // Started ahead of the handlers, so the sound does not depend on what they do.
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

void EventManager::RegisterRaises() {
  // NotifyUIEvent and StickmanHitEvent take arguments and so stay out of this table.
  const std::pair<const char*, engine::StaticOperation> raises[] = {
      {"OnSceneStartEvent", &EventManager::OnSceneStartEvent},
      {"StartGameEvent", &EventManager::StartGameEvent},
      {"OnWinEvent", &EventManager::OnWinEvent},
      {"OnLoseEvent", &EventManager::OnLoseEvent},
      {"SpawnEndLevelCoins", &EventManager::SpawnEndLevelCoins},
  };
  for (const auto& [name, raise] : raises) engine::RegisterStaticOperation("EventManager", name, raise);
}

}  // namespace game
