#include "engine/scene/reflect.h"

#include "engine/scene/object.h"

namespace engine {

std::string LoadFloats(const json& j, float* out, int n) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) return "expected an array of " + std::to_string(n) + " numbers";
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) return "expected an array of " + std::to_string(n) + " numbers";
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return {};
}

std::string LoadObjectRef(const json& j, SceneObject*& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  if (!j.is_string()) return "expected the name of an object (or null)";
  out = ctx.findObject ? ctx.findObject(j.get<std::string>()) : nullptr;
  if (!out) return "no object named \"" + j.get<std::string>() + "\" in the scene";
  return {};
}

json DumpObjectRef(const SceneObject* o) { return o ? json(o->Id()) : json(nullptr); }

int ObjectIdOf(const Component* c) { return c->Object().Id(); }

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

bool ComponentType::IsA(const std::string& typeName) const {
  if (name == typeName) return true;
  for (auto& b : bases)
    if (b == typeName) return true;
  return false;
}

const MethodInfo* ComponentType::FindMethod(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType* type) { byName_[type->name] = type; }

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

}  // namespace engine
