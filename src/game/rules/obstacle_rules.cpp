// Obstacles: the parts each moving kind finds below its root when the level starts (see
// obstacle.h for the shapes). A kind that does not find its part stands still for the whole
// level; the rules say so before the level is played. A moving part carries the ObstacleCollision
// that stops the motion, a collider, and stands on "Obstacle", the layer the stickmen fall to.
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/level/obstacle.h"
#include "game/level/obstacle_collision.h"
#include "game/rules/level_check.h"

namespace game::rules {

namespace {

std::string KindName(const Obstacle& obstacle) {
  const auto name = engine::EnumInfoFor<EObstacleType>().NameOf(static_cast<int64_t>(obstacle.obstacleType));
  return name ? *name : "?";
}

std::string Children(const engine::SceneObject& o) {
  return std::to_string(o.ChildCount()) + (o.ChildCount() == 1 ? " child" : " children");
}

class ObstacleRules {
 public:
  ObstacleRules(LevelCheck& check, const Obstacle& obstacle)
      : check_(check), obstacle_(obstacle), root_(obstacle.Object()), kind_(KindName(obstacle)) {}

  void Check() {
    switch (obstacle_.obstacleType) {
      case EObstacleType::Door:
        ChildOfLastActiveChild(2);
        return;
      case EObstacleType::Rotating_Thing:
        ChildOfLastActiveChild(1);
        return;
      case EObstacleType::Cylinder_Moving:
        Cylinders();
        return;
      case EObstacleType::Blend_Cube:
        BlendCube();
        return;
      case EObstacleType::Gate:
      case EObstacleType::Cylinder:
      case EObstacleType::Step:
      case EObstacleType::NONE:
        return;  // these stand still: nothing below them is looked for
    }
  }

 private:
  // Said against the obstacle's kind, the field that chose what it looks for.
  void Missing(const std::string& what) {
    check_.report.Field(obstacle_, "obstacleType",
                        "a " + kind_ + " " + what + ", so " + Quoted(root_) + " would not move");
  }

  void ChildOfLastActiveChild(int index) {
    const engine::SceneObject* holder = LastActiveChild(root_);
    const std::string moves = "moves child " + std::to_string(index) + " of its root's last active child";
    if (!holder) return Missing(moves + ", and the root has no active child");
    const engine::SceneObject* part = holder->Child(index);
    if (!part) return Missing(moves + ", and that child, " + Quoted(*holder) + ", has " + Children(*holder));
    MovingPart(*part);
  }

  void Cylinders() {
    if (root_.ChildCount() == 0)
      return Missing("moves the active children of its root's last child, and the root has none");
    const engine::SceneObject* holder = root_.Child(root_.ChildCount() - 1);
    bool any = false;
    for (const engine::SceneObject* c : holder->Children())
      if (c->ActiveSelf()) {
        MovingPart(*c);
        any = true;
      }
    if (!any) Missing("moves the active children of its root's last child, and " + Quoted(*holder) + " has none");
  }

  void BlendCube() {
    if (root_.ChildCount() == 0)
      return Missing(
          "swells the mesh of its root's first active child and scales its last child, and the root has "
          "no child");
    MovingPart(*root_.Child(root_.ChildCount() - 1));
    const engine::SceneObject* meshObject = FirstActiveChild(root_);
    if (!meshObject)
      return Missing("swells the mesh of its root's first active child, and the root has no active child");
    auto* mesh = meshObject->GetComponent<engine::SkinnedMeshRenderer>();
    if (!mesh)
      return Missing("swells the mesh of its root's first active child, and " + Quoted(*meshObject) +
                     " has no SkinnedMeshRenderer");
    if (mesh->BlendShapeCount() == 0)
      check_.report.Field(*mesh, "blendShapes",
                          "a Blend_Cube swells its mesh by blend shape 0, and this mesh has no blend shape");
  }

  // The part the motion claims: it must carry the ObstacleCollision that freezes the obstacle, and
  // kill what it touches.
  void MovingPart(const engine::SceneObject& part) {
    const std::string of = "the moving part of the " + kind_ + " " + Quoted(root_);
    if (!part.GetComponent<ObstacleCollision>())
      check_.report.Object(part, "components", of + " carries no ObstacleCollision, so the obstacle would not move");
    if (!part.GetComponent<engine::Collider>())
      check_.report.Object(part, "components", of + " has no collider: nothing would touch it");
    const std::string layer = LayerName(check_.content, part);
    if (layer != "Obstacle")
      check_.report.Object(part, "layer",
                           of + " is on layer \"" + layer + "\": stickmen fall only to parts on \"Obstacle\"");
  }

  LevelCheck& check_;
  const Obstacle& obstacle_;
  const engine::SceneObject& root_;
  std::string kind_;
};

}  // namespace

void CheckObstacles(LevelCheck& check) {
  for (Obstacle* obstacle : AllOf<Obstacle>(check.level)) ObstacleRules(check, *obstacle).Check();
}

}  // namespace game::rules
