// PlayerStickmanArmy: the fight with an enemy army. It starts when the army touches an enemy army
// and runs as a chain of bouts beside a distance check:
//   - a bout pairs every ground stickman of this army with the nearest enemy ground stickman (one
//     frame per stickman) and sends the closest pair to a meeting point ahead, where both fall;
//   - a side without ground stickmen has its tower attacked by the other side's ground stickmen,
//     one at a time;
//   - the fight ends when the armies are 5 units apart, or when a bout finds nobody to fight. An
//     enemy left with nobody is beaten: its crown flies over, and its fallen may rise and join.
//
// Both armies run at the same fight speed meanwhile (this one a little faster). The bouts hold
// the player's drags only while they decide, never across a wait.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/physics/sphere_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_army_pairing.h"
#include "game/combat/player_stickman_army.h"
#include "game/stickman/stickman.h"

namespace game {

namespace {
constexpr float kCombatEndDistance = 5;
constexpr float kPlayerFightSpeedLead = 0.1f;
constexpr float kTowerAttackerCapsuleHeight = 0.5f;
constexpr float kEnemyAttackPauseFactor = 1.5f;
constexpr float kPlayerAttackPauseFactor = 2;
const engine::Vec4 kEnemyAttackerColour{0, 1, 1, 1};  // cyan: the enemy coming for the tower

// The positions of a list's entries, none for an empty one.
std::vector<std::optional<engine::Vec3>> Positions(const StickmanArmy::ObjectList& list) {
  std::vector<std::optional<engine::Vec3>> out;
  out.reserve(list.size());
  for (const auto& entry : list) out.push_back(entry ? std::optional<engine::Vec3>(entry->Position()) : std::nullopt);
  return out;
}

Stickman* StickmanOf(const engine::Ref<engine::SceneObject>& entry) {
  return entry ? entry->GetComponent<Stickman>() : nullptr;
}
}  // namespace

// --- the start ----------------------------------------------------------------------------------

void PlayerStickmanArmy::InitializeCombat(engine::SceneObject& enemy) {
  EnemyStickmanArmy* e = enemy.GetComponent<EnemyStickmanArmy>();
  // An object tagged as an enemy army without one is nothing to fight; an army whose level has
  // ended fights no more.
  if (!e || !bIsAlive || winStarted_ || lost_) return;
  bIsInCombat = true;
  currentEnemy = e;
  const float s = (e->GetSpeed() + GetSpeed()) * 0.5f;
  e->SetCombatSpeed(s);
  SetCombatSpeed(s + kPlayerFightSpeedLead);
  // Said (and the fallen told to wait) before the first bout runs: a bout that finds nobody to
  // fight ends the fight at once.
  engine::GetLog().Warning("Combat Started!");
  engine::Get().audio.Play("fight");
  bAcceptEnemyStickman = false;
  ++fightNumber_;
  // Armies of a few dozen stickmen touch farther apart than the 5 units a fight ends at, and
  // would part in the frame they met; the fight of armies that large lasts until they are
  // `combatEndDistanceMulti` times their touching distance apart.
  const float touching = GetSphereColliderRadius() + e->GetSphereColliderRadius();
  combatEndDistance_ = std::max(kCombatEndDistance, combatEndDistanceMulti * touching);
  distanceCheckRoutine_ = StartRoutine(CombatDistanceCheck());
  manageCombatRoutine_ = StartRoutine(ManageCombat());
}

engine::Routine PlayerStickmanArmy::CombatDistanceCheck() {
  while (true) {
    const EnemyStickmanArmy* e = currentEnemy.Get();
    const float d = e ? glm::length(Object().Position() - e->Object().Position()) : combatEndDistance_;
    co_await engine::WaitSeconds{engine::DeltaTime()};
    if (!(d < combatEndDistance_ && currentEnemy)) break;
  }
  if (bIsInCombat) EndCombat();
}

// --- a bout ----------------------------------------------------------------------------------------

engine::Routine PlayerStickmanArmy::ManageCombat() {
  if (!bIsInCombat || !currentEnemy || !bIsAlive) co_return;
  const int fight = fightNumber_;
  const engine::Ref<EnemyStickmanArmy> enemy = currentEnemy;
  ObjectList enemyList;
  std::vector<StickmenDistanceInfo> pairs;

  if (enemy->GetGroundListCount() >= 1) {
    enemyList = enemy->stickmanOnGround;
    for (size_t i = 0; i < stickmanOnGround.size(); ++i) {
      Stickman* mine = StickmanOf(stickmanOnGround[i]);
      if (!mine) continue;
      const NearestEntry nearest = FindNearest(mine->Object().Position(), Positions(enemyList));
      Stickman* theirs = nearest.index >= 0 ? StickmanOf(enemyList[static_cast<size_t>(nearest.index)]) : nullptr;
      if (theirs)
        pairs.emplace_back(mine, theirs, nearest.distance);
      else
        pairs.emplace_back(nullptr, nullptr, kNoPairDistance);
      co_await engine::EndOfFrame{};
    }
  }

  // The drags wait while the bout decides.
  bRestrictInput = true;
  if (EnemyStickmanArmy* e = enemy.Get()) {
    if (!pairs.empty() && !bWaitingToFinish) {
      co_await PairBout(enemy, std::move(pairs));
    } else if (!enemyList.empty() && GetGroundListCount() == 0) {
      engine::GetLog().Warning("IFFFF 2");
      co_await EnemyTowerAttack(enemy, std::move(enemyList));
    } else if (e->GetGroundListCount() == 0 && GetGroundListCount() >= 1 && e->GetTowerListCount() >= 1) {
      engine::GetLog().Warning("IFFFF 3");
      co_await PlayerTowerAttack(enemy);
    } else if ((e->GetTowerListCount() == 0 && e->GetGroundListCount() == 0) ||
               (GetTowerListCount() >= 1 && e->GetTowerListCount() >= 1 && GetGroundListCount() == 0 &&
                e->GetGroundListCount() == 0)) {
      engine::GetLog().Warning("Enemy has no men to attack");
      EndCombat();
    }
  }

  bRestrictInput = false;
  co_await engine::EndOfFrame{};
  // A bout goes on only within the fight it began in: one that outlived the fight's end must not
  // start a chain of its own beside the bouts of a newer fight.
  if (fight != fightNumber_) co_return;
  manageCombatRoutine_ = StartRoutine(ManageCombat());
}

engine::Routine PlayerStickmanArmy::PairBout(engine::Ref<EnemyStickmanArmy> enemy,
                                             std::vector<StickmenDistanceInfo> pairs) {
  engine::GetLog().Warning("IFFFF 1 " + std::to_string(pairs.size()));
  SortPairsByDistance(pairs);
  Stickman* mine = pairs.front().playerStickman.Get();
  Stickman* theirs = pairs.front().enemyStickman.Get();
  EnemyStickmanArmy* e = enemy.Get();
  if (!mine || !theirs || !e) co_return;

  const engine::Vec3 meeting =
      MeetingPoint(mine->Object().Position().x, theirs->Object().Position().x, Object().Position().y,
                   e->Object().Position().z, combatDistanceOffset, longitudinalSpeed);
  const int myIndex = mine->GetGroundIndex();
  const int theirIndex = theirs->GetGroundIndex();
  if (myIndex >= 0 && theirIndex >= 0) {
    // Whoever holds those slots now: a pair that has left them or died since pairing is not sent.
    Stickman* enemyFighter = StickmanAt(e->stickmanOnGround, theirIndex);
    Stickman* playerFighter = StickmanAt(stickmanOnGround, myIndex);
    if (enemyFighter && playerFighter && !enemyFighter->bIsDead && !playerFighter->bIsDead) {
      enemyFighter->bChoosenForCombat = true;
      playerFighter->bChoosenForCombat = true;
      e->RemoveFromGroundList(theirIndex);
      RemoveFromGroundList(myIndex);
      enemyFighter->StartMovingToBattle(meeting, sendToBattleDuration, false);
      playerFighter->StartMovingToBattle(meeting, sendToBattleDuration, false);
    }
  }
  bRestrictInput = false;
  co_await engine::WaitSeconds{sendToBattleDelay};
}

// --- the tower attacks -----------------------------------------------------------------------------

engine::Routine PlayerStickmanArmy::EnemyTowerAttack(engine::Ref<EnemyStickmanArmy> enemy, ObjectList enemyList) {
  for (const auto& entry : enemyList) {
    if (!entry) continue;
    EnemyStickmanArmy* e = enemy.Get();
    if (!e || !bIsAlive || GetGroundListCount() != 0 || !bIsInCombat || bWaitingToFinish) {
      bRestrictInput = false;
      break;
    }
    Stickman* attacker = StickmanOf(entry);
    if (!attacker || attacker->bIsDead || attacker->GetGroundIndex() < 0) continue;
    attacker->ChangeCapsuleHeight(kTowerAttackerCapsuleHeight);
    attacker->bChoosenForCombat = true;
    if (auto* body = attacker->Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
      body->Material().colour = kEnemyAttackerColour;
    e->RemoveFromGroundList(attacker->GetGroundIndex());
    bRestrictInput = false;
    attacker->StartMovingToBattle(engine::Ref<engine::SceneObject>(&Object()), sendToAttackTowerDuration, true);

    // The next one goes once this one has fallen and the tower has been repaired.
    const engine::Ref<Stickman> sent(attacker);
    co_await engine::WaitSeconds{sendToAttackTowerDuration};
    // The condition reads the routine's own frame (see Stickman::WaitToRevived on GCC 12).
    const engine::Ref<Stickman>* watched = &sent;
    co_await engine::WaitUntil{[this, watched] { return !bWaitingToFinish && (!*watched || (*watched)->bIsDead); }};
    co_await engine::WaitSeconds{sendToAttackTowerDelay * kEnemyAttackPauseFactor};
  }
}

engine::Routine PlayerStickmanArmy::PlayerTowerAttack(engine::Ref<EnemyStickmanArmy> enemy) {
  const ObjectList mine = stickmanOnGround;
  for (const auto& entry : mine) {
    if (!entry) continue;
    EnemyStickmanArmy* e = enemy.Get();
    if (!e || !e->bIsAlive || GetGroundListCount() == 0 || !bIsInCombat || bWaitingToFinish ||
        e->GetGroundListCount() > 0) {
      bRestrictInput = false;
      break;
    }
    Stickman* attacker = StickmanOf(entry);
    if (!attacker || attacker->bIsDead || attacker->GetGroundIndex() < 0) continue;
    attacker->bChoosenForCombat = true;
    attacker->ChangeCapsuleHeight(kTowerAttackerCapsuleHeight);
    RemoveFromGroundList(attacker->GetGroundIndex());
    bRestrictInput = false;
    attacker->StartMovingToBattle(engine::Ref<engine::SceneObject>(&e->Object()), sendToAttackTowerDuration, true);
    if (e->GetTowerListCount() == 0) break;

    const engine::Ref<EnemyStickmanArmy>* watched = &enemy;
    co_await engine::WaitUntil{[watched] { return !*watched || !(*watched)->bWaitingToFinish; }};
    co_await engine::WaitSeconds{sendToAttackTowerDelay * kPlayerAttackPauseFactor};
  }
}

// --- the end ----------------------------------------------------------------------------------------

void PlayerStickmanArmy::EndCombat() {
  EnemyStickmanArmy* e = currentEnemy.Get();
  if (e) prevEnemyID = e->Object().Id();
  bIsInCombat = false;
  bRestrictInput = false;
  if (e && e->GetTowerListCount() == 0 && e->GetGroundListCount() == 0) {
    // Beaten: as many of its fallen as it started with may rise and join once its crown is ours.
    acceptEnemyStickmanCount = e->StartTowerAmount() + e->StartGroundAmount();
    if (e->crownCount >= 1) TakeEnemyCrown(e->crownParent);
  }
  currentEnemyStickmanCount = 0;
  if (e) {
    // It cannot start another fight.
    if (engine::SphereCollider* sphere = e->sphereCollider.Get()) sphere->SetEnabled(false);
    e->SetSpeedToDefault();
  }
  SetSpeedToDefault();
  currentEnemy.Reset();
  ++fightNumber_;
  // Only the fight's own routines: the speed's return to normal runs on this army too.
  StopRoutine(manageCombatRoutine_);
  StopRoutine(distanceCheckRoutine_);
  engine::GetLog().Warning("Combat Ended!");
}

}  // namespace game
