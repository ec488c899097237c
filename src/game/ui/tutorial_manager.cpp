/*
 * Runs the tutorial as a small state machine stepped once a frame, with the stage number as its
 * state. A frame first tests the distance to the stage's key point, which may open the prompt,
 * then tests whether the stage is passed. The button's handler only raises a flag and gives the
 * input back; moving to the next stage, and restoring the army's speed with it, happens in the
 * per-frame test. One flag limits a stage to a single prompt and is set again when the stage is
 * passed.
 */
#include "game/ui/tutorial_manager.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "game/combat/player_stickman_army.h"

namespace game {

namespace {
// The prompt of a stage: element 0 for the first stage, element 1 for every later one.
int PromptIndex(int stage) { return stage == 0 ? 0 : 1; }

// An index outside the list gives null just as an empty entry does, so callers need a single test.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get() : nullptr;
}
}  // namespace

void TutorialManager::Reflect(engine::TypeBuilder<TutorialManager>& b) {
  b.REFLECT_FIELD(tutorialCanvas)
      .REFLECT_FIELD(keyPoints)
      .REFLECT_FIELD(tutorialUIs)
      .REFLECT_FIELD(tutorialTexts)
      .REFLECT_FIELD(minCheckDistanceToKeyPoint)
      .Range(0, 1000)
      .REFLECT_STATE(playerStickmanArmy)
      .REFLECT_STATE(uiBackground)
      .REFLECT_STATE(currentUI)
      .REFLECT_STATE(tutorialText)
      .REFLECT_STATE(tutorialButton)
      .REFLECT_STATE(tutorialStagesCount)
      .REFLECT_STATE(defaultPlayerSpeed)
      .REFLECT_STATE(bCanProceedNextStep)
      .REFLECT_STATE(doOnce)
      .REFLECT_METHOD(OnClickTutorialUIBtn)
      .REFLECT_METHOD(ShowTutorialUI)
      .REFLECT_METHOD(HideTutorialUI);
}

void TutorialManager::Start() {
  playerStickmanArmy = GetScene().FindFirst<PlayerStickmanArmy>();
  if (PlayerStickmanArmy* army = playerStickmanArmy.Get()) {
    // The tutorial's stops and starts need the army at one speed, whatever its tower.
    army->speedRemapNewMin = 0;
    army->speedRemapNewMax = 0;
    // Read before any prompt sets the speed to zero; AdvanceTo puts this value back after each
    // stage.
    defaultPlayerSpeed = army->longitudinalSpeed;
  } else {
    engine::GetLog().Warning("TutorialManager on \"" + Object().Name() +
                             "\": the scene has no PlayerStickmanArmy; the tutorial does nothing");
  }
  if (engine::SceneObject* canvas = tutorialCanvas.Get())
    if (engine::SceneObject* parent = canvas->Parent()) uiBackground = parent->Child(0);
  if (static_cast<int>(keyPoints.size()) > kStageCount)
    engine::GetLog().Warning("TutorialManager on \"" + Object().Name() + "\": keyPoints has " +
                             std::to_string(keyPoints.size()) + " entries; only the first " +
                             std::to_string(kStageCount) + " have a stage");
}

void TutorialManager::LateUpdate() {
  const int stages = std::min(static_cast<int>(keyPoints.size()), kStageCount);
  // With fewer key points than stages the tutorial ends early: two key points finish it once stage
  // 1 is passed.
  if (stages == 0 || tutorialStagesCount >= stages) return;
  PlayerStickmanArmy* army = playerStickmanArmy.Get();
  // The prompt and stage methods below use the army without testing it, and rely on this check.
  if (!army) return;
  // An empty key point never begins its stage by distance; its condition is still tested below.
  if (engine::SceneObject* keyPoint = At(keyPoints, tutorialStagesCount)) {
    const float d = glm::distance(army->Object().Position(), keyPoint->Position());
    if (d < minCheckDistanceToKeyPoint && doOnce) ShowStagePrompt();
  }
  // Runs in the same frame as a new prompt, so a stage whose condition already holds closes its
  // prompt and frees the army at once.
  CheckTutorialState();
}

void TutorialManager::ShowStagePrompt() {
  PlayerStickmanArmy* army = playerStickmanArmy.Get();
  // Cleared before the checks below, so a prompt without a button is reported once and not on
  // every frame near the key point.
  doOnce = false;
  const int index = PromptIndex(tutorialStagesCount);
  engine::SceneObject* prompt = At(tutorialUIs, index);
  engine::SceneObject* panel = prompt ? prompt->Child(0) : nullptr;
  engine::SceneObject* button = panel ? panel->Child(2) : nullptr;
  if (!button) {
    // Without a button nothing could give the input back: the stage goes on unprompted.
    engine::GetLog().Warning("TutorialManager on \"" + Object().Name() + "\": tutorialUIs element " +
                             std::to_string(index) +
                             (prompt ? " has no button at child 2 of its child 0" : " is missing") + "; stage " +
                             std::to_string(tutorialStagesCount) + " shows no prompt");
    return;
  }
  army->bRestrictInput = true;
  // Tells AdvanceTo that the lock came from here, so it never lifts a lock set by something else.
  lockedInput_ = true;
  currentUI = prompt;
  engine::SceneObject* textObject = panel->Child(0);
  tutorialText = textObject ? textObject->GetComponent<engine::Label>() : nullptr;
  tutorialButton = button;
  if (engine::Label* label = tutorialText.Get()) {
    // Texts go by stage, not by prompt element: stages 1 to 3 share one prompt and change its
    // words. A stage without an entry leaves the label as it was.
    if (tutorialStagesCount < static_cast<int>(tutorialTexts.size()))
      label->SetText(tutorialTexts[static_cast<size_t>(tutorialStagesCount)]);
  }
  ShowTutorialUI();
  buttonTimer_ = StartRoutine(ShowTutorialUIButton());
  // With the speed bonus off, this stands the army still.
  army->longitudinalSpeed = 0;
}

void TutorialManager::CheckTutorialState() {
  const PlayerStickmanArmy* army = playerStickmanArmy.Get();
  switch (tutorialStagesCount) {
    case 0:
      if (!bCanProceedNextStep) return;
      AdvanceTo(1);
      // The click that passed this stage is used up here.
      bCanProceedNextStep = false;
      doOnce = true;
      break;
    case 1:
      // The click does not pass this stage: it only returns the input, and the army stands until
      // the player's move brings the count to one.
      if (army->GetTowerListCount() != 1) return;
      AdvanceTo(2);
      HideTutorialUI();
      doOnce = true;
      break;
    case 2:
      if (army->GetGroundListCount() != 0) return;
      AdvanceTo(3);
      HideTutorialUI();
      // A click during stage 1 or 2 leaves the flag set, and stage 3 would take it for its own and
      // pass without waiting.
      bCanProceedNextStep = false;
      doOnce = true;
      break;
    case 3:
      if (!bCanProceedNextStep) return;
      AdvanceTo(4);
      bCanProceedNextStep = false;
      doOnce = true;
      break;
    default:
      break;
  }
}

void TutorialManager::AdvanceTo(int stage) {
  PlayerStickmanArmy* army = playerStickmanArmy.Get();
  tutorialStagesCount = stage;
  army->longitudinalSpeed = defaultPlayerSpeed;
  // A stage passed while its prompt still waited for the button (the tower lost stickmen to an
  // obstacle while the army stood): the button will not come, so neither may its lock stay.
  if (lockedInput_) {
    army->bRestrictInput = false;
    lockedInput_ = false;
  }
  // A timer left running would bring up the button during a later stage, ahead of that prompt's
  // own delay.
  StopRoutine(buttonTimer_);
  buttonTimer_ = 0;
}

// Leaves the army's speed at zero; it moves again only when CheckTutorialState passes the stage.
void TutorialManager::OnClickTutorialUIBtn() {
  bCanProceedNextStep = true;
  if (PlayerStickmanArmy* army = playerStickmanArmy.Get()) army->bRestrictInput = false;
  lockedInput_ = false;
  // Later stages share a prompt, so the button must be off again for the next one to open without
  // it.
  if (engine::SceneObject* button = tutorialButton.Get()) button->SetActive(false);
  HideTutorialUI();
}

void TutorialManager::ShowTutorialUI() {
  if (engine::SceneObject* ui = currentUI.Get(); ui && !ui->ActiveSelf()) ui->SetActive(true);
}

// Does nothing when the prompt is already hidden, as it is when a stage passes after its button
// was clicked.
void TutorialManager::HideTutorialUI() {
  if (engine::SceneObject* ui = currentUI.Get(); ui && ui->ActiveSelf()) ui->SetActive(false);
}

void TutorialManager::SetTutorialUITxt(const std::string& txt) {
  engine::SceneObject* canvas = tutorialCanvas.Get();
  if (!canvas) return;
  if (engine::Label* label = canvas->GetComponentInChildren<engine::Label>()) label->SetText(txt);
}

engine::Routine TutorialManager::ShowTutorialUIButton() {
  co_await engine::WaitSeconds{kButtonDelaySeconds};
  // Looked up only after the wait, since the button may have gone in the meantime.
  if (engine::SceneObject* button = tutorialButton.Get()) button->SetActive(true);
}

}  // namespace game
