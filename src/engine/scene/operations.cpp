/*
 * Resolves a "Type.Method" string to code and runs it. Registered static operations share one
 * table and are tried first; a type name with an entry there does not fall through to components.
 * Otherwise the scene's objects are walked in order, and `reason` is written only on failure.
 */
#include "engine/scene/operations.h"

#include <map>
#include <utility>

#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Built on first use, so registrations made during static initialisation find it ready.
std::map<std::string, StaticOperation>& StaticOperations() {
  static std::map<std::string, StaticOperation> table;
  return table;
}

bool HasStaticOperationsOf(const std::string& type) {
  // Keys are sorted, so the first one not below "Foo." starts with it if any does; the dot keeps
  // "FooBar.Run" from matching Foo.
  const auto it = StaticOperations().lower_bound(type + ".");
  return it != StaticOperations().end() && it->first.compare(0, type.size() + 1, type + ".") == 0;
}

}  // namespace

void RegisterStaticOperation(const std::string& type, const std::string& method, StaticOperation operation) {
  const std::string name = type + "." + method;
  auto [it, added] = StaticOperations().emplace(name, operation);
  // emplace leaves an existing entry untouched, so the first registration survives the throw.
  if (!added && it->second != operation)
    throw RegistrationError("two static operations are registered as \"" + name + "\"");
}

StaticOperation FindStaticOperation(const std::string& type, const std::string& method) {
  const auto it = StaticOperations().find(type + "." + method);
  return it == StaticOperations().end() ? nullptr : it->second;
}

bool CallOperation(Scene* scene, const std::string& call, std::string& reason) {
  const size_t dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
    reason = "\"" + call + "\" is not an operation name of the form Type.Method";
    return false;
  }
  const std::string type = call.substr(0, dot);
  const std::string method = call.substr(dot + 1);
  if (StaticOperation op = FindStaticOperation(type, method)) {
    op();
    return true;
  }
  if (HasStaticOperationsOf(type)) {
    reason = type + " has no operation \"" + method + "\" without arguments";
    return false;
  }
  if (scene)
    for (auto& o : scene->Objects()) {
      if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
      for (auto& c : o->Components()) {
        if (!c->Enabled() || c->IsDestroying() || !c->Type().IsA(type)) continue;
        const MethodInfo* m = c->Type().FindMethod(method);
        // The first matching component decides: without the method the search ends here.
        if (!m) {
          reason = type + " has no public operation \"" + method + "\" without arguments";
          return false;
        }
        // Return at once: the operation may change the lists being looped over.
        m->call(*c);
        return true;
      }
    }
  reason = "no active " + type + " in the scene";
  return false;
}

}  // namespace engine
