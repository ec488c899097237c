/*
 * Keeps a level's coin count and multiplier in memory and folds them into the saved total on
 * request. Pickups, bonuses and climbed steps raise the counters during play. MultiplyCoins has to
 * run before SaveCoins, because saving merges the old total into the count and then resets both
 * counters. Counter sums and products stop at the int limits instead of wrapping. Apart from that,
 * Start launches a routine that labels the end steps.
 */
#include "game/level/end_level_manager.h"

#include <limits>

#include "engine/ui/text3d.h"
#include "game/flow/save_manager.h"

namespace game {

namespace {
int Saturate(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
}  // namespace

std::string StepLabel(int k) { return std::to_string(k) + "x"; }

int MultipliedCoins(int coins, int multiplier) {
  // Widened before the arithmetic, so Saturate sees the true product. 10 coins at multiplier 3
  // become 20; at the starting multiplier of 1 the result is 0.
  return Saturate(static_cast<long long>(coins) * (static_cast<long long>(multiplier) - 1));
}

int AddCoins(int a, int b) { return Saturate(static_cast<long long>(a) + b); }

void EndLevelManager::Reflect(engine::TypeBuilder<EndLevelManager>& b) {
  b.REFLECT_STATE(steps)
      .REFLECT_STATE(coinCount)
      .REFLECT_STATE(coinMultiplier)
      .Method("IncreaseCoinCount", static_cast<void (EndLevelManager::*)()>(&EndLevelManager::IncreaseCoinCount))
      .REFLECT_METHOD(IncreaseCoinMultiplier)
      .REFLECT_METHOD(SaveCoins);
}

void EndLevelManager::Awake() {
  if (!Instance) {
    Instance = this;
    // Done only by the manager that takes Instance, so a duplicate does not displace it as the
    // armies' live coins.
    SetLive(this, this);
  } else if (Instance.Get() != this) {
    GetScene().Destroy(&Object());
  }
}

void EndLevelManager::Start() {
  coinCount = 0;
  StartRoutine(InitTexts());
}

void EndLevelManager::IncreaseCoinCount() {
  coinCount = AddCoins(coinCount, 1);
  engine::GetLog().Info("Coin Count Increased : " + std::to_string(coinCount));
}

void EndLevelManager::IncreaseCoinCount(int amount) {
  coinCount = AddCoins(coinCount, amount);
  engine::GetLog().Info("Coin Count Increased by " + std::to_string(amount) + " to " + std::to_string(coinCount));
}

void EndLevelManager::IncreaseCoinMultiplier() {
  coinMultiplier = AddCoins(coinMultiplier, 1);
  engine::GetLog().Info("Coin Multiplier Increased : " + std::to_string(coinMultiplier));
}

int EndLevelManager::MultiplyCoins() {
  // The result replaces the count, so a second call multiplies again: 10 coins at multiplier 3
  // become 20, then 40.
  coinCount = MultipliedCoins(coinCount, coinMultiplier);
  return coinCount;
}

void EndLevelManager::SaveCoins() {
  engine::Prefs& prefs = engine::GetPrefs();
  // The old total joins the count before the write: 20 coins on a saved 100 store 120.
  if (prefs.HasKey(kCoinsKey)) coinCount = AddCoins(coinCount, prefs.GetInt(kCoinsKey, 0));
  if (SaveManager* save = SaveManager::Instance.Get()) {
    save->SetSaveValues(coinCount, kCoinsKey);
  } else {
    // The player's coins are not thrown away for want of the writer: they go to the store directly.
    engine::GetLog().Warning("EndLevelManager: no SaveManager in the scene; the coins are saved directly");
    prefs.SetInt(kCoinsKey, coinCount);
  }
  // The count now holds the whole total; without this reset, another save would add that total to
  // itself, turning 120 into 240.
  coinCount = 0;
  coinMultiplier = 1;
}

int EndLevelManager::GetTotalCoins() const { return engine::GetPrefs().GetInt(kCoinsKey, 0); }

engine::Routine EndLevelManager::InitTexts() {
  int cnt = 1;
  engine::SceneObject* parent = Object().Parent();
  steps = parent ? parent->Child(1) : nullptr;
  if (!steps) {
    engine::GetLog().Warning("EndLevelManager on \"" + Object().Name() +
                             "\": no steps to label (expected them at child 1 of the manager's parent)");
    co_return;
  }
  // One step a frame; a step without a label uses up no number.
  for (int i = 0;; ++i) {
    // Looked up afresh after each wait, since the steps may be destroyed or their number may
    // change between frames.
    engine::SceneObject* all = steps.Get();
    if (!all || i >= all->ChildCount()) co_return;
    engine::SceneObject* holder = all->Child(i)->Child(1);
    engine::SceneObject* labelObject = holder ? holder->Child(0) : nullptr;
    if (engine::Text3D* label = labelObject ? labelObject->GetComponent<engine::Text3D>() : nullptr) {
      label->SetText(StepLabel(cnt));
      ++cnt;
    }
    co_await engine::EndOfFrame{};
  }
}

}  // namespace game
