/*
 * Turns a player stickman's touch into one coin for the EndLevelManager, with sound and effect,
 * then retires the coin through DisableCoin, which counts nothing when called by itself.
 */
#include "game/level/coin.h"

#include "engine/physics/box_collider.h"
#include "game/level/end_level_manager.h"

namespace game {

void Coin::Reflect(engine::TypeBuilder<Coin>& b) { b.State("bSpent", &Coin::spent_).REFLECT_METHOD(DisableCoin); }

void Coin::OnTriggerEnter(engine::Collider& other) {
  // A touch by anything else leaves the coin unspent, still there to collect.
  if (spent_ || !other.Object().CompareTag("PlayerStickman")) return;
  if (engine::SceneObject* effect = Object().Child(1)) effect->SetActive(true);
  engine::Get().audio.Play("coin");
  if (EndLevelManager* manager = EndLevelManager::Instance.Get())
    manager->IncreaseCoinCount();
  else
    engine::GetLog().Warning("Coin \"" + Object().Name() + "\": no EndLevelManager in the scene to count it");
  DisableCoin();
}

void Coin::DisableCoin() {
  spent_ = true;
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  if (engine::SceneObject* look = Object().Child(0)) look->SetActive(false);
}

}  // namespace game
