#pragma once
// CoinSpawner: lays out the end-of-level coins when the player army reaches the end of the level
// (the OnPrepareEndLevel event): a grid of rows across the track and columns along it, one column
// a frame, each coin turned at random about the vertical and named "Coin_<row>_<column>".
#include "engine/engine.h"
#include "engine/routine/routine.h"

namespace game {

class CoinSpawner : public engine::Component {
  STICKSTACK_COMPONENT(CoinSpawner)
 public:
  engine::TemplateRef coinTemplate;
  engine::Ref<engine::SceneObject> coinsParent;
  int32_t rowSize = 0;
  int32_t columnSize = 0;
  float distanceBetweenRows = 0;
  float distanceBetweenColumns = 0;
  float heightOffset = 0;
  float startPosZOffset = 0;
  bool bDebug = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Starts laying out a whole grid; each call lays out one more.
  void StartCoinSpawnning();

  static void Reflect(engine::TypeBuilder<CoinSpawner>& b);

 private:
  engine::Routine SpawnCoins();
};

// Row numbers run from −RowHalf to +RowHalf: `rowSize` div 2, rounding toward zero.
int RowHalf(int rowSize);
// Where the coin of row `r` and column `col` goes, from the spawner's world position.
engine::Vec3 CoinPosition(const CoinSpawner& s, const engine::Vec3& spawner, int r, int col);
// "Coin_" + r + "_" + col.
std::string CoinName(int r, int col);

}  // namespace game
