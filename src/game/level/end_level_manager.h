#pragma once
// EndLevelManager: the coins of a level and their multiplier. Player stickmen add a coin for each
// coin they pick up, the crowns add their bonus at the win, each end step the tower climbs raises
// the multiplier by one, and the win screen multiplies the coins and adds them to the saved total
// under "Coins". It also writes the labels 1x, 2x, ... on the end steps.
//
// Its object stands below the end-of-level area's root, whose child 1 holds the steps: each step's
// label is the Text3D on child 0 of the step's child 1 (content/templates/level_end.json).
// The armies reach it as their ArmyLevelCoins, the live one being this Instance.
#include <string>

#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "game/army/army_level_coins.h"

namespace game {

class EndLevelManager : public engine::Component, public ArmyLevelCoins {
  STICKSTACK_COMPONENT(EndLevelManager)
 public:
  // The live manager: the first one created; one of a newly loaded scene replaces a destroyed one.
  static inline engine::Ref<EndLevelManager> Instance;

  int CoinCount() const { return coinCount; }
  int CoinMultiplier() const { return coinMultiplier; }
  engine::SceneObject* Steps() const { return steps.Get(); }

  void Awake() override;
  void Start() override;

  // A coin picked up.
  void IncreaseCoinCount();
  // The crowns' bonus at the win.
  void IncreaseCoinCount(int amount) override;
  // The tower climbed an end step.
  void IncreaseCoinMultiplier() override;
  // The coins times the steps climbed (the multiplier less one); the new count.
  int MultiplyCoins();
  // Adds the level's coins to the saved total and starts the counters afresh.
  void SaveCoins();
  // The saved total, 0 before the first save.
  int GetTotalCoins() const;

  static void Reflect(engine::TypeBuilder<EndLevelManager>& b);

 private:
  engine::Routine InitTexts();

  engine::Ref<engine::SceneObject> steps;
  int coinCount = 0;
  int coinMultiplier = 1;
};

// The prefs key of the saved coin total.
inline constexpr const char* kCoinsKey = "Coins";

// The label of the k-th end step (from 1): "1x", "2x", ...
std::string StepLabel(int k);
// `coins` times the steps climbed (`multiplier` − 1), kept within the range of an int.
int MultipliedCoins(int coins, int multiplier);
// A coin sum kept within the range of an int (a hand-edited prefs file may hold anything).
int AddCoins(int a, int b);

}  // namespace game
