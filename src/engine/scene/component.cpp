/*
 * Forwards a component's routines, delayed calls and enable changes to the scene of its object,
 * passing the component along as their owner. The forwarding calls dereference the object pointer,
 * so they need a component already attached to an object in a scene. TypeName and SetEnabled are
 * the exceptions and also work on a component that has no type or object yet.
 */
#include "engine/scene/component.h"

#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace engine {

Scene& Component::GetScene() const { return *object_->GetScene(); }

const std::string& Component::TypeName() const {
  static const std::string unknown = "Component";
  return type_ ? type_->name : unknown;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Until the object is live only the flag changes, so content loading can switch a component off
  // without notifying the scene.
  if (object_ && object_->IsLive()) object_->GetScene()->OnComponentEnabledChanged(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  // Deactivation stops an object's routines; one started while inactive would run unseen.
  if (!object_->ActiveInHierarchy()) {
    engine::Engine::Current().log.Warning("routine not started: " + object_->Name() + " is inactive");
    return 0;
  }
  return GetScene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetScene().Routines().Stop(id); }

void Component::StopAllRoutines() { GetScene().Routines().StopAll(this); }

void Component::Invoke(const std::string& method, float delaySeconds) {
  GetScene().ScheduleCall(*this, method, delaySeconds);
}

void Component::CancelInvoke(const std::string& method) { GetScene().CancelCalls(*this, method); }

bool Component::IsInvoking(const std::string& method) const { return GetScene().HasScheduledCall(*this, method); }

}  // namespace engine
