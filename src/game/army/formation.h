#pragma once
// The army's geometry and numbers as pure functions: where the slots of a formation lie, what
// they are called, how large the army's sphere is and how fast a tower runs. The army component
// builds on these; tests check them without a scene.
#include <string>

#include "engine/core/math.h"

namespace game::formation {

// Radius of ring `ring` (0 = the inner ring): each ring is one radius step out, less 0.2 per ring
// so that the outer rings pack a little tighter.
float RingRadius(int ring, float innerRadius);
// Radius of the outermost of `rings` rings.
float OuterRingRadius(int rings, float innerRadius);
// Angle of slot `slot` (1..slotsPerRing) on its ring, in radians; the last slot lies at 360°,
// on the +x side.
float SlotAngle(int slot, int slotsPerRing);
// Offset of a ground slot from the army's position. `forwardZ` is the z of the army's forward
// axis: an army facing -z mirrors its rings across the x axis.
engine::Vec3 GroundSlotOffset(int ring, int slot, int slotsPerRing, float innerRadius, float forwardZ);
// Index of a ground slot in the army's ground lists: the inner ring's slots come first.
int GroundSlotIndex(int ring, int slot, int slotsPerRing);

// Names of the slot objects: tower slot n (from 1) is "TP_n", the ground anchor of ring r, slot j
// (both from 1) is "GP_r_j" and its spring slot "GP_r_j_SJ".
std::string TowerSlotName(int n);
std::string GroundAnchorName(int ring, int slot);
std::string SpringSlotName(const std::string& anchorName);

// The ring-based radius: one `defaultRadius` for every ring's worth of ground stickmen begun.
float GroundRingsRadius(int groundCount, int slotsPerRing, float defaultRadius);
// The army's sphere radius for a ring-based radius: never below `defaultRadius`.
float SphereRadius(float ringsRadius, float radiusOffset, float defaultRadius);

// Maps `input` from [oldLow, oldHigh] onto [newLow, newHigh], clamped to the new range; an empty
// old range maps to newLow.
float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh);
// The speed bonus of a tower holding `towerCount` of `towerSlots` stickmen.
float SpeedBonus(int towerCount, int towerSlots, float bonusAtEmpty, float bonusAtFull);

}  // namespace game::formation
