/*
 * Computes an army's slot offsets, list indexes, slot names, radii and speed bonus from its
 * arguments alone, keeping no state; a ground offset combines ring radius and slot angle, and the
 * speed bonus is a clamped remap.
 */
#include "game/army/formation.h"

#include <algorithm>
#include <cmath>

namespace game::formation {

namespace {
// π / 180 as a float literal: the slot angles are laid out with exactly this factor.
constexpr float kSlotDegToRad = 0.017453292f;
}  // namespace

// With innerRadius 1 the rings lie at 1, 1.8 and 2.6.
float RingRadius(int ring, float innerRadius) {
  return innerRadius * static_cast<float>(ring + 1) - 0.2f * static_cast<float>(ring);
}

// Equals RingRadius(rings - 1, innerRadius), so the two formulas must change together.
float OuterRingRadius(int rings, float innerRadius) {
  return innerRadius * static_cast<float>(rings) - 0.2f * static_cast<float>(rings - 1);
}

float SlotAngle(int slot, int slotsPerRing) {
  return 360.0f / static_cast<float>(slotsPerRing) * static_cast<float>(slot) * kSlotDegToRad;
}

engine::Vec3 GroundSlotOffset(int ring, int slot, int slotsPerRing, float innerRadius, float forwardZ) {
  const float r = RingRadius(ring, innerRadius);
  const float theta = SlotAngle(slot, slotsPerRing);
  return {std::cos(theta) * r, 0.0f, std::sin(theta) * r * forwardZ};
}

// Rings count from 0 here but slots from 1: with 5 per ring, ring 1 slot 1 gives index 5.
int GroundSlotIndex(int ring, int slot, int slotsPerRing) { return ring * slotsPerRing + (slot - 1); }

std::string TowerSlotName(int n) { return "TP_" + std::to_string(n); }

std::string GroundAnchorName(int ring, int slot) { return "GP_" + std::to_string(ring) + "_" + std::to_string(slot); }

std::string SpringSlotName(const std::string& anchorName) { return anchorName + "_SJ"; }

float GroundRingsRadius(int groundCount, int slotsPerRing, float defaultRadius) {
  // Without slots per ring there are no rings to count (and nothing to divide by).
  if (slotsPerRing <= 0 || groundCount <= 0) return 0.0f;
  // The casts come before the division because integer division would drop the begun ring: 6
  // stickmen at 5 per ring make ceil(1.2) = 2 radii.
  return defaultRadius * std::ceil(static_cast<float>(groundCount) / static_cast<float>(slotsPerRing));
}

float SphereRadius(float ringsRadius, float radiusOffset, float defaultRadius) {
  return std::max(ringsRadius + radiusOffset, defaultRadius);
}

float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh) {
  float f = 0.0f;
  // Equal old bounds would divide by zero, so f stays 0; a tower with no slots therefore gets
  // bonusAtEmpty.
  if (oldHigh != oldLow) f = std::clamp((input - oldLow) / (oldHigh - oldLow), 0.0f, 1.0f);
  return newLow + (newHigh - newLow) * f;
}

float SpeedBonus(int towerCount, int towerSlots, float bonusAtEmpty, float bonusAtFull) {
  return Remap(static_cast<float>(towerCount), 0.0f, static_cast<float>(towerSlots), bonusAtEmpty, bonusAtFull);
}

}  // namespace game::formation
