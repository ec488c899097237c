// StickmanArmy: the slide that closes the gaps in the tower from the lowest knocked-out slot
// upwards, one stickman after another.
#include <algorithm>

#include "game/army/stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

void StickmanArmy::StickmanHit(char16_t /*c*/, int /*i*/, int /*id*/) {
  // Nothing knocks a stickman out yet: the stickmen's contacts and the army's answer to them are
  // still to come. The subscription is in place so that the order of the handlers is settled.
}

void StickmanArmy::StartHitResponse(float /*val*/) {
  // The delayed repair of the tower arrives with the stickmen's knock-outs.
}

engine::Routine StickmanArmy::SlideTowerStickmans() {
  for (int i = 0; i < static_cast<int>(stickmanOnTower.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnTower, i)) s->DisableCollision();
  // With no recorded hit the gap is the bottom slot, which is what hands a move over to the slide.
  int newIndex = towerStickmanHitIndexes.empty() ? 0 : *towerStickmanHitIndexes.begin();
  slideWaitDelay = defaultSlideWaitDelay;
  for (int j = newIndex + 1; j < static_cast<int>(stickmanOnTower.size()); ++j) {
    Stickman* s = StickmanAt(stickmanOnTower, j);
    if (s && !s->bIsDead) {
      co_await SlideTower(j, newIndex, engine::Ref<engine::SceneObject>(&s->Object()));
      if (newIndex == 0)
        SetAnimState(stickmanOnTower[0],
                     GetTowerListCount() > 1 ? StickmanAnimState::CarryRun : StickmanAnimState::Run);
      ++newIndex;
    }
    slideWaitDelay = std::max(slideWaitDelay, 0.0f);
    co_await engine::WaitSeconds{slideWaitDelay};
    slideWaitDelay -= slideWaitDelayDecrement;
  }
  towerStickmanHitIndexes.clear();
  for (int i = 0; i < static_cast<int>(stickmanOnTower.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnTower, i)) s->EnableCollision();
  co_await engine::EndOfFrame{};
  bWaitingToFinish = false;
  bRestrictInput = false;
}

engine::Routine StickmanArmy::SlideTower(int cIndex, int nIndex, engine::Ref<engine::SceneObject> stickman) {
  float t = 0;
  const auto slotExists = [&] { return nIndex >= 0 && nIndex < static_cast<int>(towerPositions.size()); };
  const auto stillListed = [&] {
    return cIndex >= 0 && cIndex < static_cast<int>(stickmanOnTower.size()) &&
           stickmanOnTower[static_cast<size_t>(cIndex)];
  };
  while (t < towerSlideDuration && slotExists() && stillListed() && stickman) {
    // Each frame covers the share t / duration of what is left, so the stickman slows as it nears
    // the slot; the wobble finishes the approach.
    const engine::Vec3 p = stickman->Position();
    const engine::Vec3 target = towerPositions[static_cast<size_t>(nIndex)]->Position();
    stickman->SetPosition(p + (target - p) * std::clamp(t / towerSlideDuration, 0.0f, 1.0f));
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
  }
  if (!stickman || !slotExists()) co_return;
  if (auto* s = stickman->GetComponent<Stickman>()) s->SetTowerIndex(nIndex);
  stickmanOnTower[static_cast<size_t>(nIndex)] = stickman;
  if (cIndex >= 0 && cIndex < static_cast<int>(stickmanOnTower.size()) && cIndex != nIndex)
    stickmanOnTower[static_cast<size_t>(cIndex)].Reset();
  stickman->SetRotation(engine::IdentityQuat());
}

}  // namespace game
