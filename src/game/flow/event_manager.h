#pragma once
// EventManager: the seven moments of the game that components learn of without knowing who
// raises them. Static; the lists live for the whole program, across scene loads. Subscribers
// remove their handlers when disabled, which keeps the lists free of unloaded scenes.
#include "game/flow/game_event.h"

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  static inline GameEvent<> OnSceneStart;
  static inline GameEvent<> StartGame;
  static inline GameEvent<> OnWin;
  static inline GameEvent<> OnLose;
  static inline GameEvent<float> NotifyUI;
  static inline GameEvent<char16_t, int, int> StickmanHit;
  static inline GameEvent<> OnPrepareEndLevel;

  // Writes "event debug" after the handlers.
  static void OnSceneStartEvent();
  static void StartGameEvent();
  static void OnWinEvent();
  static void OnLoseEvent();
  static void NotifyUIEvent(float p);
  static void StickmanHitEvent(char16_t c, int index, int ID);
  static void SpawnEndLevelCoins();

  // Makes the raise operations without arguments callable by name, as "EventManager.StartGameEvent"
  // (input scripts, recordings, the window's start key). Part of the game's registration.
  static void RegisterRaises();
};

}  // namespace game
