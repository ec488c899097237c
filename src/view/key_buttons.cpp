/*
 * Turns a key name or a scene's Space button into a queued click or a line of help, both through
 * the same button lookup, so hint and press agree on which button Space means.
 */
#include "view/key_buttons.h"

#include <cctype>

#include "engine/ui/button.h"
#include "engine/ui/label.h"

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

std::string KeyHint(const engine::Scene& scene) {
  const engine::Button* button = engine::ButtonForKey(scene, "Space");
  if (!button) return {};
  const engine::Label* caption = button->Object().GetComponentInChildren<engine::Label>();
  // A button with no label, or an empty one, is called by its object's name.
  std::string what = caption && !caption->text.empty() ? caption->text : button->Object().Name();
  // tolower needs a non-negative value, hence the unsigned char.
  for (char& c : what) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "Space: " + what + "    drag: steer, stack and spread    Esc: pause";
}

}  // namespace view
