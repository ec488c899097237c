#include "game/ui/sdk_manager.h"

#include <cstdio>

#include "game/flow/event_manager.h"

namespace game {

std::string ProgressionName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Level_%03d", level);
  return buf;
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
  // The service answers later; by then this manager may be gone with its scene.
  engine::Ref<SDKManager> self(this);
  social.Init(
      [self] {
        if (SDKManager* m = self.Get()) m->InitCallback();
      },
      [self](bool shown) {
        if (SDKManager* m = self.Get()) m->OnHideGame(shown);
      });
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
  const std::string name = ProgressionName(engine::GetPrefs().GetInt("LevelToLoad", 0) + 1);
  engine::Get().analytics.SendProgression(status, name);
  engine::GetLog().Info(std::string("Event Debug ") + logWord + " " + name);
}

void SDKManager::SDKLevelStart() { SendProgression(engine::ProgressionStatus::Start, "LevelStarted"); }
void SDKManager::SDKLevelEnd() { SendProgression(engine::ProgressionStatus::Complete, "LevelCompleted"); }
void SDKManager::SDKLevelDeath() { SendProgression(engine::ProgressionStatus::Fail, "LevelFailed"); }

}  // namespace game
