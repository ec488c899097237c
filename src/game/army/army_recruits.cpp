// StickmanArmy: a loose stickman that touches the army joins its ground rings, in the nearest
// empty slot. A recruit never goes onto the tower and no slot is made for it; the army's movement
// carries it into its slot from the next step on.
#include <limits>
#include <string>

#include "game/army/stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

void StickmanArmy::AddStickmanToArmyViaCollison(engine::SceneObject& stick) {
  if (groundEmptySlotCnt <= 0) return;
  float bestDistance = std::numeric_limits<float>::max();
  int slot = -1;
  const engine::Vec3 from = stick.Position();
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i) {
    if (stickmanOnGround[static_cast<size_t>(i)] || i >= static_cast<int>(groundPositions.size())) continue;
    const engine::SceneObject* anchor = groundPositions[static_cast<size_t>(i)].Get();
    if (!anchor) continue;
    // Strictly nearer only: of two slots as near, the lower index wins.
    const float d = glm::distance(anchor->Position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      slot = i;
    }
  }
  Stickman* recruit = stick.GetComponent<Stickman>();
  // A count out of step with the list finds no slot; without its container the recruit would
  // belong to no army. Either way it stays loose.
  if (!recruit || slot < 0 || !stickmenParent) return;

  stick.SetName("NewRecruit_" + std::to_string(slot));
  --groundEmptySlotCnt;
  stick.SetParent(stickmenParent.Get(), true);
  recruit->Init();
  recruit->SetGroundIndex(slot);
  recruit->ChangeAnimStateTrigger(StickmanAnimState::Run);
  stickmanOnGround[static_cast<size_t>(slot)] = &stick;
  stick.SetRotation(engine::IdentityQuat());
  GiveArmyMaterial(stick);
  engine::Get().audio.Play("recruit");
  engine::Get().effects.Burst(engine::Effect::Recruit, stick.Position() + engine::Vec3(0, 0.6f, 0));
  int empty = 0;
  for (auto& entry : stickmanOnGround) empty += entry ? 0 : 1;
  groundEmptySlotCnt = empty;
}

}  // namespace game
