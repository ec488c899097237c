#pragma once
// BaseState: what every behaviour state of an enemy army shares. A state drives one army at a
// time, in two rhythms: its Update in every physics step (the army calls it, never the scene), and
// its safe-check routine, which the army runs every horizontalRayInterval seconds from the moment
// it enters the state. The routine looks ahead with short rays along +z: an obstacle ahead makes
// it cast a fan of rays across the track to find free lanes; anything else ahead, or an obstacle
// about to hit the top of the tower, makes the state stack or spread the army.
//
// Each state is a component on an object of its army (the army's fields name it), so that a scene
// sets its tuning values and the dump shows them; the neutral state is the army's own.
#include <cstdint>
#include <set>

#include "engine/engine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_query.h"
#include "engine/routine/routine.h"

namespace game {

class EnemyStickmanArmy;
class PlayerStickmanArmy;

class BaseState : public engine::Component {
  STICKSTACK_COMPONENT(BaseState)
 public:
  engine::Ref<EnemyStickmanArmy> enemyStickmanArmy;
  engine::Ref<PlayerStickmanArmy> playerStickmanArmy;
  bool bCanMove = false;
  float horizontalMovementSpeed = 1;
  engine::LayerMask layerMask;
  // Sideways directions (-1, +1) towards the free lanes the last ray fan found.
  std::set<float> horizontalMovementAxises;
  bool bIsActiveState = false;
  bool bFormedTower = false;
  float hClamp = 0;
  engine::RaycastHit hitInfo;  // the last ray's; read only right after the cast

  virtual void Enter(EnemyStickmanArmy* enemy, PlayerStickmanArmy* player);
  // One physics step of the state; the army calls it while the state is current.
  void Update() override;
  virtual void MovementHorizontal() {}
  virtual void MovementVertical() {}
  // Stack the army's ground stickmen onto the tower, or spread the tower onto the ground, one
  // stickman at a time; the army refuses either while another transfer runs.
  virtual void AddToTower();
  virtual void AddToGround();
  virtual void Exit();
  // The safe-check routine, for the army to run. The base one ends at once.
  virtual engine::Routine HorizontalSafeCheck(float interval, int32_t rayAmount, float distanceBetweenRays);
  // Something lies straight ahead of the army, at half a stickman's height.
  virtual bool CastRayForward();
  // The ray fan across the track: fills horizontalMovementAxises with the ways to the free lanes.
  virtual void CastRaysHorizontal(int32_t rayAmount, float distanceBetweenRays);

  static void Reflect(engine::TypeBuilder<BaseState>& b);

 protected:
  bool CastRay(const engine::Vec3& rayOrigin);

  // What the ray from the top of the tower found. Not cast while the tower is lower than two.
  enum class TowerTop { NotCast, Obstacle, OtherHit, Clear };
  TowerTop CastTowerTopRay();
  // The last ray hit something on the "Obstacle" layer.
  bool HitIsObstacle() const;
  // Once the player has left the army behind, the army hides its stickmen and falls back to the
  // neutral state, which exits this one. True when that happened.
  bool ResetIfPlayerHasPassed();
  // Moves the army sideways by `direction` at the state's speed for this step, within +-bound.
  void SidewaysStep(float direction, float bound);
  // The first free lane's way (-1 whenever one lies to the left), or 0 without any.
  float FreeLaneDirection() const;
  // The start of every pass of a dodging state's safe-check but the first: an obstacle seen in the
  // last pass holds its sideways moves for the next two.
  static void BeginDodgingPass(std::set<float>& axises, int32_t& safetyCheckCounter, bool& bIsObstacleAhead);
  // Both armies are there (the state is entered).
  bool HasArmies() const;
};

}  // namespace game
