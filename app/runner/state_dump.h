#pragma once
// The state dump: one JSON object with the scene, time, prefs, log, analytics events and every
// object of the scene with its components' declared fields.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace runner {
nlohmann::json DumpState(const engine::Engine& engine);
}
