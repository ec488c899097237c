// StickmanArmy: the crown on the head of the tower's top stickman, and the base win and lose
// hooks that the concrete armies extend.
#include "game/army/stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/stickman/stickman.h"

namespace game {

void StickmanArmy::AddCrown() {
  if (!crownTemplate || !crownParent) return;
  const engine::Quat templateRotation = engine::EulerDegrees(crownTemplate.spec->rotation);
  engine::SceneObject* crown =
      GetScene().Instantiate(*crownTemplate.spec, crownParent->Position(), templateRotation, crownParent.Get());
  if (!crown) return;
  crown->SetLocalPosition({0, crownPositionOffset * static_cast<float>(crownCount), 0});
  ++crownCount;
  crown->SetName("Crown_" + std::to_string(crownCount));
}

void StickmanArmy::RelocateCrown() {
  const int top = GetTowerListCount() - 1;
  if (top < 0 || !crownParent) return;
  // The counted top may be a gap left by a knock-out the tower has not closed yet; the crown then
  // stays where it is until the tower is whole again.
  Stickman* wearer = StickmanAt(stickmanOnTower, top);
  if (!wearer || !wearer->HeadSocket()) return;
  crownParent->SetParent(wearer->HeadSocket(), true);
  crownParent->SetLocalPosition({0, 0, 0});
  wearer->bIsWearingCrown = true;
}

void StickmanArmy::OnWin() {
  if (rb) rb->SetVelocity({0, 0, 0});
  StopAllRoutines();
  EventManager::OnWinEvent();
}

void StickmanArmy::OnLose() {
  bIsAlive = false;
  bCanMove = false;
  bWaitingToFinish = false;
  bRestrictInput = false;
  if (rb) rb->SetVelocity({0, 0, 0});
  StopAllRoutines();
}

}  // namespace game
