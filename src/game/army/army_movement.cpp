// StickmanArmy: the start of the run, the forward movement that carries the ground stickmen on
// their spring slots, and the speed rule (a taller tower runs faster; a fixed speed in combat).
#include <algorithm>

#include "game/army/formation.h"
#include "game/army/stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
// After a combat the bonus range and the hit response are the same in every level.
constexpr float kDefaultBonusAtEmpty = 0.1f;
constexpr float kDefaultBonusAtFull = 1.5f;
constexpr float kCombatHitResponseDelay = 0.5f;
constexpr float kDefaultHitResponseDelay = 0.35f;
constexpr float kSpeedReturnSeconds = 0.5f;
}  // namespace

void StickmanArmy::StartMoving() {
  bCanMove = true;
  // The bottom stickman carries the tower, even when it carries nobody yet.
  if (Stickman* bottom = StickmanAt(stickmanOnTower, 0)) bottom->ChangeAnimStateTrigger(StickmanAnimState::CarryRun);
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnGround, i)) s->ChangeAnimStateTrigger(StickmanAnimState::Run);
}

float StickmanArmy::Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh) const {
  return formation::Remap(input, oldLow, oldHigh, newLow, newHigh);
}

void StickmanArmy::MoveArmy() {
  if (!bCanMove) return;
  speedMulti = Remap(static_cast<float>(GetTowerListCount()), 0.0f, static_cast<float>(towerPositions.size()),
                     speedRemapNewMin, speedRemapNewMax);
  // Along the track, whatever way the army itself faces.
  Object().Translate(engine::kForward * ((longitudinalSpeed + speedMulti) * engine::DeltaTime()));
  const int springs = static_cast<int>(groundPositionsSprings.size());
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i) {
    Stickman* s = StickmanAt(stickmanOnGround, i);
    if (!s) continue;
    const int g = s->GetGroundIndex();
    if (g < 0) {
      // Knocked out of its slot but still listed: the entry is freed now.
      RemoveFromGroundList(i);
      continue;
    }
    if (g >= springs || !groundPositionsSprings[static_cast<size_t>(g)]) continue;
    s->Object().SetPosition(groundPositionsSprings[static_cast<size_t>(g)]->Position());
  }
}

void StickmanArmy::SetCombatSpeed(float newVal) {
  longitudinalSpeed = newVal;
  speedRemapNewMax = 0;
  speedRemapNewMin = 0;
  hitResponseDelay = kCombatHitResponseDelay;
}

void StickmanArmy::SetSpeedToDefault() {
  StartRoutine(LerpSpeed());
  speedRemapNewMin = kDefaultBonusAtEmpty;
  speedRemapNewMax = kDefaultBonusAtFull;
  hitResponseDelay = kDefaultHitResponseDelay;
}

engine::Routine StickmanArmy::LerpSpeed() {
  // Runs on the army itself: the army's end stops it, and nothing else can destroy it under us.
  const float from = longitudinalSpeed;
  float t = 0;
  while (t < kSpeedReturnSeconds) {
    t += engine::DeltaTime();
    const float f = t / kSpeedReturnSeconds;
    // The last pass lands on the start speed exactly, not on a rounding of it.
    longitudinalSpeed = f >= 1.0f ? startSpeed : from + (startSpeed - from) * f;
    co_await engine::EndOfFrame{};
  }
}

}  // namespace game
