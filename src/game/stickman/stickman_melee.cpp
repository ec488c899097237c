// Stickman: the run into melee. The combat sends a paired stickman to a meeting point, where it
// falls on arrival, or a tower attacker onto the other army, where it falls 0.1 s after arriving
// unless a stickman of the other side has taken it down on the way.
#include <algorithm>
#include <cmath>

#include "engine/camera/virtual_camera.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
// A tower attacker aims this far past the army's centre, along the track.
const engine::Vec3 kPastTheFoot{0, 0, 0.2f};
constexpr float kTowerAttackHitDelay = 0.1f;
}  // namespace

void Stickman::StartMovingToBattle(engine::Ref<engine::SceneObject> destination, float duration, bool bCanAttackTower) {
  Object().SetParent(nullptr, true);
  StartRoutine(MoveToCombat(std::move(destination), duration, bCanAttackTower));
}

void Stickman::StartMovingToBattle(const engine::Vec3& destination, float duration, bool bCanAttackTower) {
  Object().SetParent(nullptr, true);
  DisableCollision();
  StartRoutine(MoveToCombat(destination, duration, bCanAttackTower));
}

engine::Vec3 Stickman::FaceOnTheGround(const engine::Vec3& target) {
  const engine::Vec3 d = target - Object().Position();
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const engine::Vec3 n = length > 1e-6f ? d / length : engine::Vec3(0, 0, 0);
  const engine::Vec3 flat{n.x, 0, n.z};
  // Standing on the target already: it keeps the way it faces.
  if (flat.x * flat.x + flat.z * flat.z < 1e-12f) return Object().Forward();
  Object().SetRotation(engine::LookRotation(flat));
  return Object().Forward();
}

void Stickman::ArriveInMelee(bool bAttackTower) {
  EnableCollision();
  // A tower attacker gets a moment to meet a defender on the army before it falls.
  if (bAttackTower)
    Invoke("Hit", kTowerAttackHitDelay);
  else
    Hit();
}

engine::Routine Stickman::MoveToCombat(engine::Ref<engine::SceneObject> destination, float duration,
                                       bool bAttackTower) {
  const engine::Vec3 start = Object().Position();
  engine::Vec3 target = destination ? destination->Position() + kPastTheFoot : start;
  if (destination) FaceOnTheGround(destination->Position());
  float t = 0;
  while (true) {
    if (!(t < duration)) {
      ArriveInMelee(bAttackTower);
      co_return;
    }
    t += engine::DeltaTime();
    // An army gone on the way leaves the attacker heading for where it stood last.
    if (destination) target = destination->Position() + kPastTheFoot;
    Object().SetPosition(start + (target - start) * std::clamp(t / duration, 0.0f, 1.0f));
    co_await engine::EndOfFrame{};
  }
}

engine::Routine Stickman::MoveToCombat(engine::Vec3 destination, float duration, bool bAttackTower) {
  const engine::Vec3 start = Object().Position();
  // Thrown up and back, away from the opponent it meets.
  forceDirection = engine::kUp - FaceOnTheGround(destination);
  float t = 0;
  while (true) {
    if (!(t < duration)) {
      ArriveInMelee(bAttackTower);
      co_return;
    }
    t += engine::DeltaTime();
    Object().SetPosition(start + (destination - start) * std::clamp(t / duration, 0.0f, 1.0f));
    co_await engine::EndOfFrame{};
  }
}

}  // namespace game
