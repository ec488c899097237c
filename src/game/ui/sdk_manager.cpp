#include "game/ui/sdk_manager.h"

#include <cstdio>

#include "game/flow/event_manager.h"

namespace game {

std::string ProgressionName(int64_t level) {
  // printf's zero padding counts the sign as a digit ("-01"); pad the magnitude alone. The
  // magnitude of the smallest value does not fit its own type, hence the unsigned negation.
  const uint64_t magnitude = level < 0 ? 0 - static_cast<uint64_t>(level) : static_cast<uint64_t>(level);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%03llu", static_cast<unsigned long long>(magnitude));
  return std::string("Level_") + (level < 0 ? "-" : "") + digits;
}

void SDKManager::Reflect(engine::TypeBuilder<SDKManager>& b) {
  b.REFLECT_FIELD(sceneType)
      .REFLECT_METHOD(AnalyticsATTListenerNotDetermined)
      .REFLECT_METHOD(AnalyticsATTListenerRestricted)
      .REFLECT_METHOD(AnalyticsATTListenerDenied)
      .REFLECT_METHOD(AnalyticsATTListenerAuthorized)
      .REFLECT_METHOD(SDKLevelStart)
      .REFLECT_METHOD(SDKLevelEnd)
      .REFLECT_METHOD(SDKLevelDeath);
}

void SDKManager::Awake() {
  if (!instance) {
    instance = this;
    LevelReport::SetCurrent(this);
  }
  // The one subscription made on creation rather than when enabled.
  EventManager::OnSceneStart.Subscribe(this, &SDKManager::SDKLevelStart);
  engine::Social& social = engine::Get().social;
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // The service answers later, and keeps the hide callback for the whole run: by then this
  // manager may be gone with its scene, so neither answer goes through it.
  social.Init(&SDKManager::InitCallback, &SDKManager::OnHideGame);
}

void SDKManager::OnDisable() { EventManager::OnSceneStart.Unsubscribe(this, &SDKManager::SDKLevelStart); }

void SDKManager::Start() {
  if (sceneType == SDKSceneType::Logo) InitializeAnalyticsSDK();
}

void SDKManager::InitializeAnalyticsSDK() {
  engine::Analytics& analytics = engine::Get().analytics;
  analytics.SetBuildVersion("1.6");
  analytics.Initialize();
  engine::GetLog().Info("Analytics SDK initialized");
  if (!engine::Get().IsIOS()) analytics.Initialize();
}

void SDKManager::AnalyticsATTListenerNotDetermined() { engine::Get().analytics.Initialize(); }
void SDKManager::AnalyticsATTListenerRestricted() { engine::Get().analytics.Initialize(); }
void SDKManager::AnalyticsATTListenerDenied() { engine::Get().analytics.Initialize(); }
void SDKManager::AnalyticsATTListenerAuthorized() { engine::Get().analytics.Initialize(); }

void SDKManager::InitCallback() {
  engine::Social& social = engine::Get().social;
  if (social.IsInitialized())
    social.ActivateApp();
  else
    engine::GetLog().Info("Failed to Initialize the social SDK");
}

void SDKManager::OnHideGame(bool isGameShown) { engine::GetTime().timeScale = isGameShown ? 1.0f : 0.0f; }

void SDKManager::SendProgression(engine::ProgressionStatus status, const char* logWord) {
  // Widened first: a hand-edited "LevelToLoad" may be the largest int.
  const std::string name = ProgressionName(static_cast<int64_t>(engine::GetPrefs().GetInt("LevelToLoad", 0)) + 1);
  engine::Get().analytics.SendProgression(status, name);
  engine::GetLog().Info(std::string("Event Debug ") + logWord + " " + name);
}

void SDKManager::SDKLevelStart() { SendProgression(engine::ProgressionStatus::Start, "LevelStarted"); }
void SDKManager::SDKLevelEnd() { SendProgression(engine::ProgressionStatus::Complete, "LevelCompleted"); }
void SDKManager::SDKLevelDeath() { SendProgression(engine::ProgressionStatus::Fail, "LevelFailed"); }

}  // namespace game
