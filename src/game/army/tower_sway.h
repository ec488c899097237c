#pragma once
// The maths of the tower's bend and wobble, as pure functions. Angles are degrees; a rotation by
// θ about z turns +x towards +y, so a positive θ leans an upright offset towards -x.
#include "engine/core/math.h"

namespace game::sway {

// Rotation of `v` about the world z axis by `degrees`.
engine::Vec3 RotateAboutZ(const engine::Vec3& v, float degrees);
// The rotation that turns the up axis onto `direction` by the shortest way; none for a zero
// direction.
engine::Quat UpAlong(const engine::Vec3& direction);
// Angle in degrees between two directions; 0 when either is (nearly) zero.
float AngleBetween(const engine::Vec3& a, const engine::Vec3& b);

// How far up the tower a slot stands, 0 at the foot and 1 at the top: its local height over the
// top slot's height at the build. A tower whose top slot stands at 0 does not bend.
float BendHeightFactor(float slotLocalY, float topLocalY);
// The bend of one frame: the slot's offset `offset` curled about z by
// axisZ × heightFactor × bendSpeed × bendDamping degrees.
engine::Vec3 BendOffset(const engine::Vec3& offset, float axisZ, float heightFactor, float bendSpeed,
                        float bendDamping);

// The swing angle of a wobbling slot: higher slots swing further; the sign of `axisZ` picks the side
// of the first swing. `slots` is the number of tower slots.
float WobbleAngle(float slotWorldY, float armyWorldY, float stickmanHeight, int slots, float amplitude, float clock,
                  float frequency, float axisZ);
// The amplitude after one decay step.
float DecayedAmplitude(float amplitude, float dampingRate, float dt);
// The share of the remaining distance that a slot or a tower stickman closes in one step.
float RecoveryWeight(float dt, float recovery);

}  // namespace game::sway
