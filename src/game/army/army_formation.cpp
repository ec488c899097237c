// StickmanArmy: its data, the scene-start build of the formation, the occupancy lists and their
// counters, and the fitting of the army's sphere to its ground rings.
#include <algorithm>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_query.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/army/army_tower_collider.h"
#include "game/army/formation.h"
#include "game/army/stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
// The spring slots' own layer, which meets nothing but what the project's layer table allows.
constexpr int kSpringSlotLayer = 3;
// Slightly narrower than the spring slots' capsules.
constexpr float kTowerSlotRadius = 0.21f;
constexpr float kSpringSlotRadius = 0.23f;
// Lifts each slot's capsule half a unit above the slot's origin.
const engine::Vec3 kSlotColliderCentre{0, 0.5f, 0};
// Limits the starting stickmen, not the slots: CreateTowerPositions adds one ring's worth of spare
// slots, so at most 200 + 100 = 300 are made.
constexpr int kMaxTowerStart = 200;
constexpr int kMaxSlotsPerRing = 100;
constexpr int kMaxRings = 20;
}  // namespace

void StickmanArmy::Reflect(engine::TypeBuilder<StickmanArmy>& b) {
  // The formation's sizes are limited so that no scene can ask for an army that cannot be built
  // (a tower of 2^31 slots, or millions of springs): 200 tower slots, 20 rings of 100 slots.
  b.REFLECT_FIELD(startTowerAmount).Range(0, kMaxTowerStart)
      .REFLECT_FIELD(startGroundAmount).Range(0, kMaxRings * kMaxSlotsPerRing)
      .REFLECT_FIELD(stickmanTemplate)
      .REFLECT_FIELD(crownTemplate)
      .REFLECT_FIELD(groundParent)
      .REFLECT_FIELD(towerParent)
      .REFLECT_FIELD(crownParent)
      .REFLECT_FIELD(stickmenParent)
      .REFLECT_FIELD(stickmanMaterial)
      .REFLECT_FIELD(stickmanHeight)
      .REFLECT_FIELD(longitudinalSpeed)
      .REFLECT_FIELD(maxSpeed)
      .REFLECT_FIELD(groundPositionAmountInCircle).Range(0, kMaxSlotsPerRing)
      .REFLECT_FIELD(groundPositionCircleAmount).Range(0, kMaxRings)
      .REFLECT_FIELD(groundPosInnerRadius)
      .REFLECT_FIELD(springForce)
      .REFLECT_FIELD(springDamper)
      .REFLECT_FIELD(towerSlideDuration)
      .REFLECT_FIELD(hitResponseDelay)
      .REFLECT_FIELD(slideWaitDelay)
      .REFLECT_FIELD(slideWaitDelayDecrement)
      .REFLECT_FIELD(angle)
      .REFLECT_FIELD(rotationAxis)
      .REFLECT_FIELD(woobleDamping)
      .REFLECT_FIELD(bendDamping)
      .REFLECT_FIELD(frequency)
      .REFLECT_FIELD(dampingLerpVal)
      .REFLECT_FIELD(recovery)
      .REFLECT_FIELD(bAllowWobble)
      .REFLECT_STATE(time)
      .REFLECT_STATE(angleDamper)
      .REFLECT_STATE(angleDamperLerp)
      .REFLECT_STATE(towerTopPos)
      .REFLECT_STATE(startSpeed)
      .REFLECT_STATE(towerPositions)
      .REFLECT_STATE(groundPositions)
      .REFLECT_STATE(groundPositionsSprings)
      .REFLECT_STATE(stickmanOnTower)
      .REFLECT_STATE(stickmanOnGround)
      .REFLECT_STATE(towerStickmanHitIndexes)
      .REFLECT_FIELD(addStickmanDuration)
      .REFLECT_FIELD(defaultRadius)
      .REFLECT_STATE(newRadius)
      .REFLECT_FIELD(radiusOffset)
      .REFLECT_STATE(towerPosIndex)
      .REFLECT_STATE(groundPosIndex)
      .REFLECT_STATE(groundPosSpawnIndex)
      .REFLECT_STATE(towerPosSpawnIndex)
      .REFLECT_STATE(currentGroundPosRadius)
      .REFLECT_STATE(defaultSlideWaitDelay)
      .REFLECT_STATE(stepHitCleanUpDelay)
      .REFLECT_STATE(groundPosAddIndex)
      .REFLECT_STATE(rb)
      .REFLECT_STATE(sphereCollider)
      .REFLECT_STATE(bWaitingToFinish)
      .REFLECT_STATE(bStepObstacleAhead)
      .REFLECT_STATE(bRestrictInput)
      .REFLECT_STATE(towerStickmanCount)
      .REFLECT_STATE(groundStickmanCount)
      .REFLECT_STATE(bCanMove)
      .REFLECT_STATE(groundEmptySlotCnt)
      .REFLECT_STATE(towerEmptySlotCnt)
      .REFLECT_STATE(bIsAlive)
      .REFLECT_STATE(aheadStepHeight)
      .REFLECT_STATE(crownCount)
      .REFLECT_STATE(bIsPlayingEndLevel)
      .REFLECT_STATE(mouseSpeed)
      .REFLECT_STATE(bEarlyExit)
      .REFLECT_STATE(speedMulti)
      .REFLECT_FIELD(speedRemapNewMin)
      .REFLECT_FIELD(speedRemapNewMax)
      .REFLECT_STATE(wobbleAngle)
      .REFLECT_FIELD(crownPositionOffset)
      .REFLECT_METHOD(StartMoving)
      .REFLECT_METHOD(SetSpeedToDefault)
      .REFLECT_METHOD(UpdateSphereColliderRadius)
      .REFLECT_METHOD(AddCrown)
      .REFLECT_METHOD(RelocateCrown)
      .REFLECT_METHOD(CleanUpAfterStepHit)
      .REFLECT_METHOD(CheckLoseCondition);
}

// --- subscriptions ----------------------------------------------------------------------------

void StickmanArmy::OnEnable() {
  // Bound to the virtual operation, so that the concrete army's override runs.
  EventManager::OnSceneStart.Subscribe(this, &StickmanArmy::OnStart);
  EventManager::StickmanHit.Subscribe(this, &StickmanArmy::StickmanHit);
}

// Mirrors OnEnable; each subscription made there needs its matching removal here.
void StickmanArmy::OnDisable() {
  EventManager::OnSceneStart.Unsubscribe(this, &StickmanArmy::OnStart);
  EventManager::StickmanHit.Unsubscribe(this, &StickmanArmy::StickmanHit);
}

void StickmanArmy::OnTriggerEnter(engine::Collider& /*other*/) {}

// --- the build ----------------------------------------------------------------------------------

void StickmanArmy::OnStart() {
  // The slots are made once per scene; a second scene-start in the same scene would stack a
  // second formation on the first.
  if (built_) {
    engine::GetLog().Warning("StickmanArmy on \"" + Object().Name() + "\": the formation is built already");
    return;
  }
  // Set before the work starts, and also what lets Update begin. From here the order matters:
  // slots first, because the spawns read their positions, then the stickmen, then the crown, which
  // needs a wearer on the tower.
  built_ = true;
  rb = GetComponent<engine::Rigidbody>();
  CreateTowerPositions();
  CreateGroundPositionsAndSprings();
  // The spawns append to these lists, so they must start empty for list indexes to match slot
  // indexes.
  stickmanOnTower.clear();
  stickmanOnGround.clear();
  // A stickman takes its army's id from its grandparent, so it must stand in the container.
  if (!stickmenParent && (startGroundAmount > 0 || startTowerAmount > 0))
    engine::GetLog().Warning("StickmanArmy on \"" + Object().Name() +
                             "\": stickmenParent is not set; the stickmen belong to no army");
  SpawnStickmanOnGroundPositions();
  SpawnStickmanOnTower();
  AddCrown();
  // Must follow SpawnStickmanOnTower, since it searches the tower list for the highest stickman
  // and does nothing when there is none.
  RelocateCrown();
  towerStickmanHitIndexes.clear();
  if (auto* tower = Object().GetComponentInChildren<ArmyTowerCollider>()) tower->Init(this);
  sphereCollider = GetComponent<engine::SphereCollider>();
  // This is the highest slot, spare slots included, and so usually above the top stickman's own
  // slot.
  if (!towerPositions.empty() && towerPositions.back()) towerTopPos = towerPositions.back()->LocalPosition();
  // Remembers the configured delay and, on the next line, the configured speed, before play can
  // change the working values.
  defaultSlideWaitDelay = slideWaitDelay;
  startSpeed = longitudinalSpeed;
}

// Never returns null: an unset container is reported under its field name and replaced by the
// army's own object.
engine::SceneObject* StickmanArmy::Container(const engine::Ref<engine::SceneObject>& container, const char* field) {
  if (container) return container.Get();
  // Without its container the slots still have to move with the army.
  engine::GetLog().Warning("StickmanArmy on \"" + Object().Name() + "\": " + field +
                           " is not set; its objects go directly under the army");
  return &Object();
}

void StickmanArmy::CreateTowerPositions() {
  towerPositions.clear();
  // The extra slots leave room for the tower to grow by one ring's number of stickmen: 5 at the
  // start with 8 to a ring make 13 slots, of which 8 begin empty.
  const int n = startTowerAmount + groundPositionAmountInCircle;
  engine::SceneObject* parent = Container(towerParent, "towerParent");
  // A tower slot's trigger belongs to the army's body, so what it touches reaches the army and
  // the end-of-level checks; of those only recruits, enemy armies and the checks ever react. Its
  // own layer meets just those and keeps it out of every pair with the track and the obstacles.
  // A layer table without it leaves the slots on the default layer.
  const int slotLayer = std::max(0, engine::Physics::NameToLayer("TowerSlot"));
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 p = Object().Position();
    // Names count from 1 while the list counts from 0, so towerPositions[0] holds the slot named
    // for 1.
    engine::SceneObject* slot = GetScene().CreateObject(formation::TowerSlotName(i + 1));
    // Stacks the slots straight up from the army's position: with stickmanHeight 1.5, index 2
    // stands 3 units above it.
    slot->SetPosition({p.x, p.y + stickmanHeight * static_cast<float>(i), p.z});
    slot->SetParent(parent, true);
    slot->SetLayer(slotLayer);
    auto* capsule = slot->AddComponent<engine::CapsuleCollider>();
    capsule->center = kSlotColliderCentre;
    capsule->radius = kTowerSlotRadius;
    capsule->isTrigger = true;
    towerPositions.emplace_back(slot);
  }
  // Holds the number of slots made, which is also the index the next one would take.
  towerPosIndex = std::max(n, 0);
}

// Makes two objects for each ground slot at the same point: a kinematic anchor that keeps the
// formation's shape, and a spring body tied to it by a joint, which can be pushed aside and pulled
// back. Both lists grow together, so one index names the same slot in each. Slots run ring by
// ring: with 8 to a ring, r = 1 and j = 3 land at index 1 * 8 + 2 = 10. With no rings or no slots
// per ring, both lists stay empty.
void StickmanArmy::CreateGroundPositionsAndSprings() {
  groundPositions.clear();
  groundPositionsSprings.clear();
  const int k = groundPositionAmountInCircle;
  const int c = groundPositionCircleAmount;
  engine::SceneObject* parent = Container(groundParent, "groundParent");
  for (int r = 0; r < c; ++r) {
    for (int j = 1; j <= k; ++j) {
      // Read from the army's current facing, so the army must already be turned the right way when
      // the build runs.
      const float fz = Object().Forward().z;
      const engine::Vec3 q = Object().Position() + formation::GroundSlotOffset(r, j, k, groundPosInnerRadius, fz);

      const std::string name = formation::GroundAnchorName(r + 1, j);
      engine::SceneObject* anchor = GetScene().CreateObject(name);
      anchor->SetPosition(q);
      anchor->SetParent(parent, true);
      auto* anchorBody = anchor->AddComponent<engine::Rigidbody>();
      anchorBody->useGravity = false;
      // Physics forces do not move a kinematic body, so the anchor holds its place while the
      // spring body pulls on it.
      anchorBody->isKinematic = true;

      engine::SceneObject* spring = GetScene().CreateObject(formation::SpringSlotName(name));
      spring->SetPosition(q);
      spring->SetParent(parent, true);
      spring->SetLayer(kSpringSlotLayer);
      auto* joint = spring->AddComponent<engine::ConfigurableJoint>();
      joint->connectedBody = anchorBody;
      // The same spring and damper go on all three axes; each drive is copied, changed and written
      // back.
      for (engine::JointDrive* drive : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
        engine::JointDrive d = *drive;  // the maximum force stays as the joint made it
        d.positionSpring = springForce;
        d.positionDamper = springDamper;
        *drive = d;
      }
      // Locks the height to the anchor's, leaving the slot free to give only along x and z.
      joint->yMotion = engine::ConfigurableJointMotion::Locked;
      // No Rigidbody is added to this object here, hence the check. Frozen rotation keeps the
      // capsule upright when it is knocked.
      if (auto* body = spring->GetComponent<engine::Rigidbody>()) {
        body->freezeRotation = true;
        body->useGravity = false;
      }
      auto* capsule = spring->AddComponent<engine::CapsuleCollider>();
      capsule->radius = kSpringSlotRadius;
      capsule->center = kSlotColliderCentre;
      // Solid, unlike the tower slots' triggers, so these capsules can push and be pushed.
      capsule->isTrigger = false;

      groundPositions.emplace_back(anchor);
      groundPositionsSprings.emplace_back(spring);
    }
  }
  // A ring number, not a list index: rings are named from 1, so after 3 rings the next would be 4.
  groundPosIndex = c + 1;
  currentGroundPosRadius = formation::OuterRingRadius(c, groundPosInnerRadius);
}

// Callers must accept null and stop spawning. The stickman starts unrotated and is placed under
// stickmenParent.
engine::SceneObject* StickmanArmy::SpawnStickman(const engine::Vec3& position) {
  if (!stickmanTemplate) {
    engine::GetLog().Warning("StickmanArmy on \"" + Object().Name() +
                             "\": stickmanTemplate is not set; no stickman spawned");
    return nullptr;
  }
  return GetScene().Instantiate(*stickmanTemplate.spec, position, engine::IdentityQuat(), stickmenParent.Get());
}

// Without an army material, or without a skinned mesh in the stickman, the template's own look
// stays.
void StickmanArmy::GiveArmyMaterial(engine::SceneObject& stickman) const {
  if (!stickmanMaterial) return;
  if (auto* renderer = stickman.GetComponentInChildren<engine::SkinnedMeshRenderer>())
    renderer->SetSharedMaterial(stickmanMaterial);
}

// Fills the ground slots in list order, so the inner entries of the list are taken first and the
// gaps all lie at the end. Each stickman's list index, slot index and stored ground index are
// meant to agree.
void StickmanArmy::SpawnStickmanOnGroundPositions() {
  const int slots = static_cast<int>(groundPositions.size());
  // More starting stickmen than ground slots cannot be placed; the rest are not spawned.
  int amount = std::max(startGroundAmount, 0);
  if (amount > slots) {
    engine::GetLog().Warning("StickmanArmy on \"" + Object().Name() + "\": startGroundAmount " +
                             std::to_string(startGroundAmount) + " is more than the " + std::to_string(slots) +
                             " ground slots; " + std::to_string(slots) + " spawned");
    amount = slots;
  }
  int spawned = 0;
  for (int index = 0; index < amount; ++index) {
    engine::SceneObject* o = SpawnStickman(groundPositions[static_cast<size_t>(groundPosSpawnIndex)]->Position());
    // Stops at the first failure, as the rest would use the same template; the resize below still
    // gives the list its full length.
    if (!o) break;
    // An object without a Stickman still takes up its entry and is counted, but StickmanAt returns
    // null for it.
    if (auto* s = o->GetComponent<Stickman>()) {
      s->Init();
      s->SetGroundIndex(index);
    }
    stickmanOnGround.emplace_back(o);
    ++groundPosSpawnIndex;
    ++spawned;
    GiveArmyMaterial(*o);
  }
  // Pads with empty references so that the list has one entry for each slot, filled or not.
  stickmanOnGround.resize(static_cast<size_t>(slots));
  // Starts the count that GetGroundListCount subtracts: 24 slots with 10 spawned leave 14 empty,
  // and 24 - 14 gives 10 back.
  groundEmptySlotCnt = static_cast<int>(stickmanOnGround.size()) - spawned;
}

// Works like the ground spawn but needs no upper limit, because CreateTowerPositions makes at
// least startTowerAmount slots. Index 0 is the bottom of the tower.
void StickmanArmy::SpawnStickmanOnTower() {
  const int amount = std::max(startTowerAmount, 0);
  int spawned = 0;
  for (int index = 0; index < amount; ++index) {
    engine::SceneObject* o = SpawnStickman(towerPositions[static_cast<size_t>(towerPosSpawnIndex)]->Position());
    if (!o) break;
    if (auto* s = o->GetComponent<Stickman>()) {
      s->Init();
      s->SetTowerIndex(index);
    }
    stickmanOnTower.emplace_back(o);
    ++towerPosSpawnIndex;
    ++spawned;
    // Must come after the append above, since it finds the stickman through stickmanOnTower.
    ChangeAnimStateTower(index);
    GiveArmyMaterial(*o);
  }
  stickmanOnTower.resize(towerPositions.size());
  // The spare slots count as empty from the start: 13 slots with 5 stickmen give 8.
  towerEmptySlotCnt = static_cast<int>(stickmanOnTower.size()) - spawned;
}

// The bottom stickman stands idle when the tower starts with him alone, and otherwise takes a
// carrying pose; those above get a random pose. The choice depends on the starting amount, not on
// how many stand there now. An empty index is skipped.
void StickmanArmy::ChangeAnimStateTower(int index) {
  Stickman* s = StickmanAt(stickmanOnTower, index);
  if (!s) return;
  if (index == 0) {
    s->ChangeAnimStateTrigger(startTowerAmount == 1 ? StickmanAnimState::Idle : StickmanAnimState::CarryIdle1);
    return;
  }
  s->ChangeAnimStateTrigger(RandomTowerState());
}

// Draws 3 to 6, the upper bound being excluded, so these four states must keep those consecutive
// values in StickmanAnimState.
StickmanAnimState StickmanArmy::RandomTowerState() const {
  // CarryIdle1, CarryIdle2, CarryIdle3 or TowerTopIdle.
  return static_cast<StickmanAnimState>(engine::GetRandom().Range(3, 7));
}

// --- the per-frame step ----------------------------------------------------------------------

void StickmanArmy::Update() {
  // Until OnStart has run there are no slots, lists or sphere to work from.
  if (!built_) return;
  UpdateSphereColliderRadius();
  // Publishes the counts as floats; they are copies refreshed once per frame, so code that needs
  // the exact number after a removal should call the list functions.
  towerStickmanCount = static_cast<float>(GetTowerListCount());
  groundStickmanCount = static_cast<float>(GetGroundListCount());
}

// Recomputed from the current ground count, so the sphere follows recruits and losses without
// either having to report them. newRadius is updated even when there is no sphere.
void StickmanArmy::UpdateSphereColliderRadius() {
  newRadius = formation::GroundRingsRadius(GetGroundListCount(), groundPositionAmountInCircle, defaultRadius);
  if (sphereCollider) sphereCollider->radius = formation::SphereRadius(newRadius, radiusOffset, defaultRadius);
}

// Gives 0 until OnStart has looked up the sphere, or when the army has none.
float StickmanArmy::GetSphereColliderRadius() const { return sphereCollider ? sphereCollider->radius : 0.0f; }

// --- the occupancy lists ---------------------------------------------------------------------

int StickmanArmy::GetTowerListCount() const { return static_cast<int>(stickmanOnTower.size()) - towerEmptySlotCnt; }

// Counts by subtraction instead of scanning, so whatever fills or clears an entry must also adjust
// groundEmptySlotCnt. The tower count works the same way.
int StickmanArmy::GetGroundListCount() const { return static_cast<int>(stickmanOnGround.size()) - groundEmptySlotCnt; }

// Clears the entry but keeps its place, so the other stickmen's indexes remain valid. Call it once
// per loss: the empty count rises even if the entry was already clear. An index outside the list
// is ignored.
void StickmanArmy::RemoveFromGroundList(int index) {
  if (index < 0 || index >= static_cast<int>(stickmanOnGround.size())) return;
  stickmanOnGround[static_cast<size_t>(index)].Reset();
  // The clamp keeps the empty count within the number of slots, so the list count cannot turn
  // negative.
  groundEmptySlotCnt = std::clamp(groundEmptySlotCnt + 1, 0, static_cast<int>(groundPositions.size()));
}

// Leaves a gap in the tower rather than moving anyone down, which is why RelocateCrown searches
// from the top instead of trusting the count.
void StickmanArmy::RemoveFromTowerList(int index) {
  if (index < 0 || index >= static_cast<int>(stickmanOnTower.size())) return;
  stickmanOnTower[static_cast<size_t>(index)].Reset();
  towerEmptySlotCnt = std::clamp(towerEmptySlotCnt + 1, 0, static_cast<int>(towerPositions.size()));
}

// Relative to the slot's parent, and zero when the tower has no slots.
engine::Vec3 StickmanArmy::GetLastLocalPositionOnTower() const {
  if (towerPositions.empty() || !towerPositions.back()) return {0, 0, 0};
  return towerPositions.back()->LocalPosition();
}

// One null answer covers an index out of range, an empty entry and an object without a Stickman,
// so callers can walk a list with gaps using a single check.
Stickman* StickmanArmy::StickmanAt(const ObjectList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  engine::SceneObject* o = list[static_cast<size_t>(index)].Get();
  return o ? o->GetComponent<Stickman>() : nullptr;
}

}  // namespace game
