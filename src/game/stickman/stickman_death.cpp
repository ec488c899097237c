// Stickman: the knock-out and what follows it. The army is told at once; the body turns dark grey
// and collapses as a ragdoll, is thrown backwards by an impulse on its head at the end of the
// frame, and two seconds later a player stickman's body is put away far below the track, while a
// beaten enemy stickman waits to rise and run over to the player's army. Nothing is destroyed.
#include <algorithm>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/flow/event_manager.h"
#include "game/stickman/player_army_link.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
const engine::Vec4 kDeadColour{0.1f, 0.1f, 0.1f, 1};
const engine::Vec3 kPutAway{0, -100, 0};
constexpr float kFinalizeDelay = 2;
constexpr float kRunToArmyMin = 0.2f;
constexpr float kRunToArmyMax = 0.5f;

// The player's army through its link, read as none once the army's component is gone.
struct LinkedArmy {
  engine::Ref<engine::Component> owner;
  PlayerArmyLink* link = nullptr;
  PlayerArmyLink* Get() const { return owner ? link : nullptr; }
};
}  // namespace

void Stickman::Hit() {
  // Two contacts in one physics step, or a contact and the scheduled hit of a tower attacker,
  // reach a stickman that is down already. That second hit must not cut the death under way
  // (its throw and the put-away are routines and calls of this stickman), nor tell the army again.
  const bool firstKnockOut = !bIsDead;
  bIsDead = true;
  if (firstKnockOut) StopAllRoutines();
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
  // A stickman sent into melee was taken off the army's lists when it was sent.
  if (!bChoosenForCombat && parentID)
    EventManager::StickmanHitEvent(groundOrTower, std::max(towerIndex, groundIndex), *parentID);
  const bool woreCrown = bIsWearingCrown;
  towerIndex = -1;
  groundIndex = -1;
  groundOrTower = u'0';
  // Only the player's crown moves on; an enemy's stays on its fallen wearer.
  if (woreCrown)
    if (auto* army = Object().GetComponentInParent<PlayerArmyLink>()) army->MoveCrownOn();
  Object().SetParent(nullptr, true);
  if (!firstKnockOut) return;

  if (parentID) prevParentID = *parentID;
  parentID.reset();
  if (Object().CompareTag("PlayerStickman")) Object().SetTag("Untagged");
  if (bHitEndLevelStep) return;
  engine::Get().audio.Play("knockout");
  engine::Get().effects.Burst(engine::Effect::Knockout, head ? head->Position() : Object().Position() + engine::kUp);
  if (!ragdollController) BindRagdoll();
  if (ragdollController) ragdollController->SetLifeState(engine::RagdollLifeState::Dead);
  // The renderer's own copy of its material, so that the others keep their colour.
  if (auto* body = Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
    body->Material().colour = kDeadColour;
  StartRoutine(ApplyForceToHead());
}

engine::Routine Stickman::ApplyForceToHead() {
  co_await engine::EndOfFrame{};
  if (engine::ActiveRagdoll* ragdoll = ragdollController.Get()) {
    // Through the kinematic mode, so that the bodies start from the pose the animation left.
    ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Kinematic);
    ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Active);
  }
  if (head)
    if (auto* body = head->GetComponent<engine::Rigidbody>())
      body->AddForce(forceDirection * forceAmount, engine::ForceMode::Impulse);
  Invoke("FinalizeDeath", kFinalizeDelay);
}

void Stickman::FinalizeDeath() {
  if (Object().CompareTag("EnemyStickman")) {
    StartRoutine(WaitToRevived());
    return;
  }
  HideBody();
}

void Stickman::HideBody() {
  if (ragdollController) ragdollController->SetLifeState(engine::RagdollLifeState::Frozen);
  Object().SetPosition(kPutAway);
  if (engine::SceneObject* body = Object().Child(0)) body->SetActive(false);
}

engine::Routine Stickman::WaitToRevived() {
  PlayerArmyLink* found = GetScene().FindFirst<PlayerArmyLink>();
  if (!found || !found->IsArmyAlive()) co_return;  // the body stays where it fell
  const LinkedArmy army{engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(found)), found};
  // The player army stops accepting when a fight starts and accepts again once the crown it took
  // from the beaten army has landed on its own.
  // The condition reaches the army through the routine's own frame: GCC 12 destroys a closure
  // with a non-trivial capture twice when it is built inside a co_await.
  const LinkedArmy* watched = &army;
  co_await engine::WaitUntil{[watched] {
    PlayerArmyLink* a = watched->Get();
    return !a || a->AcceptsRevivedStickmen();
  }};
  if (!army.Get()) co_return;

  if (!army.Get()->TakeRevivedStickman(prevParentID)) {
    HideBody();
    co_return;
  }
  if (ragdollController) {
    ragdollController->SetSimulationMode(engine::RagdollSimulationMode::Disabled);
    ragdollController->SetLifeState(engine::RagdollLifeState::Alive);
  }
  // A loose stickman on the default layer: the player stickmen's contacts pass it by, and the
  // player army takes it in when it arrives.
  Object().SetTag("Stickman");
  Object().SetLayer(0);
  bIsDead = false;
  bChoosenForCombat = false;
  forceDirection = {0, 0, -1};
  bIsWearingCrown = false;
  Object().SetRotation(engine::IdentityQuat());
  ChangeAnimStateTrigger(StickmanAnimState::Run);
  co_await MoveTo(engine::Ref<engine::SceneObject>(&army.Get()->ArmyObject()),
                  engine::GetRandom().Range(kRunToArmyMin, kRunToArmyMax));
  engine::GetLog().Warning("Alive AGAIN!!!!!");
}

}  // namespace game
