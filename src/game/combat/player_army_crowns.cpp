// PlayerStickmanArmy: the crown of a beaten enemy joins the stack on the player's crown holder.
// It flies up from where it fell to one unit above the top of the stack, spinning, and takes its
// name at once; when it arrives, the beaten army's fallen stickmen may rise and join, and the crown
// swells and spins, shrinks back and settles on the marker of the crown that was on top.
//
// The flight is a chain of tweens, not a routine of the army: neither the fight's end nor the
// army's own end stops it. Each step holds the crown and the army by weak reference and ends
// quietly when either is gone.
#include <string>

#include "game/combat/player_stickman_army.h"

namespace game {

namespace {
constexpr float kSwellSpinDegrees = 10;
constexpr float kShrinkShare = 0.1f;  // of crownScaleDuration

void SpinAboutOwnUp(const engine::Ref<engine::SceneObject>& crown, float degrees) {
  if (engine::SceneObject* c = crown.Get()) c->SetRotation(c->Rotation() * engine::AngleAxis(degrees, engine::kUp));
}
}  // namespace

void PlayerStickmanArmy::TakeEnemyCrown(engine::Ref<engine::SceneObject> crownParentGO) {
  engine::SceneObject* holder = crownParent.Get();
  engine::SceneObject* enemyHolder = crownParentGO.Get();
  if (!holder || !enemyHolder) return;
  engine::SceneObject* crown = enemyHolder->Child(0);
  if (!crown) return;
  // The marker of the crown on top of the stack now, and that crown: where the new one settles.
  engine::SceneObject* top = holder->ChildCount() > 0 ? holder->Child(holder->ChildCount() - 1) : nullptr;
  engine::SceneObject* marker = top ? top->Child(0) : nullptr;

  crown->SetParent(holder, true);
  crown->SetRotation(engine::IdentityQuat());
  const engine::Vec3 initialScale = crown->LocalScale();
  const engine::Vec3 aboveTheStack{0, crownPositionOffset * static_cast<float>(crownCount) + 1, 0};

  const engine::Ref<engine::SceneObject> crownRef(crown);
  const engine::Ref<engine::SceneObject> markerRef(marker);
  const engine::Ref<engine::SceneObject> topRef(top);
  const engine::Ref<PlayerStickmanArmy> self(this);
  const float spin = crownRotationAmount;
  const float swell = crownScaleAmount;
  const float swellSeconds = crownScaleDuration;

  // The crown settles where the marker of the crown below it stands, scaled as the crown is.
  auto settle = [crownRef, markerRef, topRef, initialScale] {
    engine::SceneObject* c = crownRef.Get();
    if (!c) return;
    c->SetLocalRotation(engine::IdentityQuat());
    if (markerRef && topRef)
      c->SetLocalPosition(initialScale.x * (markerRef->LocalPosition() + topRef->LocalPosition()));
  };
  auto shrinkBack = [crownRef, initialScale, swellSeconds, settle] {
    if (!crownRef) return;
    engine::Get().tweens.Scale(crownRef.Get(), initialScale, swellSeconds * kShrinkShare)->OnComplete(settle);
  };
  auto arrived = [crownRef, self, initialScale, swell, swellSeconds, shrinkBack] {
    if (PlayerStickmanArmy* army = self.Get()) army->bAcceptEnemyStickman = true;
    if (!crownRef) return;
    engine::Get().audio.Play("crown");
    engine::Get()
        .tweens.Scale(crownRef.Get(), initialScale * swell, swellSeconds)
        ->OnUpdate([crownRef] { SpinAboutOwnUp(crownRef, kSwellSpinDegrees); })
        .OnComplete(shrinkBack);
  };
  engine::Get()
      .tweens.LocalMove(crown, aboveTheStack, crownMovementDuration)
      ->OnUpdate([crownRef, spin] { SpinAboutOwnUp(crownRef, spin); })
      .OnComplete(arrived);

  ++crownCount;
  crown->SetName("Crown_" + std::to_string(crownCount));
}

}  // namespace game
