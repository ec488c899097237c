#pragma once
// PlayerStickmanArmy: the army the player steers. Every frame, after all per-frame work, it runs
// forward, reports its progress towards the object named "Finish" and wobbles its tower. It fights
// the enemy armies it touches, takes the crown of each one it beats onto its own stack, and ends
// the level with the win sequence (the crowns rise, spin and vanish) or the loss (they fall off).
//
// Split into files by job:
//   player_stickman_army.cpp  the data, the start, the running loop and progress, trigger entry
//   player_army_combat.cpp    the fight: its start, the bouts, the tower attacks, its end
//   player_army_crowns.cpp    the crown taken from a beaten enemy and its flight onto the stack
//   player_army_win.cpp       the win sequence and the loss
#include <cstdint>
#include <vector>

#include "game/army/stickman_army.h"
#include "game/stickman/player_army_link.h"

namespace game {

class EnemyStickmanArmy;
struct StickmenDistanceInfo;

class PlayerStickmanArmy final : public StickmanArmy, public PlayerArmyLink {
  STICKSTACK_COMPONENT(PlayerStickmanArmy)
 public:
  engine::Vec3 startPosition{0, 0, 0};
  engine::Vec3 endPosititon{0, 0, 0};
  float distanceToTravel = 0;
  bool bIsInCombat = false;
  float sendToBattleDelay = 0.1f;
  float sendToBattleDuration = 1;
  float sendToAttackTowerDelay = 0.1f;
  float sendToAttackTowerDuration = 1;
  float combatDistanceOffset = 2;
  float combatEndDistanceMulti = 1.5f;  // of the touching distance: where a fight of large armies ends
  int32_t currentEnemyStickmanCount = 0;
  float crownScaleAmount = 3;
  float crownScaleDuration = 1;
  float crownMovementDuration = 1;
  float crownRotationAmount = 10;
  int32_t crownToCointAmount = 10;
  engine::Ref<engine::SceneObject> crownParticleParent;
  // The enemy army being fought.
  engine::Ref<EnemyStickmanArmy> currentEnemy;
  int32_t prevEnemyID = 0;
  int32_t acceptEnemyStickmanCount = 3;
  bool bAcceptEnemyStickman = false;

  float SendToBattleDelay() const { return sendToBattleDelay; }
  void SetSendToBattleDelay(float v) { sendToBattleDelay = v; }
  float SendToBattleDuration() const { return sendToBattleDuration; }
  void SetSendToBattleDuration(float v) { sendToBattleDuration = v; }
  float SendToAttackTowerDelay() const { return sendToAttackTowerDelay; }
  void SetSendToAttackTowerDelay(float v) { sendToAttackTowerDelay = v; }
  float SendToAttackTowerDuration() const { return sendToAttackTowerDuration; }
  void SetSendToAttackTowerDuration(float v) { sendToAttackTowerDuration = v; }
  float CombatDistanceOffset() const { return combatDistanceOffset; }
  void SetCombatDistanceOffset(float v) { combatDistanceOffset = v; }
  bool BIsInCombat() const { return bIsInCombat; }
  void SetBIsInCombat(bool v) { bIsInCombat = v; }

  // --- what its stickmen ask of it (PlayerArmyLink) --------------------------------------------
  // Once the crowns have left the tower for the win they stay off it.
  void MoveCrownOn() override {
    if (!winStarted_) RelocateCrown();
  }
  bool IsArmyAlive() const override { return bIsAlive; }
  bool AcceptsRevivedStickmen() const override { return !bIsInCombat && bAcceptEnemyStickman; }
  bool TakeRevivedStickman(int enemyId) override;
  engine::SceneObject& ArmyObject() override { return Object(); }

  // The crown of a beaten enemy (the first child of its crown holder `crownParentGO`) flies onto
  // this army's stack, spins, swells and settles on the marker of the crown below it; once it
  // has arrived, the beaten enemy's fallen stickmen may rise and join.
  void TakeEnemyCrown(engine::Ref<engine::SceneObject> crownParentGO);

  // The running loop.
  void LateUpdate() override;
  // Loose stickmen join; an enemy army touched outside a fight starts one.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<PlayerStickmanArmy>& b);

 protected:
  void OnStart() override;
  // The win sequence: the army stops, its crown holder rises spinning off the tower, the crown
  // effect bursts where it vanishes, and a second later NotifyWin ends the level.
  void OnWin() override;
  // The base army's stop, the lose event, then the crowns fall off the holder.
  void OnLose() override;
  // Reports the share of the track covered; the finish wins the level.
  void CalculateDistancePercent();

 private:
  void NotifyUI(float p);
  void ReleaseCrowns();
  // The crown bonus into the level's coins, then the base win: the army stops and the win event.
  void NotifyWin();

  // --- the fight ----------------------------------------------------------------------------------
  void InitializeCombat(engine::SceneObject& enemy);
  // One bout: pair the closest ground stickmen and send them against each other, or send one
  // side's ground stickmen at the other side's tower; then the next bout.
  engine::Routine ManageCombat();
  // Ends the fight once the armies are 5 units apart.
  engine::Routine CombatDistanceCheck();
  void EndCombat();
  // The closest pair of the bout runs to the meeting point.
  engine::Routine PairBout(engine::Ref<EnemyStickmanArmy> enemy, std::vector<StickmenDistanceInfo> pairs);
  // The enemy's ground stickmen run one at a time at this army's tower.
  engine::Routine EnemyTowerAttack(engine::Ref<EnemyStickmanArmy> enemy, ObjectList enemyList);
  // This army's ground stickmen run one at a time at the enemy's tower.
  engine::Routine PlayerTowerAttack(engine::Ref<EnemyStickmanArmy> enemy);

  engine::RoutineId manageCombatRoutine_ = 0;
  engine::RoutineId distanceCheckRoutine_ = 0;
  // Counts the fights' starts and ends, so that a bout can tell that its fight is over.
  int fightNumber_ = 0;
  float combatEndDistance_ = 5;  // of the fight under way
  // The level has ended for this army (the win sequence started, or the loss): one ending only.
  bool winStarted_ = false;
  bool lost_ = false;
};

}  // namespace game
