// StickmanArmy: the answer to knocked-out stickmen. A hit stickman leaves its list at once; a hit
// at the tower's foot (or the tower collider) starts a delayed response that repairs the tower:
//   - the stickmen above the lowest gap slide down into it, one after another;
//   - a tower that lost everyone is rebuilt from one ground stickman, and the army re-centres on it;
//   - a step ahead cuts the struck foot away, knocks out the ground ring and lifts the army onto it.
// One frame after every hit the army checks whether anyone is left: if not, it has lost, or, on
// the end-of-level steps, won.
//
// The busy flag bWaitingToFinish keeps a response from starting while another, or a transfer,
// is under way; only a step takes it over.
#include <algorithm>
#include <string>

#include "engine/camera/camera_brain.h"
#include "game/army/army_level_coins.h"
#include "game/army/stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
constexpr float kTransferCameraSeconds = 0.5f;
constexpr float kTransferCameraDamping = 1;

// The play view: the virtual camera that a camera rig shows in its "PlayCamera" state.
engine::VirtualCamera* FindPlayCamera(const engine::Scene& scene) {
  for (engine::CameraBrain* brain : scene.FindAll<engine::CameraBrain>())
    for (const engine::CameraStateBinding& binding : brain->states)
      if (binding.state == "PlayCamera" && binding.camera) return binding.camera.Get();
  return nullptr;
}

int CountEmpty(const StickmanArmy::ObjectList& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](auto& e) { return !e; }));
}
}  // namespace

// --- the play camera's sideways damping during a transfer -----------------------------------------

// Holds the play camera's sideways damping at the transfer's value while alive; the last hold to
// go gives the camera back the damping the level gave it. Living in the transfer routine's frame,
// it also lets go when the routine is stopped (a win or a loss) or the army is destroyed.
class StickmanArmy::CameraDampingHold {
 public:
  explicit CameraDampingHold(StickmanArmy& army) : army_(&army) {
    engine::VirtualCamera* camera = FindPlayCamera(army.GetScene());
    if (!camera) return;
    if (army.cameraDampingHolds_ == 0 || army.dampedCamera_ != camera) {
      army.dampedCamera_ = camera;
      army.cameraRestDamping_ = camera->damping.x;
      army.cameraDampingHolds_ = 0;
    }
    ++army.cameraDampingHolds_;
    camera->damping.x = kTransferCameraDamping;
    held_ = true;
  }
  ~CameraDampingHold() {
    StickmanArmy* army = army_.Get();
    if (!held_ || !army || --army->cameraDampingHolds_ > 0) return;
    if (engine::VirtualCamera* camera = army->dampedCamera_.Get()) camera->damping.x = army->cameraRestDamping_;
    army->dampedCamera_.Reset();
  }
  CameraDampingHold(const CameraDampingHold&) = delete;
  CameraDampingHold& operator=(const CameraDampingHold&) = delete;

 private:
  engine::Ref<StickmanArmy> army_;
  bool held_ = false;
};

// --- a stickman of this army was knocked out -----------------------------------------------------

void StickmanArmy::StickmanHit(char16_t c, int i, int id) {
  if (id != Object().Id()) return;  // another army's stickman
  if (c == u'T') {
    towerStickmanHitIndexes.insert(i);
    RemoveFromTowerList(i);
    // Hits higher up wait for the next response to close their gaps.
    if (i == 0 && !bStepObstacleAhead) StartHitResponse(hitResponseDelay);
  } else if (c == u'G') {
    RemoveFromGroundList(i);
  }
  Invoke("CheckLoseCondition", engine::DeltaTime());
}

void StickmanArmy::StartHitResponse(float val) {
  if (bStepObstacleAhead) {
    // A step always gets its response: it takes the busy flag over from whatever held it.
    if (bWaitingToFinish) {
      bRestrictInput = true;
      bWaitingToFinish = false;
    }
  } else if (bWaitingToFinish) {
    return;
  }
  bWaitingToFinish = true;
  StartRoutine(HitDelayCounter(val));
}

engine::Routine StickmanArmy::HitDelayCounter(float delay) {
  co_await engine::WaitSeconds{delay};
  if (!bIsAlive) co_return;
  engine::GetLog().Info("Hit Count " + std::to_string(towerStickmanHitIndexes.size()));
  if (towerStickmanHitIndexes.empty()) {
    bWaitingToFinish = false;
    bRestrictInput = false;
    co_return;
  }
  if (*towerStickmanHitIndexes.begin() == 0 && GetGroundListCount() > 0 && GetTowerListCount() == 0) {
    StartRoutine(TransferTower());
    engine::GetLog().Warning("Transfer!!!!");
  } else if (bStepObstacleAhead) {
    TowerHitStepObstacleResponse();
  } else {
    StartRoutine(SlideTowerStickmans());
  }
}

// --- the slide: the stickmen above the lowest gap move down one after another ---------------------

engine::Routine StickmanArmy::SlideTowerStickmans() {
  for (int i = 0; i < static_cast<int>(stickmanOnTower.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnTower, i)) s->DisableCollision();
  // With no recorded hit the gap is the bottom slot, which is what hands a move over to the slide.
  int newIndex = towerStickmanHitIndexes.empty() ? 0 : *towerStickmanHitIndexes.begin();
  slideWaitDelay = defaultSlideWaitDelay;
  for (int j = newIndex + 1; j < static_cast<int>(stickmanOnTower.size()); ++j) {
    Stickman* s = StickmanAt(stickmanOnTower, j);
    if (s && !s->bIsDead) {
      co_await SlideTower(j, newIndex, engine::Ref<engine::SceneObject>(&s->Object()));
      if (newIndex == 0)
        SetAnimState(stickmanOnTower[0],
                     GetTowerListCount() > 1 ? StickmanAnimState::CarryRun : StickmanAnimState::Run);
      ++newIndex;
    }
    slideWaitDelay = std::max(slideWaitDelay, 0.0f);
    co_await engine::WaitSeconds{slideWaitDelay};
    slideWaitDelay -= slideWaitDelayDecrement;
  }
  towerStickmanHitIndexes.clear();
  for (int i = 0; i < static_cast<int>(stickmanOnTower.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnTower, i)) s->EnableCollision();
  co_await engine::EndOfFrame{};
  bWaitingToFinish = false;
  bRestrictInput = false;
}

engine::Routine StickmanArmy::SlideTower(int cIndex, int nIndex, engine::Ref<engine::SceneObject> stickman) {
  float t = 0;
  const auto slotExists = [&] { return nIndex >= 0 && nIndex < static_cast<int>(towerPositions.size()); };
  const auto stillListed = [&] {
    return cIndex >= 0 && cIndex < static_cast<int>(stickmanOnTower.size()) &&
           stickmanOnTower[static_cast<size_t>(cIndex)];
  };
  while (t < towerSlideDuration && slotExists() && stillListed() && stickman) {
    // Each frame covers the share t / duration of what is left, so the stickman slows as it nears
    // the slot; the wobble finishes the approach.
    const engine::Vec3 p = stickman->Position();
    const engine::Vec3 target = towerPositions[static_cast<size_t>(nIndex)]->Position();
    stickman->SetPosition(p + (target - p) * std::clamp(t / towerSlideDuration, 0.0f, 1.0f));
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
  }
  if (!stickman || !slotExists()) co_return;
  // A step's response takes over from a slide under way and repacks the tower beneath it. Then the
  // stickman no longer stands at cIndex, or another one stands at nIndex, and moving it would drop
  // a stickman from the list (the counters still counting it) or list one twice; the repacking has
  // placed everyone already.
  const auto listedAt = [&](int i) {
    return i >= 0 && i < static_cast<int>(stickmanOnTower.size()) ? stickmanOnTower[static_cast<size_t>(i)].Get()
                                                                    : nullptr;
  };
  if (listedAt(cIndex) != stickman.Get() || (listedAt(nIndex) && listedAt(nIndex) != stickman.Get())) co_return;
  if (auto* s = stickman->GetComponent<Stickman>()) s->SetTowerIndex(nIndex);
  stickmanOnTower[static_cast<size_t>(nIndex)] = stickman;
  if (cIndex >= 0 && cIndex < static_cast<int>(stickmanOnTower.size()) && cIndex != nIndex)
    stickmanOnTower[static_cast<size_t>(cIndex)].Reset();
  stickman->SetRotation(engine::IdentityQuat());
}

// --- the transfer: a ground stickman becomes the tower ----------------------------------------------

int StickmanArmy::FirstLivingGroundEntry() const {
  for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i)
    if (Stickman* s = StickmanAt(stickmanOnGround, i); s && !s->bIsDead) return i;
  return -1;
}

engine::Routine StickmanArmy::TransferTower() {
  const int g = FirstLivingGroundEntry();
  if (g < 0 || g >= static_cast<int>(groundPositions.size())) {
    // The counters promised a ground stickman the list does not hold; the army must not stay busy.
    bWaitingToFinish = false;
    bRestrictInput = false;
    co_return;
  }
  Stickman* s = StickmanAt(stickmanOnGround, g);
  engine::SceneObject& o = s->Object();
  o.SetParent(nullptr, true);
  stickmanOnGround[static_cast<size_t>(g)].Reset();
  ++groundEmptySlotCnt;
  // The camera softens the army's sideways jump for a moment.
  const CameraDampingHold softenTheJump(*this);
  // The army re-centres on the stickman; its slots move with it, the detached stickman does not.
  Object().SetPosition(groundPositions[static_cast<size_t>(g)]->Position());
  stickmanOnTower[0] = &o;
  s->SetTowerIndex(0);
  o.SetPosition(Object().Position());
  o.SetParent(Container(stickmenParent, "stickmenParent"), true);
  bRestrictInput = false;
  --towerEmptySlotCnt;
  bWaitingToFinish = false;
  RelocateCrown();
  towerStickmanHitIndexes.clear();
  co_await engine::WaitSeconds{kTransferCameraSeconds};
}

// --- a step strikes the tower's foot --------------------------------------------------------------

void StickmanArmy::TowerHitStepObstacleResponse() {
  engine::Get().audio.Play("step");
  if (GetGroundListCount() > 0)
    for (int i = 0; i < static_cast<int>(stickmanOnGround.size()); ++i)
      if (Stickman* s = StickmanAt(stickmanOnGround, i)) s->Hit();  // each empties its own entry
  engine::GetLog().Info("Hit!!!!!");
  engine::GetLog().Info("Tower Count " + std::to_string(GetTowerListCount()));
  // The step struck the n bottom stickmen; the rest of the tower drops onto slot 0. Every stickman
  // still listed is packed from the foot up, so that one left below the cut (a hit higher up in
  // the same delay) keeps its place in the tower instead of being written over.
  const int n = static_cast<int>(towerStickmanHitIndexes.size());
  int p = 0;
  for (int k = 0; k < static_cast<int>(stickmanOnTower.size()); ++k) {
    Stickman* t = StickmanAt(stickmanOnTower, k);
    if (!t) continue;
    if (k != p) {
      t->Object().SetPosition(towerPositions[static_cast<size_t>(p)]->Position());
      stickmanOnTower[static_cast<size_t>(p)] = stickmanOnTower[static_cast<size_t>(k)];
      stickmanOnTower[static_cast<size_t>(k)].Reset();
    }
    t->SetTowerIndex(p);
    ++p;
  }
  engine::GetLog().Info("J : " + std::to_string(p) + " " + std::to_string(n));
  Object().Translate({0, aheadStepHeight, 0});  // onto the step
  // Each step of the end-of-level staircase that the tower climbs raises the coin multiplier.
  if (bIsPlayingEndLevel)
    if (ArmyLevelCoins* coins = ArmyLevelCoins::Live()) coins->IncreaseCoinMultiplier();
  if (Stickman* bottom = StickmanAt(stickmanOnTower, 0))
    bottom->ChangeAnimStateTrigger(GetTowerListCount() == 1 ? StickmanAnimState::Run : StickmanAnimState::CarryRun);
  towerStickmanHitIndexes.clear();
  Invoke("CleanUpAfterStepHit", stepHitCleanUpDelay);
}

void StickmanArmy::CleanUpAfterStepHit() {
  engine::GetLog().Info("CleanUP!!!!! " + std::to_string(GetTowerListCount()));
  for (int i = 0; i < static_cast<int>(stickmanOnTower.size()); ++i) {
    Stickman* s = StickmanAt(stickmanOnTower, i);
    if (s && (s->bIsDead || s->GetTowerIndex() == -1)) {
      engine::GetLog().Info(std::to_string(i));
      stickmanOnTower[static_cast<size_t>(i)].Reset();
    }
  }
  towerEmptySlotCnt = CountEmpty(stickmanOnTower);
  // A dead stickman still listed on the ground is not counted empty; the next movement step frees it.
  groundEmptySlotCnt = CountEmpty(stickmanOnGround);
  bWaitingToFinish = false;
  bStepObstacleAhead = false;
  bRestrictInput = false;
  bEarlyExit = false;
  bAllowWobble = true;
}

// --- anyone left? ------------------------------------------------------------------------------

void StickmanArmy::CheckLoseCondition() {
  if (GetGroundListCount() > 0 || GetTowerListCount() > 0) return;
  // Several hits in one frame each schedule a check; the level ends once.
  if (outcomeReported_) return;
  outcomeReported_ = true;
  // On the end-of-level steps, losing the last stickman is the win.
  if (bIsPlayingEndLevel)
    OnWin();
  else
    OnLose();
  bRestrictInput = true;
}

}  // namespace game
