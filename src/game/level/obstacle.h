#pragma once
// Obstacle: a thing on the track that knocks stickmen out. Its kind decides how its moving part
// moves once the scene has started: a door swings about the vertical axis, a rotating thing tilts
// to and fro about the track direction, a moving cylinder rises and sinks, a blend cube swells
// and shrinks. Gates, fixed cylinders and steps stand still. The knock-out itself is the
// stickmen's business; the obstacle only stops moving, for good, when a player stickman touches
// its moving part (ObstacleCollision) or when the level is won or lost.
//
// The shape each kind expects below its root (children count when their own active flag is on):
//   Door             the moving part is child 2 of the root's last active child
//   Rotating_Thing   the moving part is child 1 of the root's last active child
//   Cylinder_Moving  the root's last child holds the parts; its last active child moves
//   Blend_Cube       the root's first active child carries the skinned mesh (blend shape 0 swells
//                    it); the root's last child is the collider whose scale follows the mesh
// The moving parts (for the blend cube, the collider object) carry an ObstacleCollision.
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/routine/routine.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

class ObstacleCollision;

enum class EObstacleType : int32_t {
  Door = 0,
  Gate = 1,
  Rotating_Thing = 2,
  Cylinder = 3,
  Cylinder_Moving = 4,
  Blend_Cube = 5,
  Step = 6,
  NONE = 7
};
STICKSTACK_ENUM(EObstacleType, Door, Gate, Rotating_Thing, Cylinder, Cylinder_Moving, Blend_Cube, Step, NONE)

// One entry of the obstacle's movement lists, which level scenes may fill; nothing reads them.
struct CylinderMovementInfo {
  float movementDistance = 0;
  float movementDuration = 0;
  float waitDuration = 0;
};

class Obstacle : public engine::Component {
  STICKSTACK_COMPONENT(Obstacle)
 public:
  // --- fields, in declaration order (the level scene sets the values of each obstacle) --------
  EObstacleType obstacleType = EObstacleType::Door;
  std::vector<CylinderMovementInfo> movementInfoList;
  float doorRotationDuration = 1;
  float doorRotationWait = 1;
  float doorRotationAngleInDegrees = 90;
  float doorStartRotationInDegrees = 90;
  float doorMovingPartScale = 1.8f;
  float thingRotationDuration = 1;
  float thingRotationWait = 1;
  float thingTotalRotationAngleInDegrees = 90;
  float thingStartRotationAngleInDegrees = 90;
  float thingMovingPartScale = 1;
  float blendDuration = 0.5f;
  float blendWaitDuration = 1;
  float cylinderMovementDuration = 1;
  float cylinderMovementDelay = 1;
  float cylinderYMovementDistance = 1;
  std::optional<std::vector<CylinderMovementInfo>> movementInformationList;

  EObstacleType GetObstacleType() const { return obstacleType; }

  void OnEnable() override;
  void OnDisable() override;

  // Freezes the motion where it is; it never resumes (the win and lose events, and a contact).
  void ObstacleOnHit();

  // The part that moves, once the motion has started (nullptr before, or for a kind at rest).
  engine::SceneObject* MovingPart() const { return movingPart_.Get(); }

  static void Reflect(engine::TypeBuilder<Obstacle>& b);

 private:
  // The scene-start handler: starts the motion of the obstacle's kind.
  void OnStart();
  void ManageDoorMovement();
  void ManageRotatingThingMovement();
  void ManageCylinderMovement();
  void ManageBlendCubeMovement();
  // The cycles: each leg runs its course, waits its pause and starts the next leg the other way.
  engine::Routine RotateDoor(bool val);
  engine::Routine RotateThing(bool val);
  engine::Routine MoveCylinder(bool val);
  engine::Routine BlendControl(bool val);

  // Points the part's ObstacleCollision at this obstacle; false (with a warning naming both
  // objects) when the part has none, and then the obstacle does not move.
  bool Claim(engine::SceneObject& part);
  // Child `index` of the last child of the root whose own active flag is on, or nullptr.
  engine::SceneObject* ChildOfLastActiveChild(int index) const;

  engine::Ref<engine::SceneObject> movingPart_;
  engine::Ref<engine::SkinnedMeshRenderer> blendMesh_;
  engine::Vec3 blendStartScale_{1, 1, 1};    // the collider at rest: 0.94 of the root's scale
  engine::Vec3 blendSwollenScale_{1, 1, 1};  // the collider swollen
};

}  // namespace game
