#pragma once
// One declaration per component type: its name, the fields a scene may set (and the state the
// dump shows), its public operations (without arguments, or of one number or flag), and the hooks
// it overrides. The scene loader, the state dump, scheduled calls, button presses and input-script
// calls all read it.
//
//   enum class DoorKind { Sliding, Swinging };
//   STICKSTACK_ENUM(DoorKind, Sliding, Swinging)     // beside the enumeration, same namespace
//
//   class Door : public engine::Component {
//     STICKSTACK_COMPONENT(Door)
//    public:
//     float speed = 1;
//     DoorKind kind = DoorKind::Sliding;
//     bool bIsOpen = false;
//     void Open();
//     static void Reflect(engine::TypeBuilder<Door>& b) {
//       b.REFLECT_FIELD(speed).Range(0, 100).REFLECT_FIELD(kind).REFLECT_STATE(bIsOpen).REFLECT_METHOD(Open);
//     }
//   };
//
// and one line in the module's table of types (for the game, src/game/register.cpp):
//
//   engine::Register<..., Door>();
//
// A type is loadable by name only once its module's table has registered it; a second type under
// a name already taken stops the program at registration (RegistrationError).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

using nlohmann::json;
class SceneObject;
struct ObjectSpec;

// A reference to a template file, set in a scene as its path relative to the content folder.
struct TemplateRef {
  std::shared_ptr<const ObjectSpec> spec;
  std::string path;
  explicit operator bool() const { return spec != nullptr; }
};

// What a field loader may ask of the scene being loaded.
struct LoadContext {
  std::string file;
  std::string object;
  std::function<SceneObject*(const std::string& name)> findObject;
  std::function<TemplateRef(const std::string& path, std::string& error)> loadTemplate;
};

// --- value codecs ------------------------------------------------------------------------------
// Load returns an empty string on success, otherwise what was expected.

template <class T, class Enable = void>
struct Codec;

template <>
struct Codec<bool> {
  static std::string Load(const json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) return "expected true or false";
    v = j.get<bool>();
    return {};
  }
  static json Dump(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Load(const json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) return "expected an integer";
    // Out-of-range values would wrap silently into something nobody wrote.
    const bool fits = j.is_number_unsigned()
                          ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!fits) return "integer out of range";
    v = j.get<T>();
    return {};
  }
  static json Dump(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Load(const json& j, T& v, LoadContext&) {
    if (!j.is_number()) return "expected a number";
    // A value the type cannot hold would become infinity and spread through the simulation.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return "number out of range";
    v = static_cast<T>(d);
    return {};
  }
  static json Dump(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
  static std::string Load(const json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) return "expected a string";
    v = j.get<std::string>();
    return {};
  }
  static json Dump(const std::string& v) { return v; }
};

std::string LoadFloats(const json& j, float* out, int n);

template <>
struct Codec<Vec2> {
  static std::string Load(const json& j, Vec2& v, LoadContext&) { return LoadFloats(j, &v.x, 2); }
  static json Dump(const Vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct Codec<Vec3> {
  static std::string Load(const json& j, Vec3& v, LoadContext&) { return LoadFloats(j, &v.x, 3); }
  static json Dump(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vec4> {
  static std::string Load(const json& j, Vec4& v, LoadContext&) { return LoadFloats(j, &v.x, 4); }
  static json Dump(const Vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
  static std::string Load(const json& j, Quat& v, LoadContext&) {
    Vec3 e;
    if (auto err = LoadFloats(j, &e.x, 3); !err.empty()) return err + " (Euler degrees)";
    v = EulerDegrees(e);
    return {};
  }
  static json Dump(const Quat& v) {
    Vec3 e = ToEulerDegrees(v);
    return json::array({e.x, e.y, e.z});
  }
};

// Enumerations are written by name (an integer is accepted too). Each enumeration a field uses
// declares its names once, beside itself, with STICKSTACK_ENUM; the codec finds them by argument-
// dependent lookup, so a field of an enumeration without names does not compile.
struct EnumInfo {
  std::string name;  // the enumeration's own name, unique among registered enumerations
  std::type_index type{typeid(void)};
  std::vector<std::pair<std::string, int64_t>> values;  // in declaration order

  // `names` is the stringised list of enumerators ("Logo, Loading, Game"), `values` the same list.
  template <class E>
  static EnumInfo Make(const char* enumName, const char* names, std::initializer_list<E> values) {
    EnumInfo info;
    info.name = enumName;
    info.type = std::type_index(typeid(E));
    auto split = SplitEnumNames(names);
    size_t i = 0;
    for (E e : values) info.values.emplace_back(i < split.size() ? split[i++] : std::string(), static_cast<int64_t>(e));
    return info;
  }
  const std::string* NameOf(int64_t value) const;
  const int64_t* ValueOf(const std::string& valueName) const;

 private:
  static std::vector<std::string> SplitEnumNames(const char* names);
};

#define STICKSTACK_ENUM(Enum_, ...)                                                                              \
  inline const ::engine::EnumInfo& EnumInfoOf(Enum_*) {                                                          \
    using enum Enum_;                                                                                            \
    static const ::engine::EnumInfo info = ::engine::EnumInfo::Make<Enum_>(#Enum_, #__VA_ARGS__, {__VA_ARGS__}); \
    return info;                                                                                                 \
  }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
  { EnumInfoOf(e) } -> std::same_as<const EnumInfo&>;
};

template <class E>
const EnumInfo& EnumInfoFor() {
  return EnumInfoOf(static_cast<E*>(nullptr));
}

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(NamedEnum<E>, "declare the enumeration's names with STICKSTACK_ENUM beside it");
  static std::string Load(const json& j, E& v, LoadContext&) {
    const EnumInfo& info = EnumInfoFor<E>();
    if (j.is_number_integer()) {
      if (info.NameOf(j.get<int64_t>())) {
        v = static_cast<E>(j.get<int64_t>());
        return {};
      }
    } else if (j.is_string()) {
      if (const int64_t* value = info.ValueOf(j.get<std::string>())) {
        v = static_cast<E>(*value);
        return {};
      }
    }
    std::string expected = "expected one of";
    for (auto& [name, value] : info.values) expected += " " + name;
    return expected;
  }
  static json Dump(const E& v) {
    if (const std::string* name = EnumInfoFor<E>().NameOf(static_cast<int64_t>(v))) return *name;
    return static_cast<int64_t>(v);
  }
};

std::string LoadObjectRef(const json& j, SceneObject*& out, LoadContext& ctx);
template <class U>
U* ComponentOn(SceneObject* o);  // defined in object.h
json DumpObjectRef(const SceneObject* o);
int ObjectIdOf(const Component* c);

template <class T>
struct Codec<Ref<T>> {
  static std::string Load(const json& j, Ref<T>& v, LoadContext& ctx) {
    SceneObject* o = nullptr;
    if (auto err = LoadObjectRef(j, o, ctx); !err.empty()) return err;
    if (!o) {
      v = nullptr;
      return {};
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      v = o;
    } else {
      T* c = ::engine::ComponentOn<T>(o);
      if (!c) return "object \"" + j.get<std::string>() + "\" has no component of the field's type";
      v = c;
    }
    return {};
  }
  static json Dump(const Ref<T>& v) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return DumpObjectRef(v.Get());
    } else {
      return v ? json(ObjectIdOf(v.Get())) : json(nullptr);
    }
  }
};

template <>
struct Codec<TemplateRef> {
  static std::string Load(const json& j, TemplateRef& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = {};
      return {};
    }
    if (!j.is_string()) return "expected a template path";
    std::string err;
    v = ctx.loadTemplate(j.get<std::string>(), err);
    return err;
  }
  static json Dump(const TemplateRef& v) { return v ? json(v.path) : json(nullptr); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string Load(const json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) return "expected an array";
    v.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      if (auto err = Codec<T>::Load(j[i], item, ctx); !err.empty()) return "element " + std::to_string(i) + ": " + err;
      v.push_back(std::move(item));
    }
    return {};
  }
  static json Dump(const std::vector<T>& v) {
    json a = json::array();
    for (auto& item : v) a.push_back(Codec<T>::Dump(item));
    return a;
  }
};

template <class T>
struct Codec<std::set<T>> {
  static std::string Load(const json& j, std::set<T>& v, LoadContext& ctx) {
    std::vector<T> items;
    if (auto err = Codec<std::vector<T>>::Load(j, items, ctx); !err.empty()) return err;
    v = std::set<T>(items.begin(), items.end());
    return {};
  }
  static json Dump(const std::set<T>& v) {
    json a = json::array();
    for (auto& item : v) a.push_back(Codec<T>::Dump(item));
    return a;
  }
};

// An optional value: null when empty.
template <class T>
struct Codec<std::optional<T>> {
  static std::string Load(const json& j, std::optional<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return {};
    }
    T item{};
    if (auto err = Codec<T>::Load(j, item, ctx); !err.empty()) return err + " or null";
    v = std::move(item);
    return {};
  }
  static json Dump(const std::optional<T>& v) { return v ? Codec<T>::Dump(*v) : json(nullptr); }
};

// A 16-bit character, written as a one-character string ("T"); the character 0 as "". Its code
// as an integer is accepted too.
template <>
struct Codec<char16_t> {
  static std::string Load(const json& j, char16_t& v, LoadContext&) {
    if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 0xFFFF) {
      v = static_cast<char16_t>(j.get<int>());
      return {};
    }
    if (j.is_string() && j.get<std::string>().size() <= 1) {
      const std::string s = j.get<std::string>();
      if (s.empty() || static_cast<unsigned char>(s[0]) < 0x80) {
        v = s.empty() ? u'\0' : static_cast<char16_t>(s[0]);
        return {};
      }
    }
    return "expected a one-character string (an ASCII character) or a character code";
  }
  static json Dump(const char16_t& v) {
    if (v == 0) return "";
    if (v < 0x80) return std::string(1, static_cast<char>(v));
    return static_cast<int>(v);
  }
};

// --- the type declaration ------------------------------------------------------------------------

enum HookBits : unsigned {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
};

struct FieldInfo {
  std::string name;
  bool settable = true;  // false: runtime state, shown in the dump but refused in a scene file
  std::function<std::string(Component&, const json&, LoadContext&)> load;
  std::function<json(const Component&)> dump;
  // Numeric fields only (the tuning panel): read and write as a float.
  std::function<float(const Component&)> getFloat;
  std::function<void(Component&, float)> setFloat;
  // The values the game can use (numeric fields that declare a Range); outside them a scene
  // file is refused.
  std::optional<double> min, max;
  const EnumInfo* enumInfo = nullptr;  // fields of an enumeration (or a list of one)
};

struct MethodInfo {
  std::string name;
  // Without an argument. An operation of one argument is called here with 0 (false).
  std::function<void(Component&)> call;
  // Operations of one number or flag (a tuning button's step): the argument as a float, turned
  // into the parameter's type (an integer rounds to nearest, a flag is true when not 0). Empty for
  // operations without an argument.
  std::function<void(Component&, float)> callWith;
  bool TakesArgument() const { return static_cast<bool>(callWith); }
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  const void* tag = nullptr;  // the type's own TypeTag(): one address per type in the program
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<std::string> bases;  // declared base types, nearest first
  unsigned hooks = 0;
  // Within each phase of the frame, hooks of a higher order run after those of a lower one;
  // equal orders keep registration order. Nearly every type stays at 0.
  int order = 0;

  bool IsA(const std::string& typeName) const;

  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
};

// A field limit as written in an error message ("0", "2.5").
std::string FormatLimit(double v);

template <class V>
struct EnumOf {
  using type = void;
};
template <class V>
requires std::is_enum_v<V>
struct EnumOf<V> {
  using type = V;
};
template <class V>
struct EnumOf<std::vector<V>> : EnumOf<V> {};
template <class V>
struct EnumOf<std::optional<V>> : EnumOf<V> {};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}

  // Declares the fields and operations of a base class too (StickmanArmy for its armies).
  template <class Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    t_.bases.push_back(Base::kTypeName);
    TypeBuilderFor<Base> base(t_);
    Base::Reflect(base);
    return *this;
  }

  // A field a scene may set. REFLECT_FIELD(member) names it after the member.
  template <class V, class Owner>
  TypeBuilder& Field(const std::string& name, V Owner::*member) {
    return Add(name, member, true);
  }
  // Runtime state: written to the dump, not settable from a scene. REFLECT_STATE(member).
  template <class V, class Owner>
  TypeBuilder& State(const std::string& name, V Owner::*member) {
    return Add(name, member, false);
  }
  // Limits the numeric field declared last to [min, max]: a scene file outside them is refused,
  // and the tuning panel keeps to them.
  TypeBuilder& Range(double min, double max) {
    FieldInfo& f = t_.fields.at(last_);
    f.min = min;
    f.max = max;
    return *this;
  }

  // The frame hooks that this type overrides are not called by the scene: another component
  // calls them at its own moment (an enemy army runs its behaviour state's Update in its physics
  // step). Declared by a base, it holds for the derived types too.
  TypeBuilder& DrivenByOwner() {
    t_.hooks = 0;
    return *this;
  }

  // See ComponentType::order.
  TypeBuilder& ExecutionOrder(int order) {
    t_.order = order;
    return *this;
  }

  // A public operation without arguments (scheduled calls, buttons, input scripts).
  // REFLECT_METHOD(Method) names it after the method.
  template <class Owner>
  TypeBuilder& Method(const std::string& name, void (Owner::*method)()) {
    t_.methods.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }, {}});
    return *this;
  }
  // A public operation of one number or flag (buttons pass their `argument`).
  template <class Owner, class A>
  requires std::is_arithmetic_v<A> TypeBuilder& Method(const std::string& name, void (Owner::*method)(A)) {
    auto with = [method](Component& c, float v) {
      A a;
      if constexpr (std::is_same_v<A, bool>)
        a = v != 0;
      else if constexpr (std::is_integral_v<A>)
        a = static_cast<A>(std::lround(v));
      else
        a = static_cast<A>(v);
      (static_cast<T&>(c).*method)(a);
    };
    t_.methods.push_back({name, [with](Component& c) { with(c, 0); }, with});
    return *this;
  }

 private:
  template <class B>
  using TypeBuilderFor = TypeBuilder<B>;

  template <class V, class Owner>
  TypeBuilder& Add(const std::string& name, V Owner::*member, bool settable) {
    FieldInfo f;
    f.name = name;
    f.settable = settable;
    const size_t index = [&] {
      for (size_t i = 0; i < t_.fields.size(); ++i)
        if (t_.fields[i].name == name) return i;  // a derived declaration wins over the base's
      t_.fields.emplace_back();
      return t_.fields.size() - 1;
    }();
    f.load = [member, &t = t_, index](Component& c, const json& j, LoadContext& ctx) {
      V value = static_cast<const T&>(c).*member;
      std::string err = Codec<V>::Load(j, value, ctx);
      if (!err.empty()) return err;
      if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
        const FieldInfo& info = t.fields[index];
        if ((info.min && value < *info.min) || (info.max && value > *info.max))
          return "expected a value from " + FormatLimit(*info.min) + " to " + FormatLimit(*info.max);
      } else {
        (void)t, (void)index;  // only numeric fields have limits
      }
      static_cast<T&>(c).*member = std::move(value);
      return std::string();
    };
    f.dump = [member](const Component& c) { return Codec<V>::Dump(static_cast<const T&>(c).*member); };
    if constexpr (std::is_arithmetic_v<V>) {
      f.getFloat = [member](const Component& c) { return static_cast<float>(static_cast<const T&>(c).*member); };
      f.setFloat = [member](Component& c, float v) { static_cast<T&>(c).*member = static_cast<V>(v); };
    }
    if constexpr (!std::is_void_v<typename EnumOf<V>::type>) f.enumInfo = &EnumInfoFor<typename EnumOf<V>::type>();
    t_.fields[index] = std::move(f);
    last_ = index;
    return *this;
  }

  ComponentType& t_;
  size_t last_ = 0;
};

#define REFLECT_FIELD(member_) Field(#member_, &Self::member_)
#define REFLECT_STATE(member_) State(#member_, &Self::member_)
#define REFLECT_METHOD(method_) Method(#method_, &Self::method_)

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

template <class T>
constexpr unsigned HookMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  return m;
}

// A registration that would make a name mean two things: a programming error, reported at start.
struct RegistrationError : std::logic_error {
  using std::logic_error::logic_error;
};

// The component types and enumerations known by name (the scene loader's table). Only the
// modules' tables add to it, so what a scene may name does not depend on which code ran first.
class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  // Adding the same type again changes nothing; another type under a taken name, or a type whose
  // enumeration's name is taken by another enumeration, throws RegistrationError.
  void Add(const ComponentType& type);
  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
  const EnumInfo* FindEnum(const std::string& name) const;

 private:
  void AddEnum(const EnumInfo& info, const std::string& usedBy);
  std::map<std::string, const ComponentType*> byName_;
  std::map<std::string, const EnumInfo*> enums_;
};

// The declaration of T, built on first use. Building it does not make it loadable by name:
// Register does.
template <class T>
const ComponentType& TypeOf() {
  static ComponentType* type = [] {
    auto* t = new ComponentType();
    t->name = T::kTypeName;
    t->type = std::type_index(typeid(T));
    t->tag = T::TypeTag();
    if constexpr (!std::is_abstract_v<T>) {
      t->create = [t]() -> std::unique_ptr<Component> {
        auto c = std::make_unique<T>();
        c->SetType(t);
        return c;
      };
    }
    t->hooks = HookMaskOf<T>();
    if constexpr (Reflectable<T>) {
      TypeBuilder<T> b(*t);
      T::Reflect(b);
    }
    return t;
  }();
  return *type;
}

// A module's table of types: makes each loadable by name from scene and template files.
template <class... Ts>
void Register() {
  (ComponentRegistry::Get().Add(TypeOf<Ts>()), ...);
}

#define STICKSTACK_COMPONENT(TypeName_)                \
 public:                                               \
  using Self = TypeName_;                              \
  static constexpr const char* kTypeName = #TypeName_; \
  static const void* TypeTag() {                       \
    static const char tag = 0;                         \
    return &tag;                                       \
  }

}  // namespace engine
