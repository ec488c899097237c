#pragma once
// TowerFraming: pulls the play view back as the player's tower grows, so that a tall tower stays
// on screen while a small army is still seen close up.
//
// The play camera's offset and look-at offset, as the scene gives them, frame a tower of
// `framedTowerCount` stickmen. A taller tower scales both by (tower count ÷ framedTowerCount):
// the camera moves back along the same line and keeps its angle, so the picture is the one of
// the framed tower with the whole army drawn smaller. The scale follows the count with damping,
// so a stickman joining or leaving the tower is a smooth zoom and not a jump.
#include "engine/camera/camera.h"
#include "engine/engine.h"

namespace game {

class PlayerStickmanArmy;

class TowerFraming : public engine::Component {
  STICKSTACK_COMPONENT(TowerFraming)
 public:
  engine::Ref<engine::VirtualCamera> virtualCamera;  // the view to pull back: the play view
  int32_t framedTowerCount = 6;                      // the tallest tower the scene's framing shows
  float zoomDamping = 0.8f;                          // seconds to close 99 % of a change
  float zoom = 1;                                    // the scale in force

  // The scale for a tower of `towerCount` stickmen: 1 up to the framed count, then in proportion.
  static float ZoomFor(int towerCount, int framedTowerCount);

  void Awake() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<TowerFraming>& b);

 private:
  engine::Ref<PlayerStickmanArmy> army_;
  engine::Ref<engine::VirtualCamera> framed_;  // the camera whose scene framing is stored below
  engine::Vec3 baseOffset_{0, 0, 0};
  engine::Vec3 baseLookAtOffset_{0, 0, 0};
  bool placed_ = false;
};

}  // namespace game
