#pragma once
// The engine's component types: each module's table (physics, animation, render, camera, UI).
namespace engine {

// Makes every engine component type loadable by name. Call it once at start, before the first
// scene is loaded; calling it again changes nothing. The game's RegisterAll calls it.
void RegisterEngineTypes();

}  // namespace engine
