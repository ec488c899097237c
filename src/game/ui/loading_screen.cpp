/*
 * Adds each frame's time to a running total, blends it with the scene system's load progress, and
 * writes the larger of the result and the last shown value to the bar and the label.
 */
#include "game/ui/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/scene_system.h"

namespace game {

void LoadingScreen::Reflect(engine::TypeBuilder<LoadingScreen>& b) {
  b.REFLECT_FIELD(progressBar)
      .REFLECT_FIELD(progressLabel)
      .REFLECT_FIELD(waitSeconds)
      .Range(0, 60)
      .REFLECT_FIELD(waitShare)
      .Range(0, 1)
      .REFLECT_STATE(progress)
      .REFLECT_STATE(elapsed);
}

float LoadingScreen::Progress(float elapsed, float waitSeconds, float waitShare, float loadProgress) {
  // A wait of zero or less counts as already over, which also avoids dividing by zero.
  const float waited = waitSeconds > 0 ? std::clamp(elapsed / waitSeconds, 0.0f, 1.0f) : 1.0f;
  // Halfway through a 1.5 s wait, with a share of 0.85 and no load yet, this gives 0.425, shown as
  // 42%.
  return std::clamp(waitShare * waited + (1 - waitShare) * std::clamp(loadProgress, 0.0f, 1.0f), 0.0f, 1.0f);
}

void LoadingScreen::Update() {
  elapsed += engine::DeltaTime();
  const SceneSystem* scenes = SceneSystem::instance.Get();
  const float load = scenes ? scenes->loadingProgress : 0.0f;
  progress = std::max(progress, Progress(elapsed, waitSeconds, waitShare, load));
  if (engine::Image* bar = progressBar.Get()) bar->fillAmount = progress;
  // Rounded down, so 100% appears only when the bar is full.
  if (engine::Label* label = progressLabel.Get())
    label->SetText("LOADING " + std::to_string(static_cast<int>(std::floor(progress * 100))) + "%");
}

}  // namespace game
