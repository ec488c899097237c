#pragma once
// SDKManager: starts the analytics and social services and reports level start, completion and
// failure as progression events named "Level_" and the level number padded to three digits.
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/scene/reflect.h"
#include "game/flow/level_report.h"

namespace game {

enum class SDKSceneType : int32_t { Logo = 0, Loading = 1, Game = 2 };
STICKSTACK_ENUM(SDKSceneType, Logo, Loading, Game)

class SDKManager : public engine::Component, public LevelReport {
  STICKSTACK_COMPONENT(SDKManager)
 public:
  static inline engine::Ref<SDKManager> instance;

  SDKSceneType sceneType = SDKSceneType::Logo;

  void Awake() override;
  void OnDisable() override;
  void Start() override;

  // Outcomes of a tracking-authorisation request; each starts the analytics service.
  void AnalyticsATTListenerNotDetermined();
  void AnalyticsATTListenerRestricted();
  void AnalyticsATTListenerDenied();
  void AnalyticsATTListenerAuthorized();

  void SDKLevelStart();
  void SDKLevelEnd() override;
  void SDKLevelDeath() override;

  static void Reflect(engine::TypeBuilder<SDKManager>& b);

 private:
  void InitializeAnalyticsSDK();
  // The social service's answers. They act on the service and the game's clock, never on a
  // manager: the manager that asked may be gone with its scene when they come, and they must
  // still reach the game whatever scene is loaded.
  static void InitCallback();
  static void OnHideGame(bool isGameShown);
  void SendProgression(engine::ProgressionStatus status, const char* logWord);
};

// "Level_" followed by `level` with its digits padded with zeros to at least three, after the
// sign of a negative level ("Level_001", "Level_1000", "Level_-001").
std::string ProgressionName(int64_t level);

}  // namespace game
