#pragma once
// Stickman: one stickman of an army or a loose one on the track. It records its place in its
// army (a tower slot or a ground slot), switches its animation, walks in a straight line onto a
// moving target, and carries the parts its contacts and its death need. The army decides where
// each stickman goes; the stickman follows.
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

class Stickman : public engine::Component {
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
  void ShowWeapon(bool shown);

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
