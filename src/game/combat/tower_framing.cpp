#include "game/combat/tower_framing.h"

#include <algorithm>

#include "game/combat/player_stickman_army.h"
#include "game/flow/camera_manager.h"

namespace game {

void TowerFraming::Reflect(engine::TypeBuilder<TowerFraming>& b) {
  b.REFLECT_FIELD(virtualCamera)
      .REFLECT_FIELD(framedTowerCount)
      .Range(1, 1000)
      .REFLECT_FIELD(zoomDamping)
      .Range(0, 60)
      .REFLECT_STATE(zoom)
      .ExecutionOrder(kCameraManagerOrder);
}

float TowerFraming::ZoomFor(int towerCount, int framedTowerCount) {
  if (framedTowerCount < 1) framedTowerCount = 1;
  return std::max(1.0f, static_cast<float>(towerCount) / static_cast<float>(framedTowerCount));
}

void TowerFraming::Awake() {
  army_ = GetScene().FindFirst<PlayerStickmanArmy>();
  if (!army_)
    engine::GetLog().Warning("TowerFraming on \"" + Object().Name() +
                             "\": the scene has no PlayerStickmanArmy; the play view keeps its framing");
}

void TowerFraming::LateUpdate() {
  engine::VirtualCamera* camera = virtualCamera.Get();
  if (!camera) return;
  if (framed_ != camera) {
    // The framing the scene gave is the one at zoom 1; everything is scaled from it.
    framed_ = camera;
    baseOffset_ = camera->offset;
    baseLookAtOffset_ = camera->lookAtOffset;
  }
  const PlayerStickmanArmy* army = army_.Get();
  const float target = army ? ZoomFor(army->GetTowerListCount(), framedTowerCount) : 1.0f;
  // The first frame frames the tower the level starts with at once, as the camera's own first
  // step jumps to its target.
  zoom = placed_ ? target + (zoom - target) * engine::DampingRemainder(zoomDamping, engine::DeltaTime()) : target;
  placed_ = true;
  camera->offset = baseOffset_ * zoom;
  camera->lookAtOffset = baseLookAtOffset_ * zoom;
}

}  // namespace game
