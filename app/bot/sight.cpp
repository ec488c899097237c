#include "bot/sight.h"

#include <algorithm>
#include <cstring>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/stickman/stickman.h"
#include "game/ui/tutorial_manager.h"

namespace bot {

float ArmySight::Bonus(int towerCount) const {
  if (towerSlots <= 0) return bonusAtEmpty;
  const float f = std::clamp(static_cast<float>(towerCount) / static_cast<float>(towerSlots), 0.0f, 1.0f);
  return bonusAtEmpty + (bonusAtFull - bonusAtEmpty) * f;
}

float ArmySight::RingReach(int groundCount) const {
  if (groundCount <= 0 || slotsPerRing <= 0) return 0;
  // Each ring lies 0.2 closer to the last than the inner radius (the army's own layout).
  const int rings = (groundCount + slotsPerRing - 1) / slotsPerRing;
  return innerRadius * static_cast<float>(rings) - 0.2f * static_cast<float>(rings - 1);
}

namespace {

using engine::SceneObject;

void SeeArmy(const game::PlayerStickmanArmy& a, ArmySight& out) {
  out.present = true;
  out.position = a.Object().Position();
  out.tower = a.GetTowerListCount();
  out.ground = a.GetGroundListCount();
  out.freeGroundSlots = a.groundEmptySlotCnt;
  out.freeTowerSlots = a.towerEmptySlotCnt;
  out.runSpeed = a.longitudinalSpeed > 0 ? a.longitudinalSpeed : a.startSpeed;
  out.speed = a.bCanMove ? a.longitudinalSpeed + a.speedMulti : 0.0f;
  out.bonusAtEmpty = a.speedRemapNewMin;
  out.bonusAtFull = a.speedRemapNewMax;
  out.towerSlots = static_cast<int>(a.TowerPositions().size());
  out.stickmanHeight = a.GetStickmanHeight();
  out.transferSeconds = a.AddStickmanDuration();
  out.busy = a.bWaitingToFinish;
  out.restricted = a.bRestrictInput;
  out.moving = a.bCanMove;
  out.alive = a.bIsAlive;
  out.inCombat = a.bIsInCombat;
  out.endLevel = a.bIsPlayingEndLevel;
  if (const SceneObject* holder = a.crownParent.Get()) out.crowns = holder->ChildCount();
  out.slotsPerRing = a.groundPositionAmountInCircle;
  out.innerRadius = a.groundPosInnerRadius;
  for (const auto& entry : a.StickmanOnGround()) {
    if (!entry) continue;
    const Vec3 d = entry->Position() - out.position;
    out.left = std::max(out.left, -d.x);
    out.right = std::max(out.right, d.x);
    out.front = std::max(out.front, d.z);
    out.back = std::max(out.back, -d.z);
  }
}

void SeeControl(const game::PlayerController& c, ControlSight& out) {
  out.present = true;
  out.started = c.GameStarted();
  out.anchor = c.MouseDownPosition();
  out.up = c.AcceptanceDistanceUp();
  out.down = c.AcceptanceDistanceDown();
  out.sideways = c.AcceptanceDistanceHorizontal();
  out.sensitivity = c.HorizontalSensitivity();
  out.clamp = c.PositionClampMax();
}

// A button that a press by name would reach: on an active object, enabled and interactable.
bool Pressable(const SceneObject& o) {
  if (!o.ActiveInHierarchy()) return false;
  const auto* b = o.GetComponent<engine::Button>();
  return b && b->Enabled() && b->interactable;
}

}  // namespace

Sight Look(engine::Engine& engine, float dt) {
  Sight s;
  s.dt = dt;
  s.axisScale = engine.pointer.axisScale;
  engine::Scene* scene = engine.ActiveScene();
  if (!scene || scene->Objects().empty()) return s;
  s.scene = scene->Name();
  // Object ids only grow within an engine, so a scene's first object names the load.
  s.sceneSerial = scene->Objects().front()->Id();

  const engine::LayerTable& layers = engine.content.layers;
  const int obstacleLayer = layers.IndexOf("Obstacle");
  const int stepLayer = layers.IndexOf("StepObstacle");
  const int endStepLayer = layers.IndexOf("EndLevelStepObstacle");

  if (const auto* army = scene->FindFirst<game::PlayerStickmanArmy>()) SeeArmy(*army, s.army);
  if (const auto* control = scene->FindFirst<game::PlayerController>()) SeeControl(*control, s.control);
  if (const auto* tutorial = scene->FindFirst<game::TutorialManager>()) {
    const int stages = std::min(static_cast<int>(tutorial->keyPoints.size()), game::TutorialManager::kStageCount);
    if (tutorial->tutorialStagesCount < stages) s.tutorialStage = tutorial->tutorialStagesCount;
  }

  for (const auto& owned : scene->Objects()) {
    const SceneObject& o = *owned;
    if (!o.ActiveInHierarchy() || o.IsDestroying()) continue;
    const int layer = o.Layer();
    if (layer == obstacleLayer || layer == stepLayer || layer == endStepLayer) {
      const Solid::Kind kind = layer == obstacleLayer ? Solid::Kind::Obstacle
                               : layer == stepLayer   ? Solid::Kind::Step
                                                      : Solid::Kind::EndStep;
      long index = 0;
      for (const auto* box : o.GetComponents<engine::BoxCollider>()) {
        ++index;
        if (!box->Enabled()) continue;
        Solid solid;
        solid.key = static_cast<long>(o.Id()) * 8 + index;
        solid.kind = kind;
        solid.obb = Obb::FromLocal(o.LocalToWorld(), box->center, box->size);
        s.solids.push_back(solid);
      }
    }
    if (o.CompareTag("Stickman")) {
      const auto* loose = o.GetComponent<game::Stickman>();
      if (loose && !loose->bIsDead) s.recruits.push_back(o.Position());
    }
    if (o.CompareTag("EnemyStickmanArmy")) {
      if (const auto* enemy = o.GetComponent<game::EnemyStickmanArmy>()) {
        EnemySight e;
        e.position = o.Position();
        e.tower = enemy->GetTowerListCount();
        e.ground = enemy->GetGroundListCount();
        e.radius = enemy->GetSphereColliderRadius();
        e.alive = enemy->bIsAlive;
        s.enemies.push_back(e);
      }
    }
    const std::string& name = o.Name();
    if (name == kStartButton)
      s.startButton = s.startButton || Pressable(o);
    else if (name == kNextButton)
      s.nextButton = s.nextButton || Pressable(o);
    else if (name == kTryAgainButton)
      s.tryAgainButton = s.tryAgainButton || Pressable(o);
    else if (name == kTutorialButton)
      s.tutorialButton = s.tutorialButton || Pressable(o);
    else if (name == "LevelEnd") {
      s.hasLevelEnd = true;
      s.levelEndZ = o.Position().z;
    }
  }
  return s;
}

}  // namespace bot
