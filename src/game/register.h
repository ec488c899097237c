#pragma once
// The one registration of every component type the game's content may name: the engine's
// modules, then the game's own table. The runner, the window, tests and benchmarks all call it.
namespace game {

// Once at start, before the first scene is loaded; calling it again changes nothing. Throws
// engine::RegistrationError when two types claim one name.
void RegisterAll();

}  // namespace game
