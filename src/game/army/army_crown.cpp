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
  if (GetTowerListCount() - 1 < 0 || !crownParent) return;
  // The top stickman is the highest one listed. In a whole tower that is entry count − 1; while
  // knock-outs below it wait for the next response, the tower has gaps and the top stands higher.
  Stickman* wearer = nullptr;
  for (int i = static_cast<int>(stickmanOnTower.size()) - 1; i >= 0 && !wearer; --i)
    wearer = StickmanAt(stickmanOnTower, i);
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
