#pragma once
// CameraManager: picks the level's camera view and moves the point that the play view follows.
//
// The views are virtual cameras of the camera rig (content/templates/camera_rig.json); the
// animator on the manager's own object says which one is live, and the main camera's brain
// blends to it. The manager only plays the animator's states: the start view is the animator's
// default state, the game-start event plays "PlayCamera", the lose event "DeathCamera". A win
// leaves the play view on screen.
//
// The follow point keeps the army's height and its place along the track but stays on the
// track's centre line, so that the play view does not swing with the player's steering.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace game {

enum class ECameraState : int32_t { Start = 0, Play = 1, Death = 2, NONE = 3 };
STICKSTACK_ENUM(ECameraState, Start, Play, Death, NONE)

// The follow point is placed after the army has run in the same phase (order 0) and before the
// camera brain steps the virtual cameras that follow it.
inline constexpr int kCameraManagerOrder = engine::kCameraBrainOrder - 100;

class CameraManager : public engine::Component {
  STICKSTACK_COMPONENT(CameraManager)
 public:
  engine::Ref<engine::SceneObject> followObject;
  engine::Ref<engine::SceneObject> playCameraTargetObj;
  engine::Ref<engine::VirtualCamera> currentVirtualCamera;
  engine::Ref<engine::VirtualCamera> startVirtualCamera;
  engine::Ref<engine::VirtualCamera> playVirtualCamera;
  engine::Ref<engine::VirtualCamera> deathVirtualCamera;
  engine::Ref<engine::Animator> cameraAnimator;

  // The camera state that the animator's current state stands for (NONE before scene start or
  // for a state the rig does not know).
  ECameraState CameraState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<CameraManager>& b);

 private:
  void OnStartScene();
  void OnStartGame();
  void OnDeath();
  void PlayState(const char* state);
};

}  // namespace game
