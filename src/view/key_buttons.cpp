#include "view/key_buttons.h"

#include "engine/ui/button.h"

namespace view {

bool PressKeyButton(const engine::Engine& engine, const std::string& keyName,
                    const std::function<void(const std::string&)>& queueClick) {
  const engine::Scene* scene = engine.ActiveScene();
  if (!scene || !queueClick || keyName.empty()) return false;
  const engine::Button* button = engine::ButtonForKey(*scene, keyName);
  if (!button) return false;
  queueClick(button->Object().Name());
  return true;
}

}  // namespace view
