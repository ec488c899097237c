#pragma once
// The arithmetic of the enemy behaviour states, as pure functions: where the sideways rays go,
// which way a free lane lies, how the aggressive and defensive states steer, and when the player
// has left an enemy behind.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace game::steering {

// The world x of each ray of the sideways fan, left to right: lanes `distanceBetweenRays` apart,
// placed across the track (about x = 0), not about the army. An odd count casts one ray fewer.
std::vector<float> FanLanes(int32_t rayAmount, float distanceBetweenRays);

// The sideways direction from the army to a free lane: -1 when it lies to the left, else +1 (a
// lane straight ahead counts as right).
float LaneDirection(float laneX, float armyX);

// The aggressive state's wish: towards the player's line on the ground, away from it with a
// tower, and not at all while the two are closer sideways than `minApproachThreshold`.
float AggresiveAxis(float playerX, float enemyX, float minApproachThreshold, bool bFormedTower);

// The defensive state's wish: away from the player's line.
float DefensiveAxis(float enemyX, float playerX);

// True when the player's army is at least `activationDistance` from the enemy and ahead of it
// along the track.
bool PlayerHasPassed(const engine::Vec3& player, const engine::Vec3& enemy, float activationDistance);

}  // namespace game::steering
