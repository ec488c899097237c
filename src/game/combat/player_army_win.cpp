// PlayerStickmanArmy: how its level ends. At the win the army stops, its crown holder leaves the
// tower and rises three units, spinning, the crown effect bursts where it vanishes, and a second
// of real time later the crowns are counted into the level's coins and the win event goes out. At
// a loss the army stops, the lose event goes out and every crown drops off and rolls away.
//
// The win sequence is a chain of tweens and a delayed call, not a routine of the army, so the
// stop of the army's routines does not cut it. A level ends once: whichever of the finish, the
// last stickman on the end steps or the last one before them comes first decides it.
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/army/army_level_coins.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"

namespace game {

namespace {
constexpr float kFallingCrownRadius = 0.18f;
const engine::Vec3 kCrownRise{0, 3, 0};
constexpr float kCrownRiseSeconds = 1.5f;
constexpr float kCrownVanishSeconds = 0.01f;
constexpr float kWinNoticeDelay = 1;  // real seconds, whatever the time scale
}  // namespace

void PlayerStickmanArmy::OnWin() {
  if (winStarted_ || lost_) return;
  winStarted_ = true;
  bCanMove = false;
  engine::SceneObject* holder = crownParent.Get();
  if (!holder) {
    // No crowns to show off: the level is won all the same.
    NotifyWin();
    return;
  }
  holder->SetParent(nullptr, true);
  const engine::Ref<engine::SceneObject> holderRef(holder);
  const engine::Ref<PlayerStickmanArmy> self(this);
  const float spin = crownRotationAmount;
  engine::Get()
      .tweens.Move(holder, holder->Position() + kCrownRise, kCrownRiseSeconds)
      ->OnUpdate([holderRef, spin] {
        if (engine::SceneObject* h = holderRef.Get())
          h->SetRotation(h->Rotation() * engine::AngleAxis(spin, engine::kUp));
      })
      .OnComplete([holderRef, self] {
        PlayerStickmanArmy* army = self.Get();
        engine::SceneObject* h = holderRef.Get();
        if (!army || !h) return;
        if (engine::SceneObject* effect = army->crownParticleParent.Get()) {
          effect->SetParent(nullptr, true);
          effect->SetPosition(h->Position());
          effect->SetActive(true);
        }
        engine::Get().tweens.Scale(h, {0, 0, 0}, kCrownVanishSeconds)->OnComplete([self] {
          engine::Get().tweens.DelayedCall(
              kWinNoticeDelay,
              [self] {
                if (PlayerStickmanArmy* a = self.Get()) a->NotifyWin();
              },
              true);
        });
      });
}

void PlayerStickmanArmy::NotifyWin() {
  int crowns = 0;
  if (engine::SceneObject* holder = crownParent.Get()) {
    holder->SetActive(false);
    crowns = holder->ChildCount();
  }
  if (ArmyLevelCoins* coins = ArmyLevelCoins::Live()) {
    coins->IncreaseCoinCount(crownToCointAmount * crowns);
  } else if (crowns > 0) {
    engine::GetLog().Warning("PlayerStickmanArmy: the scene has no EndLevelManager; the crowns earn no coins");
  }
  StickmanArmy::OnWin();
}

void PlayerStickmanArmy::OnLose() {
  if (winStarted_ || lost_) return;
  lost_ = true;
  StickmanArmy::OnLose();
  EventManager::OnLoseEvent();
  ReleaseCrowns();
}

void PlayerStickmanArmy::ReleaseCrowns() {
  if (!crownParent) return;
  // The holder stays where it is; its crowns drop off and roll away under physics.
  const std::vector<engine::SceneObject*> crowns = crownParent->Children();
  for (engine::SceneObject* crown : crowns) {
    crown->SetParent(nullptr, true);
    crown->AddComponent<engine::Rigidbody>();
    crown->AddComponent<engine::SphereCollider>()->radius = kFallingCrownRadius;
  }
}

}  // namespace game
