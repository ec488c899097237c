/*
 * Ties a collider's life to its physics world: enabling registers it unless it already has a
 * record, destroying unregisters it, and the destructor tells any record still set to forget it.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& b) {
  b.REFLECT_FIELD(isTrigger).REFLECT_FIELD(center);
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    for (auto& c : o->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (!record_)
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(*this);
}

// The record stays, so enabling again does not register twice.
void Collider::OnDisable() { ++offCount_; }

void Collider::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this); w && record_) w->Unregister(*this);
}

Collider::~Collider() {
  if (record_) record_->Forget();
}

}  // namespace engine
