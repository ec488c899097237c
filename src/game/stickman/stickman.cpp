#include "game/stickman/stickman.h"

#include <algorithm>

namespace game {

void Stickman::Reflect(engine::TypeBuilder<Stickman>& b) {
  b.REFLECT_STATE(stickmanAnimator)
      .REFLECT_STATE(animParams)
      .REFLECT_FIELD(towerIndex)
      .REFLECT_FIELD(groundIndex)
      .REFLECT_FIELD(groundOrTower)
      .REFLECT_FIELD(head)
      .REFLECT_FIELD(headSocket)
      .REFLECT_FIELD(weapon)
      .REFLECT_FIELD(forceAmount)
      .REFLECT_FIELD(forceDirection)
      .REFLECT_STATE(stickmanCollider)
      .REFLECT_STATE(ragdollController)
      .REFLECT_STATE(parentID)
      .REFLECT_STATE(prevParentID)
      .REFLECT_STATE(bIsDead)
      .REFLECT_STATE(bChoosenForCombat)
      .REFLECT_STATE(bIsWearingCrown)
      .REFLECT_STATE(bHitEndLevelStep)
      .REFLECT_METHOD(Init)
      .REFLECT_METHOD(DisableCollision)
      .REFLECT_METHOD(EnableCollision)
      .REFLECT_METHOD(Hit)
      .REFLECT_METHOD(FinalizeDeath);
}

bool HasComponentInParents(const engine::SceneObject& o, const std::string& typeName) {
  for (const engine::SceneObject* p = &o; p; p = p->Parent())
    for (auto& c : p->Components())
      if (!c->IsDestroying() && c->Type().IsA(typeName)) return true;
  return false;
}

void Stickman::Start() {
  // A stickman that an army spawned was set up by Init in the frame it was made; only a loose one
  // goes on to wave at the player.
  if (parentID) return;
  ShowWeapon(false);
  BindAnimator();
  ChangeAnimStateTrigger(StickmanAnimState::Wave);
}

void Stickman::BindAnimator() {
  stickmanAnimator = Object().GetComponentInChildren<engine::Animator>(true);
  animParams.clear();
  if (!stickmanAnimator) return;
  for (const engine::AnimatorParameter& p : stickmanAnimator->Parameters()) animParams.push_back(p.name);
}

void Stickman::BindRagdoll() {
  engine::SceneObject* o = &Object();
  for (int index : kRagdollPath) o = o ? o->Child(index) : nullptr;
  ragdollController = o ? o->GetComponent<engine::ActiveRagdoll>() : nullptr;
}

void Stickman::Init() {
  BindRagdoll();
  stickmanCollider = GetComponent<engine::CapsuleCollider>();
  if (!stickmanAnimator) BindAnimator();
  engine::SceneObject* container = Object().Parent();
  engine::SceneObject* army = container ? container->Parent() : nullptr;
  // A stickman outside any army's container has no army to belong to.
  parentID = army ? std::optional<int32_t>(army->Id()) : std::nullopt;
  Object().SetTag(HasComponentInParents(Object(), "EnemyStickmanArmy") ? "EnemyStickman" : "PlayerStickman");
}

void Stickman::ChangeAnimStateTrigger(StickmanAnimState state) {
  engine::Animator* animator = stickmanAnimator.Get();
  if (!animator) return;
  // Every parameter is reset, so that no trigger fired earlier and not yet consumed stays pending.
  for (const std::string& name : animParams) animator->ResetTrigger(name);
  const int position = static_cast<int>(state);
  if (position >= 0 && position < static_cast<int>(animParams.size()))
    animator->SetTrigger(animParams[static_cast<size_t>(position)]);
}

engine::Routine Stickman::MoveTo(engine::Ref<engine::SceneObject> destination, float duration) {
  // The routine runs in its caller's runner, so the stickman may be gone at any wait.
  engine::Ref<Stickman> self(this);
  DisableCollision();
  float t = 0;
  const engine::Vec3 start = Object().Position();
  engine::Vec3 target = destination ? destination->Position() : start;
  while (true) {
    if (!(t < duration)) {
      EnableCollision();
      co_return;
    }
    t += engine::DeltaTime();
    // A destination destroyed on the way leaves the stickman heading for where it was last.
    if (destination) target = destination->Position();
    Object().SetPosition(start + (target - start) * std::clamp(t / duration, 0.0f, 1.0f));
    co_await engine::EndOfFrame{};
    if (!self) co_return;
  }
}

void Stickman::ShowWeapon(bool shown) {
  if (weapon) weapon->SetActive(shown);
}

void Stickman::SetTowerIndex(int index) {
  groundOrTower = u'T';
  towerIndex = index;
  groundIndex = -1;
  ShowWeapon(false);
}

void Stickman::SetGroundIndex(int index) {
  towerIndex = -1;
  groundIndex = index;
  groundOrTower = u'G';
  ShowWeapon(true);
}

void Stickman::DisableCollision() {
  if (stickmanCollider) stickmanCollider->SetEnabled(false);
}

void Stickman::EnableCollision() {
  if (stickmanCollider) stickmanCollider->SetEnabled(true);
}

void Stickman::ChangeCapsuleHeight(float val) {
  if (stickmanCollider) stickmanCollider->height = val;
}

}  // namespace game
