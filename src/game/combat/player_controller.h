#pragma once
// PlayerController: turns the player's single-finger drags into army commands. Between the
// game-start event and the end of the level it reads the pointer every frame, after all other
// per-frame work: a drag down or up beyond a threshold moves a stickman between tower and ground,
// and a sideways drag steers the army within its bounds, turns its stickmen and bends its tower.
// Positions are viewport coordinates (0..1 across and up the screen).
#include "engine/engine.h"
#include "engine/routine/routine.h"

namespace game {

class PlayerStickmanArmy;

class PlayerController final : public engine::Component {
  STICKSTACK_COMPONENT(PlayerController)
 public:
  // --- properties (the tuning panel's) --------------------------------------------------------
  PlayerStickmanArmy* StickmanArmy() const { return stickmanArmy.Get(); }
  void SetStickmanArmy(PlayerStickmanArmy* army) { stickmanArmy = army; }
  float HorizontalSensitivity() const { return horizontalSensitivity; }
  void SetHorizontalSensitivity(float v) { horizontalSensitivity = v; }
  float AcceptanceDistanceUp() const { return acceptanceDistanceUp; }
  void SetAcceptanceDistanceUp(float v) { acceptanceDistanceUp = v; }
  float AcceptanceDistanceDown() const { return acceptanceDistanceDown; }
  void SetAcceptanceDistanceDown(float v) { acceptanceDistanceDown = v; }
  float VerticalInputStep() const { return verticalInputStep; }
  void SetVerticalInputStep(float v) { verticalInputStep = v; }
  float AcceptanceDistanceHorizontal() const { return acceptanceDistanceHorizontal; }
  void SetAcceptanceDistanceHorizontal(float v) { acceptanceDistanceHorizontal = v; }
  float MouseSpeedConstant() const { return mouseSpeedConstant; }
  void SetMouseSpeedConstant(float v) { mouseSpeedConstant = v; }

  // Read-only views for the dump's readers and the tests.
  float PositionClampMin() const { return positionClampMin; }
  float PositionClampMax() const { return positionClampMax; }
  engine::Vec2 MouseDownPosition() const { return mouseDownPosition; }
  bool GameStarted() const { return bGameStarted; }
  bool CanWobble() const { return bCanWobble; }
  float PrevMouseX() const { return prevMouseX; }

  // --- hooks ----------------------------------------------------------------------------------
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<PlayerController>& b);

 private:
  void OnStart();
  void OnEnd();
  void InputController();
  void BendOrWobble(bool bCanBend, float mouseX);
  bool XBoundCheck(const engine::Vec3& pos) const;
  engine::Routine ResetLimits();
  void RestartResetTimer();

  engine::Ref<PlayerStickmanArmy> stickmanArmy;
  float positionClampMax = 2;
  float horizontalSensitivity = 10;
  float positionClampMin = 0;
  engine::Vec2 mouseDownPosition{0, 0};
  float acceptanceDistanceUp = 0.05f;
  float acceptanceDistanceDown = 0.01f;
  float verticalInputStep = 0.01f;
  float acceptanceDistanceHorizontal = 0.05f;
  float mouseSpeedConstant = 2;
  float limitResetDelay = 0.5f;
  float armyYRotationAngle = 15;
  float rotationYSpeed = 3;
  float initialAcceptanceVerticalDownDistance = 0;
  float initialAcceptanceVerticalUpDistance = 0;
  float prevMouseX = 0;
  bool bGameStarted = false;
  bool bCanWobble = false;

  engine::RoutineId resetTimer_ = 0;
};

}  // namespace game
