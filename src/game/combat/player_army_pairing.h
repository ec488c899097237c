#pragma once
// The fight's arithmetic, kept free of the scene so that it can be checked case by case: the
// record of a candidate pair, the nearest enemy to a player stickman, the order in which pairs are
// sent, and the point where a pair meets.
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "game/stickman/stickman.h"

namespace game {

// The distance of a pairing that found no enemy stickman: 2 to the power 31.
inline constexpr float kNoPairDistance = 2147483648.0f;

// One candidate pair of a bout: a ground stickman of the player army, the enemy ground stickman
// nearest to it, and the distance between them.
struct StickmenDistanceInfo {
  engine::Ref<Stickman> playerStickman;
  engine::Ref<Stickman> enemyStickman;
  float distance = kNoPairDistance;

  StickmenDistanceInfo(Stickman* player, Stickman* enemy, float distance)
      : playerStickman(player), enemyStickman(enemy), distance(distance) {}
};

struct NearestEntry {
  int index = -1;  // -1 when no entry was there
  float distance = kNoPairDistance;
};

// The entry of `positions` nearest to `from` (empty entries passed over). Only a strictly smaller
// distance replaces the best so far, so of equal distances the earlier entry wins.
NearestEntry FindNearest(const engine::Vec3& from, const std::vector<std::optional<engine::Vec3>>& positions);

// Sorts the pairs by distance, nearest first; equal distances keep their order, so a tie goes to
// the pair found first (the lower player ground slot).
void SortPairsByDistance(std::vector<StickmenDistanceInfo>& pairs);

// Where a pair meets: midway across between the two stickmen, at the player army's height, and
// `combatDistanceOffset` times the player army's speed ahead of the enemy army.
engine::Vec3 MeetingPoint(float playerStickmanX, float enemyStickmanX, float playerArmyY, float enemyArmyZ,
                          float combatDistanceOffset, float playerSpeed);

}  // namespace game
