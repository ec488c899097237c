/*
 * Links the game's events to the animator that selects the view, and keeps the play view's follow
 * point on the army. Awake finds the army, and scene start finds the animator and places the
 * point; after that the start and lose events only play a state by name. LateUpdate moves the
 * point in each frame, whichever view is live.
 */
#include "game/flow/camera_manager.h"

#include "game/flow/event_manager.h"

namespace game {

namespace {
// These names must match the states of the animator's controller; CameraState compares against
// them as well.
constexpr const char* kPlayState = "PlayCamera";
constexpr const char* kDeathState = "DeathCamera";
}  // namespace

void CameraManager::Reflect(engine::TypeBuilder<CameraManager>& b) {
  b.REFLECT_STATE(followObject)
      .REFLECT_FIELD(playCameraTargetObj)
      .REFLECT_FIELD(currentVirtualCamera)
      .REFLECT_FIELD(startVirtualCamera)
      .REFLECT_FIELD(playVirtualCamera)
      .REFLECT_FIELD(deathVirtualCamera)
      .REFLECT_STATE(cameraAnimator)
      .ExecutionOrder(kCameraManagerOrder);
}

void CameraManager::Awake() {
  // Every object of the scene exists by now, whatever its place in the file. The army is found by
  // its type's name: the flow stands below the armies and does not include them.
  if (engine::Component* army = GetScene().FindFirstOfType("PlayerStickmanArmy"))
    followObject = &army->Object();
  else
    engine::GetLog().Warning("CameraManager on \"" + Object().Name() +
                             "\": the scene has no PlayerStickmanArmy; the play view's follow point stays put");
}

void CameraManager::OnEnable() {
  EventManager::OnSceneStart.Subscribe(this, &CameraManager::OnStartScene);
  EventManager::StartGame.Subscribe(this, &CameraManager::OnStartGame);
  EventManager::OnLose.Subscribe(this, &CameraManager::OnDeath);
}

// Mirrors OnEnable pair by pair. The event lists outlive the scene, and an entry left behind would
// be added a second time on the next enable.
void CameraManager::OnDisable() {
  EventManager::OnSceneStart.Unsubscribe(this, &CameraManager::OnStartScene);
  EventManager::StartGame.Unsubscribe(this, &CameraManager::OnStartGame);
  EventManager::OnLose.Unsubscribe(this, &CameraManager::OnDeath);
}

void CameraManager::OnStartScene() {
  cameraAnimator = GetComponent<engine::Animator>();
  if (!cameraAnimator)
    engine::GetLog().Warning("CameraManager on \"" + Object().Name() +
                             "\": no Animator on its object; the camera stays in its start view");
  // The full position once, sideways included: the start view frames the army where it stands.
  if (playCameraTargetObj && followObject) playCameraTargetObj->SetPosition(followObject->Position());
}

void CameraManager::OnStartGame() { PlayState(kPlayState); }

void CameraManager::OnDeath() { PlayState(kDeathState); }

void CameraManager::PlayState(const char* state) {
  // Before scene start there is no animator yet, and a request made then is dropped, not kept for
  // later.
  if (engine::Animator* animator = cameraAnimator.Get()) animator->Play(state);
}

void CameraManager::LateUpdate() {
  if (!playCameraTargetObj || !followObject) return;
  const engine::Vec3 army = followObject->Position();
  // An army at (1.5, 0, 20) puts the point at (0, 0, 20), which also replaces the sideways place
  // set at scene start.
  playCameraTargetObj->SetPosition({0, army.y, army.z});
}

ECameraState CameraManager::CameraState() const {
  const engine::Animator* animator = cameraAnimator.Get();
  const engine::AnimatorController* controller = animator ? animator->Controller() : nullptr;
  if (!controller) return ECameraState::NONE;
  const std::string& state = animator->CurrentState();
  if (state == kPlayState) return ECameraState::Play;
  if (state == kDeathState) return ECameraState::Death;
  const int index = controller->StateIndex(state);
  // The start view is known by being the controller's default, not by a name. The index test comes
  // first so that an unknown state cannot match a controller without a valid default.
  return index >= 0 && index == controller->defaultState ? ECameraState::Start : ECameraState::NONE;
}

}  // namespace game
