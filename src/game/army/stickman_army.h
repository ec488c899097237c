#pragma once
// StickmanArmy: the formation shared by the player's army and the enemy armies. A tower of slots
// on the army's centre line, one stickman per slot, and concentric rings of ground slots, each an
// anchor that moves with the army and a spring slot tied to it by a joint, so that the ground
// stickmen trail and sway. The army runs forward, moves stickmen between ground and tower, and
// bends and wobbles its tower.
//
// The class is split into files by job:
//   army_formation.cpp  the data, the scene-start build, the occupancy lists, the sphere fitting
//   army_movement.cpp   the start of the run, the forward movement, the speed rule
//   army_transfers.cpp  the routines that move stickmen between ground and tower
//   army_wobble.cpp     the tower's bend and wobble
//   army_crown.cpp      the crown on the top stickman's head; the win and lose hooks
//   army_hits.cpp       the answer to knocked-out stickmen: slides, the transfer, steps, the lose
//                       check
//   army_recruits.cpp   loose stickmen joining the ground rings
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/routine/routine.h"
#include "game/stickman/stickman_anim_state.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class Stickman;

class StickmanArmy : public engine::Component {
  STICKSTACK_COMPONENT(StickmanArmy)
 public:
  using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

  // --- fields, in declaration order (the scene sets the tuning values and references) --------
  int32_t startTowerAmount = 0;
  int32_t startGroundAmount = 0;
  engine::TemplateRef stickmanTemplate;
  engine::TemplateRef crownTemplate;
  engine::Ref<engine::SceneObject> groundParent;
  engine::Ref<engine::SceneObject> towerParent;
  engine::Ref<engine::SceneObject> crownParent;
  engine::Ref<engine::SceneObject> stickmenParent;
  std::shared_ptr<engine::Material> stickmanMaterial;
  float stickmanHeight = 1;
  float longitudinalSpeed = 1;
  float maxSpeed = 5;
  int32_t groundPositionAmountInCircle = 5;
  int32_t groundPositionCircleAmount = 3;
  float groundPosInnerRadius = 1;
  float springForce = 10;
  float springDamper = 1;
  float towerSlideDuration = 1;
  float hitResponseDelay = 1;
  float slideWaitDelay = 0.06f;
  float slideWaitDelayDecrement = 0.01f;
  float angle = 1;
  engine::Vec3 rotationAxis{0, 0, 0};
  float woobleDamping = 1;
  float bendDamping = 1;
  float frequency = 1;
  float dampingLerpVal = 0.1f;
  float recovery = 1;
  bool bAllowWobble = true;
  float time = 0;
  float angleDamper = 0;
  float angleDamperLerp = 0;
  engine::Vec3 towerTopPos{0, 0, 0};
  float startSpeed = 0;
  ObjectList towerPositions;
  ObjectList groundPositions;
  ObjectList groundPositionsSprings;
  ObjectList stickmanOnTower;
  ObjectList stickmanOnGround;
  std::set<int32_t> towerStickmanHitIndexes;
  float addStickmanDuration = 1;
  float defaultRadius = 0.8f;
  float newRadius = 0;
  float radiusOffset = 1.5f;
  int32_t towerPosIndex = 0;
  int32_t groundPosIndex = 0;
  int32_t groundPosSpawnIndex = 0;
  int32_t towerPosSpawnIndex = 0;
  float currentGroundPosRadius = 0;
  float defaultSlideWaitDelay = 0;
  float stepHitCleanUpDelay = 0.5f;
  int32_t groundPosAddIndex = 0;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::SphereCollider> sphereCollider;
  bool bWaitingToFinish = false;
  bool bStepObstacleAhead = false;
  bool bRestrictInput = false;
  float towerStickmanCount = 0;
  float groundStickmanCount = 0;
  bool bCanMove = false;
  int32_t groundEmptySlotCnt = 0;
  int32_t towerEmptySlotCnt = 0;
  bool bIsAlive = true;
  float aheadStepHeight = 0;
  int32_t crownCount = 0;
  bool bIsPlayingEndLevel = false;
  float mouseSpeed = 0;
  bool bEarlyExit = false;
  float speedMulti = 0;
  float speedRemapNewMin = 0.1f;
  float speedRemapNewMax = 1.5f;
  float wobbleAngle = 0;
  float crownPositionOffset = 0.2f;

  // --- properties ------------------------------------------------------------------------------
  bool BStepObstacleAhead() const { return bStepObstacleAhead; }
  void SetBStepObstacleAhead(bool v) { bStepObstacleAhead = v; }
  float AngleDamper() const { return angleDamper; }
  void SetAngleDamper(float v) { angleDamper = v; }
  float AngleDamperLerp() const { return angleDamperLerp; }
  void SetAngleDamperLerp(float v) { angleDamperLerp = v; }
  float LongitudinalSpeed() const { return longitudinalSpeed; }
  void SetLongitudinalSpeed(float v) { longitudinalSpeed = v; }
  float SlideWaitDelay() const { return slideWaitDelay; }
  void SetSlideWaitDelay(float v) { slideWaitDelay = v; }
  float SlideWaitDelayDecrement() const { return slideWaitDelayDecrement; }
  void SetSlideWaitDelayDecrement(float v) { slideWaitDelayDecrement = v; }
  const ObjectList& StickmanOnGround() const { return stickmanOnGround; }
  void SetStickmanOnGround(ObjectList v) { stickmanOnGround = std::move(v); }
  int GroundEmptySlotCnt() const { return groundEmptySlotCnt; }
  void SetGroundEmptySlotCnt(int v) { groundEmptySlotCnt = v; }
  bool BIsAlive() const { return bIsAlive; }
  // Two names for the busy flag.
  bool WaitingToFinish() const { return bWaitingToFinish; }
  void SetWaitingToFinish(bool v) { bWaitingToFinish = v; }
  bool BWaitingToFinish() const { return bWaitingToFinish; }
  void SetBWaitingToFinish(bool v) { bWaitingToFinish = v; }
  engine::Rigidbody* Rb() const { return rb.Get(); }
  int StartGroundAmount() const { return startGroundAmount; }
  int StartTowerAmount() const { return startTowerAmount; }
  bool RestrictInput() const { return bRestrictInput; }
  void SetRestrictInput(bool v) { bRestrictInput = v; }
  float TowerSlideDuration() const { return towerSlideDuration; }
  void SetTowerSlideDuration(float v) { towerSlideDuration = v; }
  float AddStickmanDuration() const { return addStickmanDuration; }
  void SetAddStickmanDuration(float v) { addStickmanDuration = v; }
  const ObjectList& TowerPositions() const { return towerPositions; }
  const std::shared_ptr<engine::Material>& StickmanMaterial() const { return stickmanMaterial; }
  float DefaultSlideWaitDelay() const { return defaultSlideWaitDelay; }
  void SetDefaultSlideWaitDelay(float v) { defaultSlideWaitDelay = v; }
  float StepHitCleanUpDelay() const { return stepHitCleanUpDelay; }
  void SetStepHitCleanUpDelay(float v) { stepHitCleanUpDelay = v; }

  // --- hooks (the engine calls them; public so that the registration sees them) ---------------
  void OnEnable() override;
  void OnDisable() override;
  // The per-frame step: fits the sphere to the ground rings and mirrors the counts.
  void Update() override;
  // Empty for an army as such; the concrete armies take recruits and enemies here.
  void OnTriggerEnter(engine::Collider& other) override;

  // --- formation ------------------------------------------------------------------------------
  void UpdateSphereColliderRadius();
  int GetTowerListCount() const;
  // A stickman more fits on the tower: a free slot counted, and the top slot free to lift into.
  bool TowerHasRoom() const;
  int GetGroundListCount() const;
  void RemoveFromGroundList(int index);
  void RemoveFromTowerList(int index);
  engine::Vec3 GetLastLocalPositionOnTower() const;
  float GetStickmanHeight() const { return stickmanHeight; }
  float GetSphereColliderRadius() const;
  // True once the scene-start build has run.
  bool IsBuilt() const { return built_; }

  // --- movement and speed ---------------------------------------------------------------------
  void StartMoving();
  void MoveArmy();
  void SetCombatSpeed(float newVal);
  void SetSpeedToDefault();
  float GetSpeed() const { return longitudinalSpeed; }

  // --- transfers between ground and tower (the caller starts the routine on its own component) -
  engine::Routine AddStickmanFromGroundToTowerReverseRoutine();
  engine::Routine AddStickmanFromTowerToGroundRoutine();
  engine::Routine AddStickmanFromGroundToTowerReverseRoutineLooped();
  engine::Routine AddStickmanFromTowerToGroundReverseRoutineLooped();

  // --- hit response ----------------------------------------------------------------------------
  // Repairs the tower `val` seconds from now (the tower collider and the army's own hits start it).
  void StartHitResponse(float val);

  // --- bend and wobble ------------------------------------------------------------------------
  void BendTower(const engine::Vec3& bendAxis, float bendSpeed);
  void WobbleTower();

  // --- crown ----------------------------------------------------------------------------------
  void AddCrown();
  void RelocateCrown();

  static void Reflect(engine::TypeBuilder<StickmanArmy>& b);

 protected:
  // The scene-start handler: builds the formation. The concrete armies extend it.
  virtual void OnStart();
  virtual void OnLose();
  virtual void OnWin();

  // A loose stickman takes the nearest empty ground slot (the lower index of two as near); with
  // every slot taken, or without a Stickman, it stays loose.
  void AddStickmanToArmyViaCollison(engine::SceneObject& stick);

  // The Stickman on a list entry, or nullptr for an empty entry.
  static Stickman* StickmanAt(const ObjectList& list, int index);

 private:
  // formation
  void CreateTowerPositions();
  void CreateGroundPositionsAndSprings();
  void SpawnStickmanOnGroundPositions();
  void SpawnStickmanOnTower();
  void ChangeAnimStateTower(int index);
  engine::SceneObject* SpawnStickman(const engine::Vec3& position);
  engine::SceneObject* Container(const engine::Ref<engine::SceneObject>& container, const char* field);
  void GiveArmyMaterial(engine::SceneObject& stickman) const;
  // movement
  float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh) const;
  engine::Routine LerpSpeed();
  // transfers
  int FirstEmptyGroundEntry() const;
  int FirstOccupiedGroundEntry() const;
  void HandEmptyFootToSlide();
  void PutBottomStickmanOnGround(Stickman& bottom, int groundEntry);
  void DropTower();
  // One move of the tower's foot into the first empty ground entry, as both tower-to-ground
  // routines make it. Anything but Moved ends the routine (the busy flag as each case leaves it).
  enum class FootMove { Moved, NoGroundSlot, Sliding, Refused };
  FootMove MoveTowerFootToGround();
  // After a move: a last tower stickman that carries nobody stands on the army and runs.
  void SettleLoneTowerStickman();
  void SetAnimState(const engine::Ref<engine::SceneObject>& stickman, StickmanAnimState state) const;
  StickmanAnimState RandomTowerState() const;
  // hits
  void StickmanHit(char16_t c, int i, int id);
  engine::Routine HitDelayCounter(float delay);
  engine::Routine SlideTowerStickmans();
  engine::Routine SlideTower(int cIndex, int nIndex, engine::Ref<engine::SceneObject> stickman);
  engine::Routine TransferTower();
  int FirstLivingGroundEntry() const;
  void TowerHitStepObstacleResponse();
  void CleanUpAfterStepHit();
  void CheckLoseCondition();
  class CameraDampingHold;
  class MoveUpOnItsWay;

  bool built_ = false;
  // The lose check has ended the level (won or lost); later checks leave it so.
  bool outcomeReported_ = false;
  // The play camera whose sideways damping the transfers hold, and the damping it had before.
  engine::Ref<engine::VirtualCamera> dampedCamera_;
  float cameraRestDamping_ = 0;
  int cameraDampingHolds_ = 0;
  // Moves up whose climber is still on its way to the tower's foot: the tower has been lifted for
  // it, and the end-of-level climb must not lift it again under it.
  int movesUpOnTheirWay_ = 0;
};

}  // namespace game
