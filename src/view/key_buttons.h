#pragma once
// Keys that press the screens' buttons: a key goes to the button that lists it (Button.keys, by
// SDL's key name: "Space", "Return", "F2") and is queued as a click on that button's object, so
// a recording replays it like a tap.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace view {

// Queues a click on the button `keyName` presses in the active scene; false when none takes it.
bool PressKeyButton(const engine::Engine& engine, const std::string& keyName,
                    const std::function<void(const std::string&)>& queueClick);

// The window's line of help: what Space presses now, by the button's caption ("Space: play"), and
// the drags and the pause; empty while no button takes Space (during the run).
std::string KeyHint(const engine::Scene& scene);

}  // namespace view
