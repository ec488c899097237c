/*
 * Builds a grid of coins around the spawner's position, in a routine started by the end-level
 * event or, with bDebug, by Start. The free functions work out rows, places and names. SpawnCoins
 * waits a frame after each column, which spreads the cost of creating the coins.
 */
#include "game/level/coin_spawner.h"

#include "game/flow/event_manager.h"

namespace game {

int RowHalf(int rowSize) { return rowSize / 2; }

// Rows spread along x and columns along z. With the spawner at z = 10, columns 2 apart and
// startPosZOffset 3, column 0 lands at z = 12 and column 1 at 14.
engine::Vec3 CoinPosition(const CoinSpawner& s, const engine::Vec3& p, int r, int col) {
  return {p.x + s.distanceBetweenRows * static_cast<float>(r), p.y + s.heightOffset,
          p.z + s.distanceBetweenColumns * static_cast<float>(col) + (s.startPosZOffset - 1)};
}

std::string CoinName(int r, int col) { return "Coin_" + std::to_string(r) + "_" + std::to_string(col); }

void CoinSpawner::Reflect(engine::TypeBuilder<CoinSpawner>& b) {
  b.REFLECT_FIELD(coinTemplate)
      .REFLECT_FIELD(coinsParent)
      .REFLECT_FIELD(rowSize)
      .Range(-50, 50)
      .REFLECT_FIELD(columnSize)
      .Range(-200, 200)
      .REFLECT_FIELD(distanceBetweenRows)
      .REFLECT_FIELD(distanceBetweenColumns)
      .REFLECT_FIELD(heightOffset)
      .REFLECT_FIELD(startPosZOffset)
      .REFLECT_FIELD(bDebug)
      .REFLECT_METHOD(StartCoinSpawnning);
}

void CoinSpawner::OnEnable() { EventManager::OnPrepareEndLevel.Subscribe(this, &CoinSpawner::StartCoinSpawnning); }
void CoinSpawner::OnDisable() { EventManager::OnPrepareEndLevel.Unsubscribe(this, &CoinSpawner::StartCoinSpawnning); }

void CoinSpawner::Start() {
  if (bDebug) StartRoutine(SpawnCoins());
}

void CoinSpawner::StartCoinSpawnning() { StartRoutine(SpawnCoins()); }

engine::Routine CoinSpawner::SpawnCoins() {
  if (!coinTemplate) {
    engine::GetLog().Warning("CoinSpawner on \"" + Object().Name() + "\": no coinTemplate; no coins are laid out");
    co_return;
  }
  for (int col = 0; col < columnSize; ++col) {
    // A rowSize of 5 gives rows -2 to 2, and so does 4; 0 or 1 gives the single row 0, and -2 or
    // less gives none.
    const int h = RowHalf(rowSize);
    for (int r = -h; r <= h; ++r) {
      const engine::Vec3 at = CoinPosition(*this, Object().Position(), r, col);
      const engine::Quat turn = engine::EulerDegrees({0, engine::GetRandom().Range(0.0f, 270.0f), 0});
      engine::SceneObject* coin = GetScene().Instantiate(*coinTemplate.spec, at, turn, coinsParent.Get());
      if (coin) coin->SetName(CoinName(r, col));
    }
    co_await engine::EndOfFrame{};
  }
}

}  // namespace game
