// Obstacle: the four motions and the freeze.
//
//   declaration      fields, the movement record's codec, subscriptions
//   start            OnStart and the four set-ups, which find each kind's moving part
//   cycles           RotateDoor, RotateThing, MoveCylinder, BlendControl
//
// Every cycle is a chain of legs in the obstacle's own routine runner: a leg takes its start value
// when it begins, sets the value from the elapsed time each frame before the time grows, waits for
// the end of the frame, and, its time up, waits the pause and starts the next leg the other way.
// Stopping the obstacle's routines therefore freezes the part wherever it stands.
#include "game/level/obstacle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/skinned_mesh_renderer.h"
#include "game/flow/event_manager.h"
#include "game/level/obstacle_collision.h"

namespace engine {

template <>
struct Codec<game::CylinderMovementInfo> {
  static std::string Load(const json& j, game::CylinderMovementInfo& v, LoadContext&) {
    if (!j.is_object()) return "expected {\"movementDistance\": d, \"movementDuration\": s, \"waitDuration\": s}";
    for (auto& [key, value] : j.items()) {
      float* target = key == "movementDistance"   ? &v.movementDistance
                      : key == "movementDuration" ? &v.movementDuration
                      : key == "waitDuration"     ? &v.waitDuration
                                                  : nullptr;
      if (!target)
        return "unknown key \"" + key +
               "\" of a movement entry (expected movementDistance, movementDuration, "
               "waitDuration)";
      if (!value.is_number() || !std::isfinite(value.get<float>())) return key + ": expected a number";
      *target = value.get<float>();
    }
    return {};
  }
  static json Dump(const game::CylinderMovementInfo& v) {
    return json{{"movementDistance", v.movementDistance},
                {"movementDuration", v.movementDuration},
                {"waitDuration", v.waitDuration}};
  }
};

}  // namespace engine

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// --- declaration --------------------------------------------------------------------------------

void Obstacle::Reflect(engine::TypeBuilder<Obstacle>& b) {
  b.REFLECT_FIELD(obstacleType)
      .REFLECT_FIELD(movementInfoList)
      .REFLECT_FIELD(doorRotationDuration)
      .REFLECT_FIELD(doorRotationWait)
      .REFLECT_FIELD(doorRotationAngleInDegrees)
      .REFLECT_FIELD(doorStartRotationInDegrees)
      .REFLECT_FIELD(doorMovingPartScale)
      .REFLECT_FIELD(thingRotationDuration)
      .REFLECT_FIELD(thingRotationWait)
      .REFLECT_FIELD(thingTotalRotationAngleInDegrees)
      .REFLECT_FIELD(thingStartRotationAngleInDegrees)
      .REFLECT_FIELD(thingMovingPartScale)
      .REFLECT_FIELD(blendDuration)
      .REFLECT_FIELD(blendWaitDuration)
      .REFLECT_FIELD(cylinderMovementDuration)
      .REFLECT_FIELD(cylinderMovementDelay)
      .REFLECT_FIELD(cylinderYMovementDistance)
      .REFLECT_FIELD(movementInformationList)
      .REFLECT_METHOD(ObstacleOnHit);
}

void Obstacle::OnEnable() {
  EventManager::OnSceneStart.Subscribe(this, &Obstacle::OnStart);
  EventManager::OnLose.Subscribe(this, &Obstacle::ObstacleOnHit);
  EventManager::OnWin.Subscribe(this, &Obstacle::ObstacleOnHit);
}

void Obstacle::OnDisable() {
  EventManager::OnSceneStart.Unsubscribe(this, &Obstacle::OnStart);
  EventManager::OnLose.Unsubscribe(this, &Obstacle::ObstacleOnHit);
  EventManager::OnWin.Unsubscribe(this, &Obstacle::ObstacleOnHit);
}

void Obstacle::ObstacleOnHit() { StopAllRoutines(); }

// --- start --------------------------------------------------------------------------------------

void Obstacle::OnStart() {
  switch (obstacleType) {
    case EObstacleType::Door:
      ManageDoorMovement();
      return;
    case EObstacleType::Rotating_Thing:
      ManageRotatingThingMovement();
      return;
    case EObstacleType::Cylinder_Moving:
      ManageCylinderMovement();
      return;
    case EObstacleType::Blend_Cube:
      ManageBlendCubeMovement();
      return;
    case EObstacleType::Gate:
    case EObstacleType::Cylinder:
    case EObstacleType::Step:
    case EObstacleType::NONE:
      return;
  }
}

bool Obstacle::Claim(SceneObject& part) {
  auto* collision = part.GetComponent<ObstacleCollision>();
  if (!collision) {
    engine::GetLog().Warning("Obstacle \"" + Object().Name() + "\": its moving part \"" + part.Name() +
                             "\" has no ObstacleCollision, so the obstacle does not move");
    return false;
  }
  collision->obstacleScript = this;
  return true;
}

SceneObject* Obstacle::ChildOfLastActiveChild(int index) const {
  const auto& children = Object().Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->ActiveSelf()) return (*it)->Child(index);
  return nullptr;
}

void Obstacle::ManageDoorMovement() {
  SceneObject* part = ChildOfLastActiveChild(2);
  if (!part || !Claim(*part)) return;
  movingPart_ = part;
  part->SetLocalScale({doorMovingPartScale, 1, 1});
  part->SetRotation(engine::AngleAxis(doorStartRotationInDegrees, engine::kUp));
  StartRoutine(RotateDoor(true));
}

void Obstacle::ManageRotatingThingMovement() {
  SceneObject* part = ChildOfLastActiveChild(1);
  if (!part || !Claim(*part)) return;
  movingPart_ = part;
  part->SetLocalScale({1, thingMovingPartScale, 1});
  // The tilt is written as Euler angles along the obstacle's forward axis: for an obstacle facing
  // down the track that is a tilt about the track direction.
  part->SetEulerAngles(-thingStartRotationAngleInDegrees * Object().Forward());
  StartRoutine(RotateThing(false));
}

void Obstacle::ManageCylinderMovement() {
  if (Object().ChildCount() == 0) return;
  SceneObject* holder = Object().Child(Object().ChildCount() - 1);
  SceneObject* part = nullptr;
  // Every active cylinder of the group stops the motion when touched; the last one moves.
  for (SceneObject* child : holder->Children()) {
    if (!child->ActiveSelf()) continue;
    if (!Claim(*child)) return;
    part = child;
  }
  if (!part) return;
  movingPart_ = part;
  StartRoutine(MoveCylinder(true));
}

void Obstacle::ManageBlendCubeMovement() {
  const Vec3 s = Object().LocalScale();
  blendStartScale_ = 0.94f * s;
  blendSwollenScale_ = {2.23f * s.x, 0.55f * s.x, s.x};
  if (Object().ChildCount() == 0) return;
  SceneObject* collider = Object().Child(Object().ChildCount() - 1);
  if (!Claim(*collider)) return;
  const auto& children = Object().Children();
  const auto meshObject = std::find_if(children.begin(), children.end(), [](auto* c) { return c->ActiveSelf(); });
  if (meshObject == children.end()) return;
  auto* mesh = (*meshObject)->GetComponent<engine::SkinnedMeshRenderer>();
  if (!mesh) {
    engine::GetLog().Warning("Obstacle \"" + Object().Name() + "\": its first active child \"" + (*meshObject)->Name() +
                             "\" has no SkinnedMeshRenderer to swell, so the cube does not move");
    return;
  }
  movingPart_ = collider;
  blendMesh_ = mesh;
  StartRoutine(BlendControl(true));
}

// --- cycles -------------------------------------------------------------------------------------

engine::Routine Obstacle::RotateDoor(bool val) {
  engine::Ref<SceneObject> part = movingPart_;
  if (!part) co_return;
  const float a = val ? doorStartRotationInDegrees + doorRotationAngleInDegrees : doorStartRotationInDegrees;
  const Quat start = part->Rotation();
  const Quat end = engine::AngleAxis(a, engine::kUp);
  float t = 0;
  while (t < doorRotationDuration) {
    // Read and written in world space, so that a door under a turned parent swings as it does
    // under a straight one.
    part->SetRotation(engine::Nlerp(start, end, t / doorRotationDuration));
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
    if (!part) co_return;
  }
  co_await engine::WaitSeconds{doorRotationWait};
  StartRoutine(RotateDoor(!val));
}

engine::Routine Obstacle::RotateThing(bool val) {
  engine::Ref<SceneObject> part = movingPart_;
  if (!part) co_return;
  const float b = val ? thingTotalRotationAngleInDegrees : 0.0f;
  const Quat start = part->Rotation();
  const Quat end = engine::EulerDegrees((b - thingStartRotationAngleInDegrees) * Object().Forward());
  float t = 0;
  // Inclusive: the last frame of a leg lands on its end. A leg without duration goes there at once.
  while (t <= thingRotationDuration) {
    const float f = thingRotationDuration > 0 ? t / thingRotationDuration : 1.0f;
    part->SetRotation(engine::Nlerp(start, end, f));
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
    if (!part) co_return;
  }
  co_await engine::WaitSeconds{thingRotationWait};
  StartRoutine(RotateThing(!val));
}

engine::Routine Obstacle::MoveCylinder(bool val) {
  engine::Ref<SceneObject> part = movingPart_;
  if (!part) co_return;
  // Each leg runs from wherever the last one stopped.
  const float startY = part->Position().y;
  const float endY = val ? startY + cylinderYMovementDistance : startY - cylinderYMovementDistance;
  float t = 0;
  while (t < cylinderMovementDuration) {
    Vec3 p = part->Position();
    p.y = engine::Lerp(startY, endY, t / cylinderMovementDuration);
    part->SetPosition(p);
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
    if (!part) co_return;
  }
  co_await engine::WaitSeconds{cylinderMovementDelay};
  StartRoutine(MoveCylinder(!val));
}

engine::Routine Obstacle::BlendControl(bool val) {
  engine::Ref<SceneObject> collider = movingPart_;
  engine::Ref<engine::SkinnedMeshRenderer> mesh = blendMesh_;
  if (!collider || !mesh) co_return;
  const float endWeight = val ? 100.0f : 0.0f;
  const float startWeight = mesh->GetBlendShapeWeight(0);
  const Vec3 startScale = collider->LocalScale();
  const Vec3 endScale = val ? blendSwollenScale_ : blendStartScale_;
  float t = 0;
  while (t < blendDuration) {
    const float f = engine::Clamp01(t / blendDuration);
    mesh->SetBlendShapeWeight(0, engine::Lerp(startWeight, endWeight, f));
    collider->SetLocalScale(startScale + (endScale - startScale) * f);
    t += engine::DeltaTime();
    co_await engine::EndOfFrame{};
    if (!collider || !mesh) co_return;
  }
  co_await engine::WaitSeconds{blendWaitDuration};
  StartRoutine(BlendControl(!val));
}

}  // namespace game
