#pragma once
// PlayerStickmanArmy: the army the player steers. Every frame, after all per-frame work, it runs
// forward, reports its progress towards the object named "Finish" and wobbles its tower.
#include "game/army/stickman_army.h"
#include "game/stickman/player_army_link.h"

namespace game {

class EnemyStickmanArmy;

class PlayerStickmanArmy : public StickmanArmy, public PlayerArmyLink {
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
  float combatEndDistanceMulti = 1.5f;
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
  void MoveCrownOn() override { RelocateCrown(); }
  bool IsArmyAlive() const override { return bIsAlive; }
  bool AcceptsRevivedStickmen() const override { return !bIsInCombat && bAcceptEnemyStickman; }
  bool TakeRevivedStickman(int enemyId) override;
  engine::SceneObject& ArmyObject() override { return Object(); }

  // The running loop.
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<PlayerStickmanArmy>& b);

 protected:
  void OnStart() override;
  void OnWin() override;
  // The base army's stop, the lose event, then the crowns fall off the holder.
  void OnLose() override;
  // Reports the share of the track covered; the finish wins the level.
  void CalculateDistancePercent();

 private:
  void NotifyUI(float p);
  void ReleaseCrowns();
};

}  // namespace game
