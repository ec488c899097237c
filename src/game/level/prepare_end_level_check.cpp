#include "game/level/prepare_end_level_check.h"

#include "engine/physics/box_collider.h"
#include "game/flow/event_manager.h"

namespace game {

void PrepareEndLevelCheck::OnTriggerEnter(engine::Collider&) {
  // Colliders entering in the same physics step all reach this hook; the first one counts.
  if (!Object().ActiveSelf()) return;
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  EventManager::SpawnEndLevelCoins();
  Object().SetActive(false);
}

}  // namespace game
