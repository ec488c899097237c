/*
 * Turns the pointer's distance from a moving anchor into stickman moves, steering and tower
 * bending on the army. Each vertical step re-anchors the drag and drops that direction's threshold
 * to verticalInputStep; a new press or a single restartable timer brings the full threshold back.
 * OnStart has to run before any input is read, because it derives the lower bound and saves the
 * thresholds that both restores use. Steering and straightening pull on the same container
 * rotation within one frame, so their order and relative strength decide how far the stickmen
 * turn.
 */
#include "game/combat/player_controller.h"

#include "game/army/drag.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"

namespace game {

namespace {
// The step threshold right after a vertical move, whatever the scene says: a continued drag keeps
// moving stickmen one per frame.
constexpr float kVerticalInputStep = 0.001f;
}  // namespace

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& b) {
  b.REFLECT_FIELD(stickmanArmy)
      .REFLECT_FIELD(positionClampMax)
      .REFLECT_FIELD(horizontalSensitivity)
      .REFLECT_STATE(positionClampMin)
      .REFLECT_STATE(mouseDownPosition)
      .REFLECT_FIELD(acceptanceDistanceUp)
      .REFLECT_FIELD(acceptanceDistanceDown)
      .REFLECT_FIELD(verticalInputStep)
      .REFLECT_FIELD(acceptanceDistanceHorizontal)
      .REFLECT_FIELD(mouseSpeedConstant)
      .REFLECT_FIELD(limitResetDelay)
      .REFLECT_FIELD(armyYRotationAngle)
      .REFLECT_FIELD(rotationYSpeed)
      .REFLECT_STATE(initialAcceptanceVerticalDownDistance)
      .REFLECT_STATE(initialAcceptanceVerticalUpDistance)
      .REFLECT_STATE(prevMouseX)
      .REFLECT_STATE(bGameStarted)
      .REFLECT_STATE(bCanWobble);
}

void PlayerController::Awake() {
  stickmanArmy = GetScene().FindFirst<PlayerStickmanArmy>();
  if (!stickmanArmy) engine::GetLog().Warning("PlayerController: the scene has no PlayerStickmanArmy to steer");
  verticalInputStep = kVerticalInputStep;
}

// Subscriptions last only while the component is enabled, so each one here needs its match in
// OnDisable. Losing and winning share one handler, since both simply end the reading of input.
void PlayerController::OnEnable() {
  EventManager::StartGame.Subscribe(this, &PlayerController::OnStart);
  EventManager::OnLose.Subscribe(this, &PlayerController::OnEnd);
  EventManager::OnWin.Subscribe(this, &PlayerController::OnEnd);
}

void PlayerController::OnDisable() {
  EventManager::StartGame.Unsubscribe(this, &PlayerController::OnStart);
  EventManager::OnLose.Unsubscribe(this, &PlayerController::OnEnd);
  EventManager::OnWin.Unsubscribe(this, &PlayerController::OnEnd);
}

void PlayerController::OnStart() {
  // The bounds are symmetric about x = 0: a maximum of 2 gives a minimum of -2. Until this runs
  // the minimum is still 0.
  positionClampMin = -positionClampMax;
  // The thresholds in force now are what every drag starts from.
  initialAcceptanceVerticalDownDistance = acceptanceDistanceDown;
  // A threshold changed after this point lasts only until the next press or timer reset, which put
  // these saved values back.
  initialAcceptanceVerticalUpDistance = acceptanceDistanceUp;
  bGameStarted = true;
  if (stickmanArmy) stickmanArmy->StartMoving();
}

void PlayerController::OnEnd() { bGameStarted = false; }

void PlayerController::LateUpdate() {
  // A restricted army skips the whole of InputController, so the straightening of the stickmen
  // pauses along with the drags.
  if (bGameStarted && stickmanArmy && !stickmanArmy->bRestrictInput) InputController();
}

// Dereferences stickmanArmy without a test and relies on LateUpdate having checked it.
void PlayerController::InputController() {
  PlayerStickmanArmy& army = *stickmanArmy;
  engine::SceneObject& armyObject = army.Object();
  const engine::Pointer& pointer = engine::Get().pointer;
  const float dt = engine::DeltaTime();
  engine::SceneObject* container = army.stickmenParent.Get();
  // Taken before steering changes the position, so the bounds test further down judges where the
  // army stood when the frame began.
  const float x0 = armyObject.Position().x;

  if (pointer.ButtonDown()) {
    mouseDownPosition = pointer.ViewportPosition();
    acceptanceDistanceUp = initialAcceptanceVerticalUpDistance;
    acceptanceDistanceDown = initialAcceptanceVerticalDownDistance;
  }

  if (pointer.Button()) {
    const engine::Vec2 p = pointer.ViewportPosition();
    const float h = pointer.AxisX();
    // This is the full two-axis distance from the anchor, so vertical travel also counts towards
    // the horizontal threshold.
    const float d = glm::length(p - mouseDownPosition);
    // Viewport y grows upwards, so a downward drag is positive: an anchor at 0.50 and a pointer at
    // 0.48 give 0.02.
    const float dy = mouseDownPosition.y - p.y;

    switch (drag::ChooseVerticalStep(dy, acceptanceDistanceDown, acceptanceDistanceUp)) {
      case drag::VerticalStep::Down:
        StartRoutine(army.AddStickmanFromTowerToGroundRoutine());
        // Moving the anchor here makes the next step count from this point. With verticalInputStep
        // at 0.001, a drag that goes on down soon sends another stickman, while a reversal still
        // has to cover the current upward threshold.
        mouseDownPosition = p;
        acceptanceDistanceDown = verticalInputStep;
        RestartResetTimer();
        break;
      case drag::VerticalStep::Up:
        StartRoutine(army.AddStickmanFromGroundToTowerReverseRoutine());
        mouseDownPosition = p;
        acceptanceDistanceUp = verticalInputStep;
        RestartResetTimer();
        break;
      case drag::VerticalStep::None:
        break;
    }

    // Measured against the anchor from before this frame's vertical step.
    if (h != 0 && d > acceptanceDistanceHorizontal) {
      const engine::Vec3 a = armyObject.Position();
      armyObject.SetPosition(
          {drag::SteeredX(a.x, h, horizontalSensitivity, dt, positionClampMin, positionClampMax), a.y, a.z});
      if (container) {
        const engine::Quat turned = engine::AngleAxis(armyYRotationAngle * engine::Sign(h), engine::kUp);
        // At 1/60 s and a rotation speed of 3 the weight is 0.1 here against 0.04 for the
        // straightening below. For a turn of 15 the two balance at about 10.6, so steady steering
        // does not reach the full angle.
        container->SetLocalRotation(engine::Nlerp(container->LocalRotation(), turned, dt * rotationYSpeed * 2));
      }
      if (XBoundCheck({x0, 0, 0}) && army.bAllowWobble) {
        BendOrWobble(true, h);
        bCanWobble = true;
      }
    }
    prevMouseX = d;
  } else if (pointer.ButtonUp()) {
    BendOrWobble(false, 0);
  }

  // Straighten out: while steering, this runs after the turn, so the container settles at a partial
  // turn while the finger moves and comes back when it stops.
  if (container)
    container->SetRotation(engine::Nlerp(container->Rotation(), engine::IdentityQuat(), dt * rotationYSpeed * 0.8f));
}

void PlayerController::BendOrWobble(bool bCanBend, float mouseX) {
  PlayerStickmanArmy& army = *stickmanArmy;
  if (bCanBend) {
    // The sign picks the side and the magnitude the strength: a mouseX of -0.3 with a constant of
    // 2 bends about the reversed forward axis by 0.6.
    army.BendTower(engine::kForward * engine::Sign(mouseX), std::abs(mouseX) * mouseSpeedConstant);
    return;
  }
  army.angle = 1;
  army.SetAngleDamper(1);
  army.SetAngleDamperLerp(0);
}

bool PlayerController::XBoundCheck(const engine::Vec3& pos) const {
  return drag::InsideBounds(pos.x, positionClampMin, positionClampMax);
}

void PlayerController::RestartResetTimer() {
  // One timer: a step cancels the reset still pending and starts the wait anew.
  StopRoutine(resetTimer_);
  resetTimer_ = StartRoutine(ResetLimits());
}

// A drag that pauses for limitResetDelay after its last step needs the full threshold again. The
// anchor is left alone, so the distance still counts from that last step.
engine::Routine PlayerController::ResetLimits() {
  co_await engine::WaitSeconds{limitResetDelay};
  acceptanceDistanceUp = initialAcceptanceVerticalUpDistance;
  acceptanceDistanceDown = initialAcceptanceVerticalDownDistance;
}

}  // namespace game
