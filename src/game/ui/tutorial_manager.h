#pragma once
// TutorialManager: walks the player through the first level in four stages. Each stage begins
// when the player's army comes near the stage's key point on the track: the army stops, input is
// locked and the stage's prompt shows; its button appears 2.5 seconds later. The button unlocks
// input and hides the prompt. Stages 0 and 3 are passed by the button itself; stage 1 when the
// tower is down to one stickman, stage 2 when the ground rings are empty, tested on every frame
// of the stage, so a stage whose move is already made passes at once without a prompt. A passed
// stage sends the army on at the speed it had when the level began. The tutorial level runs
// without the tower's speed bonus.
//
// A prompt (an element of `tutorialUIs`) is an object whose child 0 holds the text label at its
// child 0 and the button at its child 2. Element 0 serves stage 0, element 1 every later stage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "engine/ui/label.h"

namespace game {

class PlayerStickmanArmy;

class TutorialManager final : public engine::Component {
  STICKSTACK_COMPONENT(TutorialManager)
 public:
  // The stages the tutorial has; key points past these are not used.
  static constexpr int kStageCount = 4;
  static constexpr float kButtonDelaySeconds = 2.5f;

  engine::Ref<engine::SceneObject> tutorialCanvas;
  std::vector<engine::Ref<engine::SceneObject>> keyPoints;
  std::vector<engine::Ref<engine::SceneObject>> tutorialUIs;
  std::vector<std::string> tutorialTexts;
  float minCheckDistanceToKeyPoint = 2.5f;
  engine::Ref<PlayerStickmanArmy> playerStickmanArmy;
  engine::Ref<engine::SceneObject> uiBackground;
  engine::Ref<engine::SceneObject> currentUI;
  engine::Ref<engine::Label> tutorialText;
  engine::Ref<engine::SceneObject> tutorialButton;
  int32_t tutorialStagesCount = 0;
  float defaultPlayerSpeed = 0;
  bool bCanProceedNextStep = false;
  bool doOnce = true;

  void Start() override;
  void LateUpdate() override;

  // The prompt's button: unlocks input and hides the prompt.
  void OnClickTutorialUIBtn();
  void ShowTutorialUI();
  void HideTutorialUI();
  // Sets the first active text label under the tutorial's screen.
  void SetTutorialUITxt(const std::string& txt);

  static void Reflect(engine::TypeBuilder<TutorialManager>& b);

 private:
  void ShowStagePrompt();
  void CheckTutorialState();
  void AdvanceTo(int stage);
  engine::Routine ShowTutorialUIButton();

  // The tutorial has locked the input for the prompt on screen, and its button has not given it
  // back yet.
  bool lockedInput_ = false;
  engine::RoutineId buttonTimer_ = 0;
};

}  // namespace game
