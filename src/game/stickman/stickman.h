#pragma once
// Stickman: one stickman of an army or a loose one on the track. It records its place in its
// army (a tower slot or a ground slot), switches its animation, walks in a straight line onto a
// moving target, and carries the parts its contacts and its death need. The army decides where
// each stickman goes; the stickman follows.
//
// Split into files by job:
//   stickman.cpp           set-up, slots, animation, the straight-line walk, the collider
//   stickman_contacts.cpp  what a touch does, by side: obstacles, steps, the other side's men
//   stickman_death.cpp     the knock-out, the ragdoll and its throw, the end of the body, revival
//   stickman_melee.cpp     the run into melee that the combat sends a stickman on
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/physics/active_ragdoll.h"
#include "engine/physics/capsule_collider.h"
#include "engine/routine/routine.h"
#include "game/stickman/stickman_anim_state.h"

namespace game {

// Where the ragdoll controller sits below a stickman's root: the body, its rig, the rig's ragdoll.
inline constexpr int kRagdollPath[] = {0, 1, 1};

class Stickman final : public engine::Component {
  STICKSTACK_COMPONENT(Stickman)
 public:
  // Public state that the army and combat code read and write directly.
  int32_t prevParentID = 0;
  engine::Vec3 forceDirection{0, 0, -1};
  bool bIsDead = false;
  bool bChoosenForCombat = false;
  bool bIsWearingCrown = false;

  // The point on the head that carries the army's crown holder.
  engine::SceneObject* HeadSocket() const { return headSocket.Get(); }

  void Start() override;

  // Binds the stickman's parts and takes the side and the id of the army it has been placed under
  // (its grandparent). Called after the stickman is put under an army's stickmen container.
  void Init();
  // Resets every animator parameter, then fires the trigger at the state's position.
  void ChangeAnimStateTrigger(StickmanAnimState state);
  // Walks in a straight line from where the stickman stands onto `destination`, following it as it
  // moves, in `duration` seconds, with the collider off. Run it nested and wait for its end.
  engine::Routine MoveTo(engine::Ref<engine::SceneObject> destination, float duration);
  void SetTowerIndex(int index);
  void SetGroundIndex(int index);
  int GetGroundIndex() const { return groundIndex; }
  int GetTowerIndex() const { return towerIndex; }
  void DisableCollision();
  void EnableCollision();
  void ChangeCapsuleHeight(float val);

  // Knocks the stickman out of its army: it tells its army (once), drops the crown onto the new
  // top of the tower, leaves the army's hierarchy and falls as a ragdoll thrown by its head, or,
  // on an end-of-level step, stays there dancing.
  void Hit();
  // The run into melee: onto an army (the foot of its tower), collider on, hit 0.1 s after
  // arriving when it attacks the tower...
  void StartMovingToBattle(engine::Ref<engine::SceneObject> destination, float duration, bool bCanAttackTower);
  // ...or onto a meeting point, collider off, where it falls on arrival.
  void StartMovingToBattle(const engine::Vec3& destination, float duration, bool bCanAttackTower);

  void OnTriggerEnter(engine::Collider& other) override;

  // Read-only views for the army, the dump's readers and the tests.
  char16_t GroundOrTower() const { return groundOrTower; }
  const std::optional<int32_t>& ParentID() const { return parentID; }
  engine::Animator* StickmanAnimator() const { return stickmanAnimator.Get(); }
  const std::vector<std::string>& AnimParams() const { return animParams; }
  engine::SceneObject* Head() const { return head.Get(); }
  engine::SceneObject* Weapon() const { return weapon.Get(); }
  engine::CapsuleCollider* StickmanCollider() const { return stickmanCollider.Get(); }
  engine::ActiveRagdoll* RagdollController() const { return ragdollController.Get(); }
  float ForceAmount() const { return forceAmount; }
  bool HitEndLevelStep() const { return bHitEndLevelStep; }

  static void Reflect(engine::TypeBuilder<Stickman>& b);

 private:
  void BindAnimator();
  void BindRagdoll();
  void ShowWeapon(bool shown);
  // death
  engine::Routine ApplyForceToHead();
  void FinalizeDeath();
  engine::Routine WaitToRevived();
  // The body of a death that is over: still, far below the track, not drawn.
  void HideBody();
  // melee
  engine::Routine MoveToCombat(engine::Ref<engine::SceneObject> destination, float duration, bool bAttackTower);
  engine::Routine MoveToCombat(engine::Vec3 destination, float duration, bool bAttackTower);
  // Turns the stickman to face `target` on the horizontal plane; returns its new forward axis.
  engine::Vec3 FaceOnTheGround(const engine::Vec3& target);
  // The end of a run into melee: the collider back on, and the fall, now or a moment later.
  void ArriveInMelee(bool bAttackTower);

  engine::Ref<engine::Animator> stickmanAnimator;
  std::vector<std::string> animParams;  // the trigger names, in the animator's order
  int32_t towerIndex = -1;
  int32_t groundIndex = -1;
  char16_t groundOrTower = 0;
  engine::Ref<engine::SceneObject> head;
  engine::Ref<engine::SceneObject> headSocket;
  engine::Ref<engine::SceneObject> weapon;
  float forceAmount = 15;
  engine::Ref<engine::CapsuleCollider> stickmanCollider;
  engine::Ref<engine::ActiveRagdoll> ragdollController;
  std::optional<int32_t> parentID;
  bool bHitEndLevelStep = false;
};

// True when `o` or one of its ancestors carries a component of the named type (or of a type
// derived from it).
bool HasComponentInParents(const engine::SceneObject& o, const std::string& typeName);

}  // namespace game
