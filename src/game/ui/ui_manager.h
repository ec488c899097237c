#pragma once
// UIManager: drives the screens of a level. It learns of the game's moments through the event
// bus and raises the game start itself.
//
//   scene start   the start screen pops in                                 (ui_manager.cpp)
//   start button  the play screen: level number and progress bar; the run starts
//   progress      the progress bar's fill slides along its local x
//   lose          the lose screen pops in (its button restarts the level)
//   win           the results are filled in and pop in one after another  (ui_win_screen.cpp)
//   next button   coin sprites burst out and fly into the total, the coins  (ui_coin_counter.cpp)
//                 are saved and the next level loads
//   tuning panels live values of the player's input and army, stepped     (ui_tuning_panel.cpp)
//                 by buttons, saved under their keys
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace game {

class PlayerController;
class PlayerStickmanArmy;

class UIManager : public engine::Component {
  STICKSTACK_COMPONENT(UIManager)
 public:
  // --- the screens (references set by the screens template) -----------------------------------
  engine::Ref<engine::SceneObject> gameplayCanvas;
  engine::Ref<engine::SceneObject> startCanvas;
  engine::Ref<engine::SceneObject> playCanvas;
  engine::Ref<engine::SceneObject> winCanvas;
  engine::Ref<engine::SceneObject> loseCanvas;
  engine::Ref<engine::SceneObject> winLoseBackground;
  engine::Ref<engine::Label> progressText;
  engine::Ref<engine::RectNode> fillBar;
  engine::Ref<PlayerController> playerController;
  engine::Ref<engine::Label> coinCount;
  engine::Ref<engine::Label> coinCalculation;
  engine::Ref<engine::Label> coinResult;
  engine::Ref<engine::Label> totalCoin;
  engine::Ref<engine::Label> totalCrown;
  engine::Ref<engine::Label> totalMultiplierTxT;
  engine::TemplateRef coinSpriteTemplate;
  engine::Ref<engine::SceneObject> coinSpriteSpawnParent;
  engine::Ref<engine::SceneObject> coinSpriteDestination;
  engine::TemplateRef crownSpriteTemplate;
  engine::Ref<engine::SceneObject> coinNCrownPanel;
  engine::Ref<engine::Image> barImg;
  engine::Ref<engine::SceneObject> totalPanel;
  float winUIElementsAnimDuration = 0.5f;
  float fillBarStartXPos = 0;
  // --- the tuning panels ------------------------------------------------------------------------
  engine::Ref<engine::SceneObject> debugPanel;
  engine::Ref<engine::SceneObject> debugPanel2;
  engine::Ref<engine::Label> ADUPText;
  engine::Ref<engine::Label> ADDOWNText;
  engine::Ref<engine::Label> MouseSpeedContsText;
  engine::Ref<engine::Label> ZSpeedText;
  engine::Ref<engine::Label> HorizontalSpeedText;
  engine::Ref<engine::Label> HitResponseDelayText;
  engine::Ref<engine::Label> VerticalInputText;
  engine::Ref<engine::Label> TowerSlideDurationText;
  engine::Ref<engine::Label> AddStickmanDurText;
  engine::Ref<engine::Label> SendToBattleDlyText;
  engine::Ref<engine::Label> SendToBattleDurText;
  engine::Ref<engine::Label> SendToAtkTowerDlyText;
  engine::Ref<engine::Label> SendToAtkTowerDurText;
  engine::Ref<engine::Label> SlideWaitDelayText;
  engine::Ref<engine::Label> SlideWaitDelayDecText;
  engine::Ref<engine::Label> WobbleDampingText;
  engine::Ref<engine::Label> BendDampingText;
  engine::Ref<engine::Label> ToggleWobbleBendText;
  float increaseDecreaseAmount = 1;
  bool toggleUI = false;
  bool toggleSecondUI = false;
  bool bDoOnce = false;

  engine::SceneObject* CoinSpriteDestination() const { return coinSpriteDestination.Get(); }
  // The coin counter under way: sprites sent and sprites home.
  int CoinSpriteCount() const { return spriteCount_; }
  int ArrivedCoinSprites() const { return arrivedSprites_; }

  void OnEnable() override;
  void OnDisable() override;

  // --- the screens' buttons ---------------------------------------------------------------------
  void OnClickStartGame();
  // The next-level button: the coin counter, then the next level. Once per level.
  void InitNextLevelProcess();
  // Scheduled by name one second after the last coin sprite is home.
  void GoToNextLevel();

  // --- the tuning panels' buttons (`val`: signed steps of increaseDecreaseAmount) -------------
  void ToggleSettingsUI();
  void ToggleSecondSettingsUI();
  void AddSubtractADUP(float val);
  void AddSubtractMouseSpeedConstant(float val);
  void AddSubtractZSpeed(float val);
  void AddSubtractHorizontalSpeed(float val);
  void AddSubtractHitResponceDelay(float val);
  void AddSubtractVerticalInputStep(float val);
  void AddSubtractTowerSlideDuration(float val);
  void AddSubtractSendBattleDelay(float val);
  void AddSubtractSendBattleDuration(float val);
  void AddSubtractSendToAttackTowerDelay(float val);
  void AddSubtractSendToAttackTowerDuration(float val);
  void AddSubtractSlideWaitDelay(float val);
  void AddSubtractSlideWaitDelayDec(float val);
  void AddSubtractWobbleDamping(float val);
  void AddSubtractBendDamping(float val);
  void AddSubtractAddStickmanDuration(float val);
  void ToggleWobble(bool val);
  // 0 → 1, 1 → 0.1, 2 → 0.01, 3 → 0.001, 4 → 10; any other value keeps the step.
  void ChangeAddSubtractAmount(float val);

  static void Reflect(engine::TypeBuilder<UIManager>& b);

 private:
  void OnStart();
  void OnStartGame();
  void OnWinGame();
  void OnLoseGame();
  void OnReceiveNotification(float p);
  void UpdateTotalCoinCountText();
  void InitialFieldValues();
  // Writes the tuned values under their prefs keys (a panel button may call it).
  void SaveDebugValues();

  void SendCoinSprite(int index, const engine::Vec3& from);
  void CoinSpriteHome();
  PlayerController* Controller();
  PlayerStickmanArmy* Army();
  // Steps a value by increaseDecreaseAmount × val and shows it; skipped without its owner.
  template <class Owner, class Get, class Set>
  void Step(Owner* owner, Get get, Set set, engine::Label* label, float val);

  engine::Vec4 barColour_{1, 1, 1, 0};
  int spriteCount_ = 0;
  int arrivedSprites_ = 0;
  bool warnedNoController_ = false;
};

// --- the screens' formulas -----------------------------------------------------------------------

// The fill bar's local x at progress p: from the start x at 0 to 0 at 1 (p is not clamped).
float FillBarX(float startX, float p);
// Coin sprites for `coins` coins over a grid of `gridCoins`: (coins div gridCoins) × 10 + 5; an
// empty grid counts as 0. Kept from 5 to kMaxCoinSprites, so that a huge count cannot stall a frame.
int CoinSpriteCount(int coins, int gridCoins);
inline constexpr int kMaxCoinSprites = 500;
// "X" and the factor (the multiplier less one).
std::string MultiplierText(int coinMultiplier);
// The step a tuning button's size choice gives; empty: the step stays.
std::optional<float> StepForChoice(float val);
// A tuned value as its label shows it: the shortest decimal text ("0.05", "4", "-0.03").
std::string TuningText(float v);
// The level number the play screen shows for the saved level index.
int ShownLevelNumber(int savedLevelIndex);

// The prefs keys of the tuned values, in the order they are written.
inline constexpr const char* kTuningKeys[] = {"ADUP",
                                              "ADDOWN",
                                              "MouseSpeed",
                                              "ZSpeed",
                                              "HorizontalSpeed",
                                              "HitResponseDelay",
                                              "VerticalInput",
                                              "TowerSlideDuration",
                                              "SendToBattleDly",
                                              "SendToBattleDur",
                                              "SendToAtkTowerDly",
                                              "SendToAtkTowerDur",
                                              "SlideWaitDelay",
                                              "SlideWaitDelayDec",
                                              "WobbleDamping",
                                              "BendDamping",
                                              "ToggleWobbleBend",
                                              "AddStickmanDur"};

}  // namespace game
