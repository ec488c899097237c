// StickmanArmy: the tower's bend while the player drags sideways and its wobble back when the
// finger is lifted. Both move the tower slots, never slot 0; every frame the tower stickmen are
// drawn towards their slots, so that they trail the slots' motion smoothly.
#include <cmath>

#include "game/army/stickman_army.h"
#include "game/army/tower_sway.h"
#include "game/stickman/stickman.h"

namespace game {

void StickmanArmy::BendTower(const engine::Vec3& bendAxis, float bendSpeed) {
  angleDamperLerp = 0;
  angle = 0;
  mouseSpeed = 0;
  time = 0;
  angleDamper = 0;
  const int n = static_cast<int>(towerPositions.size());
  if (n == 0) return;
  const engine::Vec3 armyPosition = Object().Position();
  for (int i = 1; i < n; ++i) {
    engine::SceneObject* slot = towerPositions[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    const float h = sway::BendHeightFactor(slot->LocalPosition().y, towerTopPos.y);
    // The bend works on the slot's current offset, so the frames of a drag add up.
    const engine::Vec3 v = sway::BendOffset(slot->Position() - armyPosition, bendAxis.z, h, bendSpeed, bendDamping);
    slot->SetLocalPosition(v);
    slot->SetRotation(sway::UpAlong(v + engine::Vec3(0, 0, h)));
  }
  rotationAxis = -bendAxis;
}

void StickmanArmy::WobbleTower() {
  const int n = static_cast<int>(towerPositions.size());
  const float dt = engine::DeltaTime();
  const float w = sway::RecoveryWeight(dt, recovery);
  const engine::Vec3 armyPosition = Object().Position();
  const engine::Vec3 armyUp = Object().Up();
  for (int a = 1; a < n; ++a) {
    engine::SceneObject* slot = towerPositions[static_cast<size_t>(a)].Get();
    if (!slot) continue;

    // The stickman listed here follows the slot it is indexed for.
    if (Stickman* s = StickmanAt(stickmanOnTower, a)) {
      const int t = s->GetTowerIndex();
      if (t >= 0 && t < n && towerPositions[static_cast<size_t>(t)]) {
        engine::SceneObject& target = *towerPositions[static_cast<size_t>(t)];
        engine::SceneObject& body = s->Object();
        const engine::Vec3 p = body.Position();
        body.SetPose(p + (target.Position() - p) * w, engine::Nlerp(body.Rotation(), target.Rotation(), w));
      }
    }

    // The clock and the decay run once per slot, so a taller tower sways faster and settles sooner.
    time += dt;
    mouseSpeed = std::abs(mouseSpeed);
    const engine::Vec3 upright{0, stickmanHeight * static_cast<float>(a), 0};
    const float lean = sway::AngleBetween(slot->Position() - armyPosition, armyUp);

    if (angle != 0) {
      const float theta = sway::WobbleAngle(slot->Position().y, armyPosition.y, stickmanHeight, n, wobbleAngle, time,
                                            frequency, rotationAxis.z);
      const engine::Vec3 v = sway::RotateAboutZ(upright, theta);
      slot->SetLocalPosition(v);
      slot->SetRotation(sway::UpAlong(v));
      wobbleAngle = sway::DecayedAmplitude(wobbleAngle, dampingLerpVal, dt);
    } else {
      // Bending: the lean is recorded as the amplitude the wobble will start from, and the slot is
      // pulled back towards upright against the drag.
      wobbleAngle = lean;
      const engine::Vec3 target = armyPosition + upright;
      const engine::Vec3 p = slot->Position();
      slot->SetPose(p + (target - p) * w, engine::Nlerp(slot->Rotation(), engine::IdentityQuat(), w));
    }
  }
}

}  // namespace game
