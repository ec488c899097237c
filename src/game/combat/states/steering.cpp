/*
 * Turns positions into lanes, directions and a yes or no, keeping nothing between calls. The
 * directions lie between -1 and +1, and the states scale them by their own speed and step time.
 */
#include "game/combat/states/steering.h"

#include <algorithm>
#include <cmath>

namespace game::steering {

std::vector<float> FanLanes(int32_t rayAmount, float distanceBetweenRays) {
  std::vector<float> lanes;
  const int32_t n = rayAmount / 2;
  // For 4 rays 2 apart, i runs from -2 to 1 and gives -3, -1, 1, 3. Fewer than 2 rays give no
  // lanes.
  for (int32_t i = -n; i <= n - 1; ++i)
    lanes.push_back(distanceBetweenRays * 0.5f + static_cast<float>(i) * distanceBetweenRays);
  return lanes;
}

float LaneDirection(float laneX, float armyX) { return laneX - armyX < 0 ? -1.0f : 1.0f; }

float AggresiveAxis(float playerX, float enemyX, float minApproachThreshold, bool bFormedTower) {
  float axis = playerX - enemyX;
  if (std::fabs(axis) < minApproachThreshold) axis = 0;
  // Differences under 1 pass through unchanged, so the army slows as it nears the player's line.
  axis = std::clamp(axis, -1.0f, 1.0f);
  return bFormedTower ? -axis : axis;
}

float DefensiveAxis(float enemyX, float playerX) { return std::clamp(enemyX - playerX, -1.0f, 1.0f); }

bool PlayerHasPassed(const engine::Vec3& player, const engine::Vec3& enemy, float activationDistance) {
  const engine::Vec3 d = player - enemy;
  const float length = glm::length(d);
  // Two armies in one place are neither ahead of nor behind each other.
  if (!(length > 0)) return false;
  return length >= activationDistance && glm::dot(d / length, engine::kForward) > 0;
}

}  // namespace game::steering
