#pragma once
// Makes every component type of the game (and of the engine) loadable by name from content files.
namespace game {
void RegisterGameComponents();
}
