// UIManager: its declaration, the event subscriptions, the start, play and lose screens and the
// screens' formulas. The win screen, the coin counter and the tuning panels have files of their own.
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"

namespace game {

namespace {
// Moves the level from one screen to the next as events arrive: enabling the component subscribes
// its handlers, and these switch whole canvases on or off and bounce one child of the new screen
// into place. Starting a run works the other way round, as the button's handler raises the event
// itself. The progress bar relies on order, since the fill's resting x is recorded when the run
// starts and later notifications are measured from it. References that are not set are skipped, so
// a screens template may leave parts out.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}
}  // namespace

// --- formulas --------------------------------------------------------------------------------------

float FillBarX(float startX, float p) { return startX - startX * p; }

// With 250 coins over a grid of 100 the division gives 2, so 2 × 10 + 5 = 25 sprites; 5000 coins
// give 505, cut to 500. A negative quotient ends at the lower bound of 5.
int CoinSpriteCount(int coins, int gridCoins) {
  // Whole division drops the remainder, so 199 coins over 100 count as 1. The work is done in 64
  // bits because a large count over a tiny grid, times 10, would overflow an int before the clamp
  // could act.
  const long long perCoin = gridCoins == 0 ? 0 : static_cast<long long>(coins) / gridCoins;
  return static_cast<int>(std::clamp(perCoin * 10 + 5, 5LL, static_cast<long long>(kMaxCoinSprites)));
}

// A multiplier of 3 reads "X2", and 1 reads "X0".
std::string MultiplierText(int coinMultiplier) { return "X" + std::to_string(coinMultiplier - 1); }

// Exact comparison works here because small whole numbers have exact float values. Something like
// 0.5 or 5 matches no case and comes back empty.
std::optional<float> StepForChoice(float val) {
  if (val == 0) return 1.0f;
  if (val == 1) return 0.1f;
  if (val == 2) return 0.01f;
  if (val == 3) return 0.001f;
  if (val == 4) return 10.0f;
  return std::nullopt;
}

// For 0.05 the loop tries "0", then "0.1", then "0.05", the first that reads back equal. Rounding
// drift from many small steps is not hidden: it shows as extra digits.
std::string TuningText(float v) {
  // The fewest decimals that read back as the same float: "10", "0.05", "3.97".
  char buf[64];
  // Even the largest float needs about 50 characters with nine decimals, which fits the buffer.
  for (int decimals = 0; decimals <= 9; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) return buf;
  }
  // Reached by values too small for nine decimals, such as 1e-12, and by NaN, which equals
  // nothing. Nine significant digits are enough to restore any finite float.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The saved index counts won levels from 0, so the level on screen is one more: the same number
// the analytics events carry ("Level_001" for index 0).
int ShownLevelNumber(int savedLevelIndex) { return std::max(savedLevelIndex, 0) + 1; }

// --- declaration -----------------------------------------------------------------------------------

void UIManager::Reflect(engine::TypeBuilder<UIManager>& b) {
  // The two sprite counters are given names of their own because their private members are called
  // something else. SaveDebugValues is private too, but is listed so that a panel button can reach
  // it.
  b.REFLECT_FIELD(gameplayCanvas)
      .REFLECT_FIELD(startCanvas)
      .REFLECT_FIELD(playCanvas)
      .REFLECT_FIELD(winCanvas)
      .REFLECT_FIELD(loseCanvas)
      .REFLECT_FIELD(winLoseBackground)
      .REFLECT_FIELD(progressText)
      .REFLECT_FIELD(fillBar)
      .REFLECT_FIELD(playerController)
      .REFLECT_FIELD(coinCount)
      .REFLECT_FIELD(coinCalculation)
      .REFLECT_FIELD(coinResult)
      .REFLECT_FIELD(totalCoin)
      .REFLECT_FIELD(totalCrown)
      .REFLECT_FIELD(totalMultiplierTxT)
      .REFLECT_FIELD(coinSpriteTemplate)
      .REFLECT_FIELD(coinSpriteSpawnParent)
      .REFLECT_FIELD(coinSpriteDestination)
      .REFLECT_FIELD(crownSpriteTemplate)
      .REFLECT_FIELD(coinNCrownPanel)
      .REFLECT_FIELD(barImg)
      .REFLECT_FIELD(totalPanel)
      .REFLECT_FIELD(winUIElementsAnimDuration)
      .Range(0, 60)
      .REFLECT_STATE(fillBarStartXPos)
      .REFLECT_FIELD(debugPanel)
      .REFLECT_FIELD(debugPanel2)
      .REFLECT_FIELD(ADUPText)
      .REFLECT_FIELD(ADDOWNText)
      .REFLECT_FIELD(MouseSpeedContsText)
      .REFLECT_FIELD(ZSpeedText)
      .REFLECT_FIELD(HorizontalSpeedText)
      .REFLECT_FIELD(HitResponseDelayText)
      .REFLECT_FIELD(VerticalInputText)
      .REFLECT_FIELD(TowerSlideDurationText)
      .REFLECT_FIELD(AddStickmanDurText)
      .REFLECT_FIELD(SendToBattleDlyText)
      .REFLECT_FIELD(SendToBattleDurText)
      .REFLECT_FIELD(SendToAtkTowerDlyText)
      .REFLECT_FIELD(SendToAtkTowerDurText)
      .REFLECT_FIELD(SlideWaitDelayText)
      .REFLECT_FIELD(SlideWaitDelayDecText)
      .REFLECT_FIELD(WobbleDampingText)
      .REFLECT_FIELD(BendDampingText)
      .REFLECT_FIELD(ToggleWobbleBendText)
      .REFLECT_FIELD(increaseDecreaseAmount)
      .REFLECT_STATE(toggleUI)
      .REFLECT_STATE(toggleSecondUI)
      .REFLECT_STATE(bDoOnce)
      .State("coinSpriteCount", &UIManager::spriteCount_)
      .State("arrivedCoinSprites", &UIManager::arrivedSprites_)
      .REFLECT_METHOD(OnClickStartGame)
      .REFLECT_METHOD(InitNextLevelProcess)
      .REFLECT_METHOD(GoToNextLevel)
      .REFLECT_METHOD(ToggleSettingsUI)
      .REFLECT_METHOD(ToggleSecondSettingsUI)
      .REFLECT_METHOD(AddSubtractADUP)
      .REFLECT_METHOD(AddSubtractMouseSpeedConstant)
      .REFLECT_METHOD(AddSubtractZSpeed)
      .REFLECT_METHOD(AddSubtractHorizontalSpeed)
      .REFLECT_METHOD(AddSubtractHitResponceDelay)
      .REFLECT_METHOD(AddSubtractVerticalInputStep)
      .REFLECT_METHOD(AddSubtractTowerSlideDuration)
      .REFLECT_METHOD(AddSubtractSendBattleDelay)
      .REFLECT_METHOD(AddSubtractSendBattleDuration)
      .REFLECT_METHOD(AddSubtractSendToAttackTowerDelay)
      .REFLECT_METHOD(AddSubtractSendToAttackTowerDuration)
      .REFLECT_METHOD(AddSubtractSlideWaitDelay)
      .REFLECT_METHOD(AddSubtractSlideWaitDelayDec)
      .REFLECT_METHOD(AddSubtractWobbleDamping)
      .REFLECT_METHOD(AddSubtractBendDamping)
      .REFLECT_METHOD(AddSubtractAddStickmanDuration)
      .REFLECT_METHOD(ToggleWobble)
      .REFLECT_METHOD(ChangeAddSubtractAmount)
      .REFLECT_METHOD(SaveDebugValues);
}

// A handler added here needs its counterpart in OnDisable, or the event would keep a subscription
// for a disabled component.
void UIManager::OnEnable() {
  EventManager::OnSceneStart.Subscribe(this, &UIManager::OnStart);
  EventManager::OnWin.Subscribe(this, &UIManager::OnWinGame);
  EventManager::OnLose.Subscribe(this, &UIManager::OnLoseGame);
  EventManager::NotifyUI.Subscribe(this, &UIManager::OnReceiveNotification);
}

void UIManager::OnDisable() {
  EventManager::OnSceneStart.Unsubscribe(this, &UIManager::OnStart);
  EventManager::OnWin.Unsubscribe(this, &UIManager::OnWinGame);
  EventManager::OnLose.Unsubscribe(this, &UIManager::OnLoseGame);
  EventManager::NotifyUI.Unsubscribe(this, &UIManager::OnReceiveNotification);
}

// --- start, play and lose ----------------------------------------------------------------------------

namespace {
// From nothing to `to` over `seconds`, bouncing into place.
void PopIn(engine::SceneObject* o, float to, float seconds) {
  if (!o) return;
  // Zeroed first so that the growth starts from nothing, whatever size the object was drawn at or
  // left with.
  o->SetLocalScale({0, 0, 0});
  engine::Get().tweens.Scale(o, {to, to, to}, seconds)->SetEase(engine::Ease::OutBounce);
}
}  // namespace

void UIManager::OnStart() {
  bDoOnce = true;
  SetActive(gameplayCanvas, true);
  SetActive(startCanvas, true);
  // The child is picked by position, so reordering the canvas's children changes what pops in.
  if (startCanvas) PopIn(startCanvas->Child(0), 1, 1);
  InitialFieldValues();
  // Read from the panels themselves so that the first button press flips what is really on screen.
  // If a panel started open and the flag stayed false, the first press would only open it again.
  toggleUI = debugPanel && debugPanel->ActiveSelf();
  toggleSecondUI = debugPanel2 && debugPanel2->ActiveSelf();
}

// The public entry for the button; the work stays in the private handler.
void UIManager::OnClickStartGame() { OnStartGame(); }

void UIManager::OnStartGame() {
  SetActive(startCanvas, false);
  SetActive(playCanvas, true);
  if (playCanvas) PopIn(playCanvas->Child(0), 1, 1);
  // Without a saved index the default 0 shows level 1; index 4 shows 5.
  if (progressText)
    progressText->SetText(std::to_string(ShownLevelNumber(engine::GetPrefs().GetInt("LevelToLoad", 0))));
  // Must come before any progress notification: with a start x left at 0, FillBarX gives 0 for
  // every p and the bar looks full at once.
  if (fillBar) fillBarStartXPos = fillBar->Object().LocalPosition().x;
  // Raised last, so listeners find the play screen up and the bar's start recorded.
  EventManager::StartGameEvent();
}

// Each position is computed from the recorded start, not from the current x, so repeated
// notifications do not add up. From a start of -400, p = 0.25 gives -300 and p = 1 gives 0.
void UIManager::OnReceiveNotification(float p) {
  if (!fillBar) return;
  engine::SceneObject& bar = fillBar->Object();
  const engine::Vec3 at = bar.LocalPosition();
  bar.SetLocalPosition({FillBarX(fillBarStartXPos, p), at.y, at.z});
}

// The panel that pops in is the canvas's second child, unlike the start and play screens, which
// use their first.
void UIManager::OnLoseGame() {
  SetActive(playCanvas, false);
  SetActive(loseCanvas, true);
  SetActive(winLoseBackground, true);
  // It overshoots to 1.2 and stays there: the lose panel stands a little larger than drawn.
  if (loseCanvas) PopIn(loseCanvas->Child(1), 1.2f, 1);
}

}  // namespace game
