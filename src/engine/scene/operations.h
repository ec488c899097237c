#pragma once
// Operations by name: the "Type.Method" strings with which input scripts, recordings and a front
// end's keys reach the game. A name reaches either
//   - a public operation of a component type's declaration (REFLECT_METHOD), on the first active
//     and enabled component of that type in the scene, or
//   - a static operation that a module registered under a type name of its own (the game's event
//     raises: "EventManager.StartGameEvent").
// A front end's keys press the screens' buttons (Button.keys), so that it never names what the
// game does.
#include <string>

namespace engine {

class Scene;

using StaticOperation = void (*)();

// Makes "type.method" callable by name. Registering the same operation under the same name again
// changes nothing; another operation under a name already taken throws RegistrationError.
void RegisterStaticOperation(const std::string& type, const std::string& method, StaticOperation operation);
// The static operation registered under "type.method", or nullptr.
StaticOperation FindStaticOperation(const std::string& type, const std::string& method);

// Calls the operation named `call` ("Type.Method") in `scene` (may be null: then only static
// operations answer). Returns false, with the reason in `reason`, when nothing answers to it.
bool CallOperation(Scene* scene, const std::string& call, std::string& reason);

}  // namespace engine
