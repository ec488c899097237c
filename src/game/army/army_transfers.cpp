// StickmanArmy: the routines that move stickmen between the ground rings and the tower. The tower
// always changes at its foot: a climber becomes the new bottom stickman and lifts the others one
// slot; a leaver is the bottom one and the others drop one slot.
//
// Each routine only refuses or works; the caller starts it on its own component (the player's
// input, the end-of-level check, an enemy army). The busy flag bWaitingToFinish keeps the moves,
// the slides and the hit responses from running over each other. A routine may run on another
// component than the army, so after every wait it checks that the army and its stickman are
// still there.
#include "game/army/stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
bool Occupied(const StickmanArmy::ObjectList& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)];
}
}  // namespace

int StickmanArmy::FirstEmptyGroundEntry() const {
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i)
    if (!stickmanOnGround[static_cast<size_t>(i)]) return i;
  return -1;
}

int StickmanArmy::FirstOccupiedGroundEntry() const {
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i)
    if (stickmanOnGround[static_cast<size_t>(i)]) return i;
  return -1;
}

void StickmanArmy::SetAnimState(const engine::Ref<engine::SceneObject>& stickman, StickmanAnimState state) const {
  if (!stickman) return;
  if (auto* s = stickman->GetComponent<Stickman>()) s->ChangeAnimStateTrigger(state);
}

// A climber destroyed or knocked out on its way never takes entry 0, where the former foot is
// still listed beside its lifted self in entry 1. Entry 0 is then a gap like a knocked-out foot's, and
// the slide closes it as it does theirs, from slot 0 upwards (the tower indexes stay as lifted,
// so any hit recorded meanwhile still names the right entry). The slide clears the busy flag.
void StickmanArmy::HandEmptyFootToSlide() {
  if (!stickmanOnTower.empty()) stickmanOnTower[0].Reset();
  towerStickmanHitIndexes.insert(0);
  StartRoutine(SlideTowerStickmans());
}

// --- one ground stickman onto the tower's foot ----------------------------------------------------

bool StickmanArmy::TowerHasRoom() const {
  // The count alone is not enough: the player check starts the climb under a move up that is
  // still on its way, and both lift the tower. A taken top slot has nowhere to go.
  return towerEmptySlotCnt > 0 && !stickmanOnTower.empty() && !stickmanOnTower.back() &&
         stickmanOnTower.size() <= towerPositions.size();
}

// Counts a move up from the tower's lift to the climber's arrival, however its routine ends
// (arrived, its climber fallen, stopped with the army's routines).
class StickmanArmy::MoveUpOnItsWay {
 public:
  explicit MoveUpOnItsWay(StickmanArmy& army) : army_(&army) { ++army.movesUpOnTheirWay_; }
  ~MoveUpOnItsWay() {
    if (StickmanArmy* a = army_.Get()) --a->movesUpOnTheirWay_;
  }
  MoveUpOnItsWay(const MoveUpOnItsWay&) = delete;
  MoveUpOnItsWay& operator=(const MoveUpOnItsWay&) = delete;

 private:
  engine::Ref<StickmanArmy> army_;
};

engine::Routine StickmanArmy::AddStickmanFromGroundToTowerReverseRoutine() {
  if (groundEmptySlotCnt == static_cast<int>(stickmanOnGround.size()) || bWaitingToFinish || !TowerHasRoom() ||
      bIsPlayingEndLevel)
    co_return;
  bWaitingToFinish = true;
  const int g = FirstOccupiedGroundEntry();
  const int n = GetTowerListCount();
  if (g < 0 || n == 0) {
    bWaitingToFinish = false;
    co_return;
  }
  const engine::Ref<engine::SceneObject> climberObject = stickmanOnGround[static_cast<size_t>(g)];
  Stickman* climber = climberObject->GetComponent<Stickman>();
  // A dead stickman, or one sent into melee, is not ours to move; whoever holds it clears the flag.
  if (!climber || climber->bIsDead || climber->bChoosenForCombat) co_return;
  const engine::Ref<Stickman> climberRef(climber);
  const MoveUpOnItsWay onItsWay(*this);

  for (int k = n - 1; k >= 0; --k) {
    Stickman* t = StickmanAt(stickmanOnTower, k);
    if (!t) continue;
    t->DisableCollision();
    t->Object().SetPosition(towerPositions[static_cast<size_t>(k + 1)]->Position());
    stickmanOnTower[static_cast<size_t>(k + 1)] = stickmanOnTower[static_cast<size_t>(k)];
    t->SetTowerIndex(k + 1);
    t->EnableCollision();
  }
  stickmanOnGround[static_cast<size_t>(g)].Reset();
  ++groundEmptySlotCnt;
  engine::Get().audio.Play("stack_up");

  const engine::Ref<StickmanArmy> self(this);
  co_await climber->MoveTo(engine::Ref<engine::SceneObject>(&Object()), addStickmanDuration);
  if (!self) co_return;
  if (!climberRef || climberRef->bIsDead) {
    HandEmptyFootToSlide();
    co_return;
  }

  climber->Object().SetPose(Object().Position(), engine::IdentityQuat());
  stickmanOnTower[0] = climberObject;
  climber->SetTowerIndex(0);
  --towerEmptySlotCnt;
  climber->ChangeAnimStateTrigger(bCanMove ? StickmanAnimState::CarryRun : StickmanAnimState::CarryIdle3);
  SetAnimState(stickmanOnTower.size() > 1 ? stickmanOnTower[1] : nullptr, RandomTowerState());
  bWaitingToFinish = false;
}

// --- the tower's bottom stickman into a ground slot ---------------------------------------------

void StickmanArmy::PutBottomStickmanOnGround(Stickman& bottom, int groundEntry) {
  bottom.DisableCollision();
  engine::Get().audio.Play("stack_down");
  RemoveFromTowerList(0);
  stickmanOnGround[static_cast<size_t>(groundEntry)] = &bottom.Object();
  bottom.SetGroundIndex(groundEntry);
  --groundEmptySlotCnt;
  // From the next movement step on it follows its spring slot.
  bottom.Object().SetPose(groundPositions[static_cast<size_t>(groundEntry)]->Position(), engine::IdentityQuat());
  bottom.ChangeAnimStateTrigger(StickmanAnimState::Run);
  bottom.EnableCollision();
}

void StickmanArmy::DropTower() {
  // Pack the tower from slot 0 with no gaps, so that no stickman is listed twice.
  int m = 0;
  for (int j = 1; j < static_cast<int>(stickmanOnTower.size()); ++j) {
    Stickman* t = StickmanAt(stickmanOnTower, j);
    if (!t) continue;
    t->DisableCollision();
    t->SetTowerIndex(m);
    if (m == 0) t->ChangeAnimStateTrigger(StickmanAnimState::CarryRun);
    t->Object().SetPosition(towerPositions[static_cast<size_t>(m)]->Position());
    stickmanOnTower[static_cast<size_t>(m)] = stickmanOnTower[static_cast<size_t>(j)];
    t->EnableCollision();
    ++m;
  }
  for (int j = m; j < static_cast<int>(stickmanOnTower.size()); ++j) stickmanOnTower[static_cast<size_t>(j)].Reset();
}

StickmanArmy::FootMove StickmanArmy::MoveTowerFootToGround() {
  const int g = FirstEmptyGroundEntry();
  if (g < 0) {
    bWaitingToFinish = false;
    return FootMove::NoGroundSlot;
  }
  if (!Occupied(stickmanOnTower, 0)) {
    // The bottom stickman was knocked out and the tower has not slid down yet: the slide closes the
    // gap and clears the busy flag when it ends.
    StartRoutine(SlideTowerStickmans());
    return FootMove::Sliding;
  }
  Stickman* bottom = StickmanAt(stickmanOnTower, 0);
  if (!bottom || bottom->bIsDead || bottom->bChoosenForCombat) return FootMove::Refused;  // stays busy
  PutBottomStickmanOnGround(*bottom, g);
  DropTower();
  return FootMove::Moved;
}

void StickmanArmy::SettleLoneTowerStickman() {
  if (GetTowerListCount() == 1 && Occupied(stickmanOnTower, 0)) {
    stickmanOnTower[0]->SetPosition(Object().Position());
    SetAnimState(stickmanOnTower[0], StickmanAnimState::Run);
  }
}

engine::Routine StickmanArmy::AddStickmanFromTowerToGroundRoutine() {
  // The last tower stickman never leaves.
  if (GetTowerListCount() < 2 || bWaitingToFinish || groundEmptySlotCnt < 0 || bIsPlayingEndLevel) co_return;
  bWaitingToFinish = true;
  if (MoveTowerFootToGround() != FootMove::Moved) co_return;
  if (Occupied(stickmanOnTower, 0)) stickmanOnTower[0]->SetLocalRotation(engine::IdentityQuat());

  const engine::Ref<StickmanArmy> self(this);
  co_await engine::WaitSeconds{addStickmanDuration};
  if (!self) co_return;
  SettleLoneTowerStickman();
  bWaitingToFinish = false;
}

// --- every ground stickman onto the tower's foot ---------------------------------------------------

engine::Routine StickmanArmy::AddStickmanFromGroundToTowerReverseRoutineLooped() {
  // No end-of-level refusal: this is the end-of-level climb.
  if (groundEmptySlotCnt == static_cast<int>(stickmanOnGround.size()) || bWaitingToFinish || !TowerHasRoom())
    co_return;
  bWaitingToFinish = true;
  const engine::Ref<StickmanArmy> self(this);
  co_await engine::EndOfFrame{};
  if (!self) co_return;
  // The player check starts this climb whatever the army is doing: a move up still on its way
  // has lifted the tower for its climber, and a second lift under it would list one stickman
  // twice and lose another. Its climber takes the foot first.
  while (movesUpOnTheirWay_ > 0) {
    co_await engine::EndOfFrame{};
    if (!self) co_return;
  }

  for (int g = 0; g < static_cast<int>(stickmanOnGround.size()) && GetGroundListCount() != 0; ++g) {
    // A step response has taken the busy flag over.
    if (bEarlyExit) co_return;
    if (!Occupied(stickmanOnGround, g)) continue;
    if (!TowerHasRoom()) break;
    const engine::Ref<engine::SceneObject> climberObject = stickmanOnGround[static_cast<size_t>(g)];
    Stickman* climber = climberObject->GetComponent<Stickman>();
    if (!climber || climber->bIsDead) co_return;
    const engine::Ref<Stickman> climberRef(climber);

    const int n = GetTowerListCount();
    for (int k = n - 1; k >= 0; --k) {
      Stickman* t = StickmanAt(stickmanOnTower, k);
      if (!t) continue;
      t->Object().SetPosition(towerPositions[static_cast<size_t>(k + 1)]->Position());
      t->SetTowerIndex(k + 1);
      stickmanOnTower[static_cast<size_t>(k + 1)] = stickmanOnTower[static_cast<size_t>(k)];
    }
    stickmanOnGround[static_cast<size_t>(g)].Reset();
    ++groundEmptySlotCnt;
    engine::Get().audio.Play("stack_up");

    co_await climber->MoveTo(engine::Ref<engine::SceneObject>(&Object()), addStickmanDuration);
    if (!self) co_return;
    if (!climberRef || climberRef->bIsDead) {
      // Onto an empty tower nothing was lifted: the next climber becomes the foot instead.
      if (n == 0) continue;
      HandEmptyFootToSlide();
      co_return;
    }

    climber->Object().SetPosition(Object().Position());
    stickmanOnTower[0] = climberObject;
    climber->SetTowerIndex(0);
    --towerEmptySlotCnt;
    climber->ChangeAnimStateTrigger(bCanMove ? StickmanAnimState::CarryRun : StickmanAnimState::CarryIdle3);
    SetAnimState(stickmanOnTower.size() > 1 ? stickmanOnTower[1] : nullptr, StickmanAnimState::CarryIdle3);
  }
  bWaitingToFinish = false;
}

// --- all tower stickmen but one into ground slots -------------------------------------------------

engine::Routine StickmanArmy::AddStickmanFromTowerToGroundReverseRoutineLooped() {
  if (GetTowerListCount() < 2 || bWaitingToFinish || groundEmptySlotCnt < 0) co_return;
  bWaitingToFinish = true;
  const int moves = GetTowerListCount() - 1;
  const engine::Ref<StickmanArmy> self(this);
  for (int move = 0; move < moves; ++move) {
    if (MoveTowerFootToGround() != FootMove::Moved) co_return;
    co_await engine::WaitSeconds{addStickmanDuration};
    if (!self) co_return;
    SettleLoneTowerStickman();
  }
  bWaitingToFinish = false;
}

}  // namespace game
