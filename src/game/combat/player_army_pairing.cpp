/*
 * Finds a stickman's nearest opponent, orders the candidate pairs and computes where a pair runs
 * to, from the arguments alone.
 */
#include "game/combat/player_army_pairing.h"

#include <algorithm>

namespace game {

NearestEntry FindNearest(const engine::Vec3& from, const std::vector<std::optional<engine::Vec3>>& positions) {
  NearestEntry best;
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    const std::optional<engine::Vec3>& p = positions[static_cast<size_t>(i)];
    if (!p) continue;
    const float d = glm::length(*p - from);
    // If nothing is present, index stays -1, so a caller must test it before indexing.
    if (d < best.distance) best = {i, d};
  }
  return best;
}

void SortPairsByDistance(std::vector<StickmenDistanceInfo>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const StickmenDistanceInfo& a, const StickmenDistanceInfo& b) {
    return a.distance < b.distance;
  });
}

engine::Vec3 MeetingPoint(float playerStickmanX, float enemyStickmanX, float playerArmyY, float enemyArmyZ,
                          float combatDistanceOffset, float playerSpeed) {
  // With x of -1 and 3, enemy z 20, offset 2 and speed 4, this gives x 1 and z 28.
  return {(playerStickmanX + enemyStickmanX) * 0.5f, playerArmyY, enemyArmyZ + combatDistanceOffset * playerSpeed};
}

}  // namespace game
