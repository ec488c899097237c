#pragma once
// LoadingScreen: the loading scene's progress bar. The loading scene first waits (SceneSystem's
// pause before it starts the level load), then loads the level in the background; the bar
// covers both, so that it moves from the first frame: `waitShare` of its length fills over the
// wait, the rest with the background load's progress (SceneSystem.loadingProgress). It never
// moves back.
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

class LoadingScreen : public engine::Component {
  STICKSTACK_COMPONENT(LoadingScreen)
 public:
  engine::Ref<engine::Image> progressBar;    // its fill amount shows the progress
  engine::Ref<engine::Label> progressLabel;  // "LOADING 42%"; optional
  float waitSeconds = 1.5f;                  // the loading scene's pause before the level load
  float waitShare = 0.85f;                   // of the bar, filled over the pause
  float progress = 0;                        // 0..1, as shown
  float elapsed = 0;                         // seconds of the loading scene

  // The share of the bar for `elapsed` seconds into the scene and a background load at
  // `loadProgress` (0 to 1).
  static float Progress(float elapsed, float waitSeconds, float waitShare, float loadProgress);

  void Update() override;

  static void Reflect(engine::TypeBuilder<LoadingScreen>& b);
};

}  // namespace game
