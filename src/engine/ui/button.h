#pragma once
// Button: pressing it calls a public operation (declared with Method in its type's
// registration) on a component of the target object: the component of type `component` when
// one is named, else the first component whose type declares `operation`. With no target, the
// first active component of type `component` in the scene takes the call (a screen template
// reaching a manager of the level it is placed in).
//
//   {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame", "keys": ["Space"]}
//   {"type": "Button", "component": "SceneSystem", "operation": "RestartLevel"}
//   {"type": "Button", "target": "UIManager", "operation": "AddSubtractZSpeed", "argument": -1}
//
// Presses come from the pointer (Canvas), from the input script's {"click": NAME}, from the
// window's keys (`keys`, which it turns into a click by name so that recordings replay) and from
// code. An operation of one number or flag gets `argument`.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Scene;

// How a button shows: idle, held down under the pointer, or switched off (not interactable).
enum class ButtonState { Normal, Pressed, Disabled };
STICKSTACK_ENUM(ButtonState, Normal, Pressed, Disabled)

class Button final : public Component {
  STICKSTACK_COMPONENT(Button)
 public:
  Ref<SceneObject> target;
  std::string component;  // the target component's type name; required without a target
  std::string operation;
  float argument = 0;  // for an operation of one argument
  bool interactable = true;
  // Keyboard keys that press the button in the window, by their SDL names ("Space", "Return",
  // "F2"); the active, interactable button listed first in the scene takes a key.
  std::vector<std::string> keys;

  // Calls the operation. Returns false, with the reason in `reason`, when the button is not
  // interactable or its target cannot take the call.
  bool Press(std::string* reason = nullptr);
  // The component the press would call; nullptr with `reason` when there is none.
  Component* Receiver(std::string* reason = nullptr) const;
  int PressCount() const { return presses_; }
  // Disabled when not interactable, pressed while the pointer that went down on it is held over it.
  ButtonState State() const;
  bool HasKey(std::string_view key) const;

  void Start() override;  // names a target that cannot take the call, once
  static void Reflect(TypeBuilder<Button>& b);

 private:
  int presses_ = 0;
};

// Presses the button on the active object named `objectName` (the first, in creation order,
// that has an enabled Button). Returns false with the reason when there is none, it is not
// interactable or its target cannot take the call.
bool PressButton(Scene& scene, std::string_view objectName, std::string* reason = nullptr);

// The button a key presses: the first active, enabled, interactable one, in creation order,
// that lists the key. nullptr when none does.
Button* ButtonForKey(const Scene& scene, std::string_view key);

}  // namespace engine
