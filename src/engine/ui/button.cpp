/*
 * Resolves a button's target, component and operation names to a component and calls the operation
 * through its type's reflected methods. Receiver does the lookup and words the reason for a
 * failure; Press repeats it on every press of an interactable button, while Start runs it once to
 * log a broken setup early. PressButton and ButtonForKey find a button in the scene by object name
 * and by key.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Built by appending: GCC 12 at -O3 takes `"\"" + std::string(s) + "\""` for an overlapping copy
// (a false -Wrestrict, GCC bug 105651) and would stop a release build.
std::string Quoted(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += '"';
  quoted += s;
  quoted += '"';
  return quoted;
}
}  // namespace

Component* Button::Receiver(std::string* reason) const {
  auto fail = [&](std::string why) -> Component* {
    if (reason) *reason = "button " + Quoted(Object().Name()) + ": " + why;
    return nullptr;
  };
  if (operation.empty()) return fail("no operation");
  SceneObject* t = target.Get();
  if (!t) {
    if (component.empty()) return fail("no target object");
    // No target: the first active component of that type in the scene, as an input script's call.
    for (auto& o : GetScene().Objects()) {
      if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
      for (auto& c : o->Components()) {
        if (!c->Enabled() || c->IsDestroying() || !c->Type().IsA(component)) continue;
        if (c->Type().FindMethod(operation)) return c.get();
        // The first match settles the search; a later one is not tried, even if it has the
        // operation.
        return fail(component + " has no public operation " + Quoted(operation));
      }
    }
    return fail("no active " + component + " in the scene");
  }
  // Unlike the scene search, this does not ask whether the object is active or the component
  // enabled; it passes over only components being destroyed.
  for (auto& c : t->Components()) {
    if (c->IsDestroying()) continue;
    if (!component.empty() && !c->Type().IsA(component)) continue;
    if (c->Type().FindMethod(operation)) return c.get();
    // With a component name the first match decides; without one the loop goes on to the next
    // component.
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
  // Counted and sounded only once a receiver is found, so a failed press changes neither.
  ++presses_;
  Get().audio.Play("button");
  // Not null here: Receiver returns a component only after finding this method on its type.
  const MethodInfo* m = receiver->Type().FindMethod(operation);
  if (m->TakesArgument())
    m->callWith(*receiver, argument);
  else
    m->call(*receiver);
  return true;
}

ButtonState Button::State() const {
  if (!interactable) return ButtonState::Disabled;
  const Canvas* canvas = nullptr;
  // The nearest canvas above is the one asked about the pointer; a button without a canvas never
  // reads as Pressed.
  for (SceneObject* o = Object().Parent(); o && !canvas; o = o->Parent()) canvas = o->GetComponent<Canvas>();
  return canvas && canvas->HeldButton() == this ? ButtonState::Pressed : ButtonState::Normal;
}

bool Button::HasKey(std::string_view key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

void Button::Start() {
  std::string reason;
  if (!Receiver(&reason)) GetLog().Warning(reason);
}

void Button::Reflect(TypeBuilder<Button>& b) {
  b.REFLECT_FIELD(target)
      .REFLECT_FIELD(component)
      .REFLECT_FIELD(operation)
      .REFLECT_FIELD(argument)
      .REFLECT_FIELD(interactable)
      .REFLECT_FIELD(keys)
      .State("pressCount", &Button::presses_);
}

bool PressButton(Scene& scene, std::string_view objectName, std::string* reason) {
  // Kept across the loop to give the most specific reason: an inactive button outranks an object
  // without one, which outranks an unknown name.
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
    // Ends the search even if the press fails, so a later object of the same name is not tried.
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

Button* ButtonForKey(const Scene& scene, std::string_view key) {
  for (auto& o : scene.Objects()) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    Button* b = o->GetComponent<Button>();
    // Being interactable is part of the match, so a switched-off button leaves its key to a later
    // one; PressButton would stop at it instead.
    if (b && b->Enabled() && b->interactable && b->HasKey(key)) return b;
  }
  return nullptr;
}

}  // namespace engine
