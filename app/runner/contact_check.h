#pragma once
// The layer pairs the game's contacts need (content/layer_contacts.json) against the collision
// matrix (content/physics.json): `--check` warns about each needed pair that the matrix ignores,
// since the contact would silently never happen.
#include <string>
#include <vector>

#include "engine/scene/content.h"

namespace runner {

// Warnings, one per needed pair that `layers` ignores or that names an unknown layer. A content
// folder without the file needs nothing; a file that cannot be read is a warning of its own.
std::vector<std::string> CheckLayerContacts(const std::string& contentDir, const engine::LayerTable& layers);

}  // namespace runner
