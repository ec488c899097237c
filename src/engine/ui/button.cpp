#include "engine/ui/button.h"

#include "engine/engine.h"

namespace engine {

namespace {
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

Component* Button::Receiver(std::string* reason) const {
  auto fail = [&](std::string why) -> Component* {
    if (reason) *reason = "button " + Quoted(Object().Name()) + ": " + why;
    return nullptr;
  };
  SceneObject* t = target.Get();
  if (!t) return fail("no target object");
  if (operation.empty()) return fail("no operation");
  for (auto& c : t->Components()) {
    if (c->IsDestroying()) continue;
    if (!component.empty() && !c->Type().IsA(component)) continue;
    if (c->Type().FindMethod(operation)) return c.get();
    if (!component.empty()) return fail(component + " has no public operation " + Quoted(operation));
  }
  if (!component.empty()) return fail(Quoted(t->Name()) + " has no " + component + " component");
  return fail(Quoted(t->Name()) + " has no component with a public operation " + Quoted(operation));
}

bool Button::Press(std::string* reason) {
  if (!interactable) {
    if (reason) *reason = "button " + Quoted(Object().Name()) + " is not interactable";
    return false;
  }
  Component* receiver = Receiver(reason);
  if (!receiver) return false;
  ++presses_;
  Get().audio.Play("button");
  receiver->Type().FindMethod(operation)->call(*receiver);
  return true;
}

void Button::Start() {
  std::string reason;
  if (!Receiver(&reason)) GetLog().Warning(reason);
}

void Button::Reflect(TypeBuilder<Button>& b) {
  b.REFLECT_FIELD(target)
      .REFLECT_FIELD(component)
      .REFLECT_FIELD(operation)
      .REFLECT_FIELD(interactable)
      .State("pressCount", &Button::presses_);
}

bool PressButton(Scene& scene, std::string_view objectName, std::string* reason) {
  bool named = false, inactive = false;
  for (auto& o : scene.Objects()) {
    if (o->Name() != objectName || o->IsDestroying()) continue;
    named = true;
    Button* b = o->GetComponent<Button>();
    if (!b) continue;
    if (!o->ActiveInHierarchy() || !b->Enabled()) {
      inactive = true;
      continue;
    }
    return b->Press(reason);
  }
  if (reason) {
    if (inactive)
      *reason = "the button " + Quoted(objectName) + " is inactive";
    else if (named)
      *reason = Quoted(objectName) + " has no Button";
    else
      *reason = "no object named " + Quoted(objectName);
  }
  return false;
}

}  // namespace engine
