/*
 * Takes a snapshot of the active scene as plain values, so the code that decides never has to
 * touch engine objects. Look fills a fresh Sight: it first finds the army, the controller and the
 * tutorial, then walks the scene's objects once to collect solids, loose stickmen, enemy armies
 * and tappable buttons. SeeArmy and SeeControl copy component state, and TapPoint turns a button
 * into a viewport position. Whatever is not found keeps its default in Sight, so readers must
 * check the present flags and the optionals. Bonus and RingReach work later on the copied numbers
 * alone, for army shapes still being considered.
 */
#include "bot/sight.h"

#include <algorithm>
#include <cstring>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_node.h"
#include "game/combat/enemy_stickman_army.h"
#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/stickman/stickman.h"
#include "game/ui/tutorial_manager.h"

namespace bot {

// Interpolates linearly by how full the tower is. With 20 slots and bonuses of 2 empty and 6 full,
// 5 stickmen give 2 + 4 * 0.25 = 3. Counts beyond the slots are clamped to the full bonus.
float ArmySight::Bonus(int towerCount) const {
  // Without slots there is no fill ratio, and the division below would be by zero.
  if (towerSlots <= 0) return bonusAtEmpty;
  const float f = std::clamp(static_cast<float>(towerCount) / static_cast<float>(towerSlots), 0.0f, 1.0f);
  return bonusAtEmpty + (bonusAtFull - bonusAtEmpty) * f;
}

// Rounds up to whole rings, so a partly filled outer ring counts in full. With 5 slots per ring
// and an inner radius of 1, 12 stickmen need 3 rings and reach 3 - 0.4 = 2.6.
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
  // A standing army may have no longitudinal speed yet, so its start speed stands in and plans
  // made before the run still have a pace to work with.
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
  // The four extents are distances from the centre and grow from the zeros of a fresh sight, so a
  // side with nobody on it stays 0, never negative.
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

// Where a tap presses the button of `o`: the middle of its rectangle on the screen, when the
// button is the topmost one there (a panel over it would take the tap); nothing when it is off,
// switched off, covered or off the screen.
std::optional<engine::Vec2> TapPoint(const SceneObject& o, const engine::Vec2& screen) {
  if (!o.ActiveInHierarchy()) return std::nullopt;
  const auto* b = o.GetComponent<engine::Button>();
  const auto* node = o.GetComponent<engine::RectNode>();
  if (!b || !node || !b->Enabled() || !b->interactable) return std::nullopt;
  const engine::Canvas* canvas = node->GetCanvas();
  if (!canvas) return std::nullopt;
  const engine::Vec2 pixel = node->ScreenRect().Center();
  // Compares identity, not just presence: another button on top at this pixel would receive the
  // tap instead.
  if (canvas->ButtonAt(pixel) != b) return std::nullopt;
  // The right and bottom edges are already outside. This also turns away a zero-sized screen
  // before the division below. On a 1920 by 1080 screen, pixel (960, 270) becomes (0.5, 0.75).
  if (pixel.x < 0 || pixel.y < 0 || pixel.x >= screen.x || pixel.y >= screen.y) return std::nullopt;
  // Pixels run from the top-left, the viewport from the bottom-left.
  return engine::Vec2(pixel.x / screen.x, 1 - pixel.y / screen.y);
}

}  // namespace

Sight Look(engine::Engine& engine, float dt) {
  Sight s;
  s.dt = dt;
  s.axisScale = engine.pointer.axisScale;
  const engine::Vec2 screen = engine.pointer.screenSize;
  engine::Scene* scene = engine.ActiveScene();
  // An empty scene has no first object to take the serial from, so it leaves here with only the
  // frame time and pointer scale set.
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
    // Bounded by both the key points present and the fixed stage count; once the counter reaches
    // the smaller, the stage stays -1.
    const int stages = std::min(static_cast<int>(tutorial->keyPoints.size()), game::TutorialManager::kStageCount);
    if (tutorial->tutorialStagesCount < stages) s.tutorialStage = tutorial->tutorialStagesCount;
  }

  // The checks below are independent, so one object can add to several lists.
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
        // Counted before the enabled check, so switching one box off does not shift the keys of
        // the boxes after it.
        ++index;
        if (!box->Enabled()) continue;
        Solid solid;
        // Object 10's second box gets 10 * 8 + 2 = 82. Keys stay distinct across objects as long
        // as none has more than eight boxes.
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
        // Defeated armies are listed too, so readers must test this flag.
        e.alive = enemy->bIsAlive;
        s.enemies.push_back(e);
      }
    }
    const std::string& name = o.Name();
    const auto see = [&](std::optional<engine::Vec2>& button) {
      // The first tappable object of a name wins; a hidden or covered one leaves the slot empty
      // for a later namesake.
      if (!button) button = TapPoint(o, screen);
    };
    if (name == kStartButton)
      see(s.startButton);
    else if (name == kNextButton)
      see(s.nextButton);
    else if (name == kTryAgainButton)
      see(s.tryAgainButton);
    else if (name == kTutorialButton)
      see(s.tutorialButton);
  }
  return s;
}

}  // namespace bot
