/*
 * Checks JSON values for the field codecs and looks up the declarations that types and
 * enumerations register by name. Loaders return an empty string on success and otherwise the text
 * of what was expected. The registry keeps plain pointers to declarations, so whatever is passed
 * to Add must outlive it. Lookups give nullptr for an unknown name instead of throwing; only a
 * clash at registration throws.
 */
#include "engine/scene/reflect.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/object.h"

namespace engine {

std::string LoadFloats(const json& j, float* out, int n) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) return "expected an array of " + std::to_string(n) + " numbers";
  // Room for four floats, so n must not exceed 4; out must point at n floats in a row, as &v.x
  // does for the vector codecs.
  float values[4];
  for (int i = 0; i < n; ++i) {
    const json& e = j[static_cast<size_t>(i)];
    if (!e.is_number()) return "expected an array of " + std::to_string(n) + " numbers";
    LoadContext none;
    if (auto err = Codec<float>::Load(e, values[i], none); !err.empty())
      return "element " + std::to_string(i) + ": " + err;
  }
  std::copy(values, values + n, out);  // all or nothing
  return {};
}

std::string LoadObjectRef(const json& j, SceneObject*& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  if (!j.is_string()) return "expected the name of an object (or null)";
  // A context without a finder gives the same "no object named" error as a name that is not found.
  out = ctx.findObject ? ctx.findObject(j.get<std::string>()) : nullptr;
  if (!out) return "no object named \"" + j.get<std::string>() + "\" in the scene";
  return {};
}

json DumpObjectRef(const SceneObject* o) { return o ? json(o->Id()) : json(nullptr); }

int ObjectIdOf(const Component* c) { return c->Object().Id(); }

// The pointer leads into the fields vector, so it holds only until a field is added.
const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// One flat pass is enough: TypeBuilder::Inherit adds a base's own bases to the same list.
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

std::vector<std::string> EnumInfo::SplitEnumNames(const char* names) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    const auto b = current.find_first_not_of(" \t\n");
    const auto e = current.find_last_not_of(" \t\n");
    // A blank entry is kept as an empty name, so that names stay in step with the values Make
    // pairs them with by position: "A, ,B" gives "A", "" and "B".
    out.push_back(b == std::string::npos ? std::string() : current.substr(b, e - b + 1));
    current.clear();
  };
  for (const char* c = names; *c; ++c) {
    if (*c == ',')
      flush();
    else
      current += *c;
  }
  flush();
  return out;
}

// When two enumerators share a value, the one declared first gives the name.
const std::string* EnumInfo::NameOf(int64_t value) const {
  for (auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

const int64_t* EnumInfo::ValueOf(const std::string& valueName) const {
  for (auto& [n, v] : values)
    if (n == valueName) return &v;
  return nullptr;
}

std::string FormatLimit(double v) {
  char buf[32];
  // Six significant digits at most: 2.5 prints as "2.5", 1234567 as "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(const ComponentType& type) {
  // emplace leaves an existing entry alone, so registering the same type again keeps the first
  // pointer.
  auto [it, inserted] = byName_.emplace(type.name, &type);
  if (!inserted && it->second->type != type.type)
    throw RegistrationError("component type name \"" + type.name + "\" is registered twice, by two different types");
  for (auto& f : type.fields)
    if (f.enumInfo) AddEnum(*f.enumInfo, type.name + "." + f.name);
}

void ComponentRegistry::AddEnum(const EnumInfo& info, const std::string& usedBy) {
  auto [it, inserted] = enums_.emplace(info.name, &info);
  if (!inserted && it->second->type != info.type)
    throw RegistrationError("enumeration name \"" + info.name + "\" (field " + usedBy +
                            ") is already taken by another enumeration");
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const EnumInfo* ComponentRegistry::FindEnum(const std::string& name) const {
  auto it = enums_.find(name);
  return it == enums_.end() ? nullptr : it->second;
}

// The names come out sorted, because byName_ is an ordered map.
std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

}  // namespace engine
