#pragma once
// Button: pressing it calls a public operation (declared with Method in its type's
// registration) on a component of the target object: the component of type `component` when
// one is named, else the first component whose type declares `operation`.
//
//   {"type": "Button", "target": "UIManager", "operation": "OnClickStartGame"}
//
// Presses come from the pointer (Canvas), from the input script's {"click": NAME} and from code.
#include <string>
#include <string_view>

#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Scene;

class Button : public Component {
  STICKSTACK_COMPONENT(Button)
 public:
  Ref<SceneObject> target;
  std::string component;  // optional: the target component's type name
  std::string operation;
  bool interactable = true;

  // Calls the operation. Returns false, with the reason in `reason`, when the button is not
  // interactable or its target cannot take the call.
  bool Press(std::string* reason = nullptr);
  // The component the press would call; nullptr with `reason` when there is none.
  Component* Receiver(std::string* reason = nullptr) const;
  int PressCount() const { return presses_; }

  void Start() override;  // names a target that cannot take the call, once
  static void Reflect(TypeBuilder<Button>& b);

 private:
  int presses_ = 0;
};

// Presses the button on the active object named `objectName` (the first, in creation order,
// that has an enabled Button). Returns false with the reason when there is none, it is not
// interactable or its target cannot take the call.
bool PressButton(Scene& scene, std::string_view objectName, std::string* reason = nullptr);

}  // namespace engine
