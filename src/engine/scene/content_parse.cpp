// Content parsing: scene and template files to specs. Nothing is created here: keys, component
// types and field names are checked now; field values are checked when the objects are built
// (scene_builder.cpp), once every object a reference may name exists.
//
//   ObjectParser::Parse            one OBJECT or template instance, in these parts:
//     StartObject, StartInstance     a new object, or a copy of the template's spec
//     ReadHeader                     name, tag, layer, active, transform
//     ReadComponents                 "components"
//     ApplyOverrides, ApplyOverride  an instance's "overrides" ("Type#n": ParseComponentSelector)
//     ReadChildren                   "children"
//     ReadExpects                    "expects" of a template's root
//   ObjectParser::ParseGroup       a template file that is a group of objects
//   Content::ParseScene, Content::LoadTemplate
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/scene/content.h"
#include "engine/scene/content_internal.h"
#include "engine/scene/reflect.h"

namespace engine {

namespace fs = std::filesystem;
using content_detail::FindPlacedChild;
using content_detail::JoinPath;
using content_detail::kEnabledKey;
using nlohmann::json;

namespace {

// "expects" is missing here because CheckKeys treats it on its own. A key added to this set must
// also go into kObjectKeyList, which the error message prints.
const std::set<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                           "scale", "components", "children", "template", "overrides"};
const char* const kObjectKeyList =
    "name, tag, layer, active, position, rotation, scale, components, children, template, overrides";

// The component an override names: "Rigidbody" is the first Rigidbody of the object,
// "Rigidbody#2" the second. Returns what is wrong, or an empty string.
std::string ParseComponentSelector(const std::string& text, std::string& type, int& nth) {
  const size_t hash = text.find('#');
  // Without a "#", `hash` is npos and substr takes the whole text as the type.
  type = text.substr(0, hash);
  nth = 1;
  if (hash == std::string::npos) return {};
  const std::string number = text.substr(hash + 1);
  const char* end = number.data() + number.size();
  int value = 0;
  auto [stop, ec] = std::from_chars(number.data(), end, value);
  // The number must use up the whole rest of the text: "#", "#2x", "#0", "#-1" and a value too
  // large for an int are all refused. `nth` is still 1 in that case.
  if (number.empty() || number[0] == '-' || ec != std::errc() || stop != end || value < 1)
    return "after \"#\" comes the number of the component among the object's " + type + " components, from 1 (\"" +
           type + "#2\" is the second)";
  nth = value;
  return {};
}

// The spec of a template's object by its "/"-path ("Body/Head"); the root for "".
ObjectSpec* FindSpec(ObjectSpec& root, const std::string& path) {
  if (path.empty()) return &root;
  // Each step goes through FindPlacedChild, so a path does not mention groups: the members of a
  // nested group are found as if they were direct children. The walk ends with null at the first
  // part that is not found.
  ObjectSpec* at = &root;
  std::stringstream ss(path);
  std::string part;
  while (at && std::getline(ss, part, '/')) at = FindPlacedChild(*at, part);
  return at;
}

void MergeExpected(std::vector<ExpectedObject>& into, const ExpectedObject& e) {
  // Entries are joined by name, and each component type is kept once: "Player" with [A] merged
  // with "Player" with [A, B] leaves one "Player" with [A, B].
  auto it = std::find_if(into.begin(), into.end(), [&](const ExpectedObject& x) { return x.name == e.name; });
  if (it == into.end()) {
    into.push_back(e);
    return;
  }
  for (auto& c : e.components)
    if (std::find(it->components.begin(), it->components.end(), c) == it->components.end()) it->components.push_back(c);
}

// A template that holds an instance of another expects what that one expects, so that checking
// it alone, and with each scene, accounts for its nested templates too.
void GatherNestedExpects(const ObjectSpec& node, std::vector<ExpectedObject>& into) {
  for (auto& child : node.children) {
    // An instance root already carries what its own nested templates expect, gathered when it was
    // loaded. The walk still goes below every child, because an instance may sit under a plain
    // object; the merge keeps repeats out.
    if (child.instanceRoot)
      for (auto& e : child.expects) MergeExpected(into, e);
    GatherNestedExpects(child, into);
  }
}

// The size of what a JSON document makes, in the unit of kMaxContentSize: one for each value,
// and one for each character of its strings and keys.
size_t JsonSize(const json& j) {
  // Example: {"name": "Box"} counts 9, which is 1 for the object, 4 for the key, and 1 + 3 for the
  // string. The recursion is bounded by the nesting limit that ParseContentJson applies first.
  if (j.is_string()) return 1 + j.get_ref<const std::string&>().size();
  size_t n = 1;
  if (j.is_object())
    for (auto& [key, value] : j.items()) n += key.size() + JsonSize(value);
  else if (j.is_array())
    for (auto& item : j) n += JsonSize(item);
  return n;
}

// One parser serves one file, and its size and height add up over all objects of that file. A
// nested template is loaded through Content::LoadTemplate with a parser of its own, and its totals
// are then added here.
class ObjectParser {
 public:
  ObjectParser(Content& content, std::string file, std::vector<ContentError>& errors)
      : content_(content), file_(std::move(file)), errors_(errors) {}

  // One OBJECT (or template instance) under `parentPath`. `templateRoot`: the root OBJECT of a
  // template file, which alone may carry "expects". Returns false when anything was refused.
  bool Parse(const json& j, const std::string& parentPath, ObjectSpec& out, int depth, bool templateRoot = false);
  // A template file {"objects": [...], "expects": [...]}.
  bool ParseGroup(const json& doc, ObjectSpec& out);
  // Counts the file's own document; then its instances' copies are counted as they are made.
  bool Start(const json& doc) { return Grow(JsonSize(doc), ""); }
  // What the file has made so far, its template instances' copies included (see ObjectSpec).
  size_t Size() const { return size_; }
  // The greatest depth an object of the file reaches, counted from its root: 0 for a template that
  // is a single object without children.
  int Height() const { return height_; }

 private:
  void Fail(const std::string& path, const std::string& field, const std::string& message) {
    errors_.push_back({file_, path, field, message});
  }
  void CheckKeys(const json& j, const std::string& path, bool templateRoot);
  void StartObject(const json& j, const std::string& name, ObjectSpec& out, const std::string& path);
  bool StartInstance(const json& j, const std::string& parentPath, const std::string& name, ObjectSpec& out,
                     std::string& path, int depth);
  void ReadHeader(const json& j, ObjectSpec& out, const std::string& path);
  void ReadTransform(const json& j, const char* key, Vec3& out, const std::string& path);
  void ReadComponents(const json& j, ObjectSpec& out, const std::string& path);
  void ApplyOverrides(const json& j, ObjectSpec& instance, const std::string& path);
  void ApplyOverride(const json& o, ObjectSpec& instance, const std::string& templateFile, const std::string& path);
  void ReadChildren(const json& j, ObjectSpec& out, const std::string& path, int depth);
  void ReadExpects(const json& list, std::vector<ExpectedObject>& out, const std::string& path);
  // Checks that `type` exists and can be created and that every field of `fields` is one a scene
  // may set. Returns false when the type is unknown (nothing more can be said of it).
  bool CheckFields(const std::string& type, const json& fields, const std::string& path, const std::string& where);
  // Counts `n` more parts of what the file makes; false, with one error for the file, once they
  // pass kMaxContentSize.
  bool Grow(size_t n, const std::string& path);

  Content& content_;
  std::string file_;
  std::vector<ContentError>& errors_;
  size_t size_ = 0;
  int height_ = 0;
  // Once set it stays set, and Parse then refuses every further object of the file.
  bool tooLarge_ = false;
};

bool ObjectParser::Grow(size_t n, const std::string& path) {
  // The error was reported when the limit was first passed, so later calls fail silently.
  if (tooLarge_) return false;
  size_ += n;
  if (size_ <= kMaxContentSize) return true;
  tooLarge_ = true;
  Fail(path, "",
       "the file and the templates it instantiates add up to more than " + std::to_string(kMaxContentSize) +
           " values and characters");
  return false;
}

bool ObjectParser::Parse(const json& j, const std::string& parentPath, ObjectSpec& out, int depth, bool templateRoot) {
  // Success is judged by whether the error count grew. An error in a child or in a loaded template
  // therefore makes the enclosing object fail as well, up to the top-level one.
  const size_t before = errors_.size();
  if (tooLarge_) return false;
  if (!j.is_object()) {
    Fail(parentPath, "", "an object must be a JSON object");
    return false;
  }
  // A name of the wrong type counts as empty here; StartObject or StartInstance reports it.
  const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  std::string path = JoinPath(parentPath, name.empty() ? "?" : name);
  CheckKeys(j, path, templateRoot);
  if (j.contains("template")) {
    // There is no spec to fill when this fails, so the remaining parts are not read. `path` may
    // come back changed, and the parts below must use the new one.
    if (!StartInstance(j, parentPath, name, out, path, depth)) return false;
  } else {
    StartObject(j, name, out, path);
    height_ = std::max(height_, depth);
  }
  if (!out.group) {
    ReadHeader(j, out, path);
    ReadComponents(j, out, path);
  }
  // Overrides come after the template's spec was copied and before ReadChildren, so they reach the
  // template's own objects and not the children this instance adds.
  ApplyOverrides(j, out, path);
  if (!out.group) ReadChildren(j, out, path, depth);
  // When the root is itself an instance, out.expects already holds what was copied from its
  // template, and these entries are merged into it.
  if (templateRoot && j.contains("expects")) ReadExpects(j["expects"], out.expects, path);
  return errors_.size() == before;
}

void ObjectParser::CheckKeys(const json& j, const std::string& path, bool templateRoot) {
  for (auto& [key, value] : j.items()) {
    // An unknown key is reported without ending the parse, so one run can show several mistakes of
    // the same object.
    if (kObjectKeys.count(key)) continue;
    if (key == "expects") {
      if (!templateRoot) Fail(path, key, "only the root of a template file takes \"expects\"");
      continue;
    }
    Fail(path, key, std::string("unknown key (expected one of ") + kObjectKeyList + ")");
  }
}

void ObjectParser::StartObject(const json& j, const std::string& name, ObjectSpec& out, const std::string& path) {
  out = ObjectSpec();
  out.file = file_;
  out.name = name;
  // The message tells an empty or mistyped name from one that was left out.
  if (name.empty()) Fail(path, "name", j.contains("name") ? "expected a name" : "every object needs a name");
  if (j.contains("overrides")) Fail(path, "overrides", "only a template instance takes overrides");
}

bool ObjectParser::StartInstance(const json& j, const std::string& parentPath, const std::string& name, ObjectSpec& out,
                                 std::string& path, int depth) {
  if (!j["template"].is_string()) {
    Fail(path, "template", "expected a template path");
    return false;
  }
  const std::string file = j["template"].get<std::string>();
  if (j.contains("components"))
    Fail(path, "components", "a template instance changes components through \"overrides\"");
  // The result is shared and const. It comes from the cache when the template was loaded before,
  // and the template's errors go into the same list as this file's.
  auto tmpl = content_.LoadTemplate(file, errors_);
  if (!tmpl) {
    // The template's own errors name the template; this one names who asked for it.
    Fail(path, "template", "cannot load template \"" + file + "\"");
    return false;
  }
  // Checked before the copy: instances of instances multiply, and a few lines of a file could
  // otherwise ask for more objects than the memory holds.
  if (depth + tmpl->height > kMaxHierarchyDepth) {
    Fail(path, "template",
         "template \"" + file + "\" would stand more than " + std::to_string(kMaxHierarchyDepth) + " levels deep");
    return false;
  }
  // The template's size already includes the copies it makes itself. A template of size 200 used
  // ten times adds 2000, on top of this file's own document.
  if (!Grow(tmpl->size, path)) return false;
  height_ = std::max(height_, depth + tmpl->height);
  // A deep copy, because the overrides and children that follow change this instance and must not
  // reach the cached template.
  out = *tmpl;
  // GatherNestedExpects uses this mark to find the instances whose expectations a surrounding
  // template takes over.
  out.instanceRoot = true;
  if (out.group) {
    // A group has no object of its own: its members stand where the instance stands.
    path = parentPath;
    // Keys outside kObjectKeys were already reported by CheckKeys, so just the known ones that
    // have no meaning for a group are refused here.
    for (auto& [key, value] : j.items())
      if (key != "template" && key != "overrides" && kObjectKeys.count(key))
        Fail(path, key,
             "template \"" + file + "\" is a group of objects: its instance takes only \"template\" and \"overrides\"");
    return true;
  }
  if (name.empty()) {
    // Replaces the "?" in the path, so that later errors name the object by the name it takes from
    // the template.
    path = JoinPath(parentPath, out.name);
    if (j.contains("name")) Fail(path, "name", "expected a name (leave it out to keep the template's)");
  } else {
    out.name = name;
  }
  return true;
}

// A key that is absent or refused leaves its value alone. For an instance that is the value copied
// from the template, so it states just what differs.
void ObjectParser::ReadHeader(const json& j, ObjectSpec& out, const std::string& path) {
  if (j.contains("tag")) {
    if (j["tag"].is_string())
      out.tag = j["tag"].get<std::string>();
    else
      Fail(path, "tag", "expected a string");
  }
  if (j.contains("layer")) {
    auto& l = j["layer"];
    if (l.is_string()) {
      // Names are looked up in the table filled by Content::Open, so that has to run before scenes
      // or templates are parsed.
      int idx = content_.layers.IndexOf(l.get<std::string>());
      if (idx < 0)
        Fail(path, "layer", "unknown layer \"" + l.get<std::string>() + "\" (see physics.json)");
      else
        out.layer = idx;
    } else if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < 32) {
      out.layer = l.get<int>();
    } else {
      Fail(path, "layer", "expected a layer name or a number 0-31");
    }
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean())
      out.active = j["active"].get<bool>();
    else
      Fail(path, "active", "expected true or false");
  }
  ReadTransform(j, "position", out.position, path);
  ReadTransform(j, "rotation", out.rotation, path);
  ReadTransform(j, "scale", out.scale, path);
}

void ObjectParser::ReadTransform(const json& j, const char* key, Vec3& out, const std::string& path) {
  if (!j.contains(key)) return;
  const bool degrees = std::string_view(key) == "rotation";
  // Read into a local first, so that a refused value leaves `out` as it was, with no half-written
  // vector.
  Vec3 v;
  if (auto err = LoadFloats(j[key], &v.x, 3); !err.empty()) {
    Fail(path, key, err + (degrees ? " (Euler degrees [x, y, z])" : " [x, y, z]"));
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(v[i]) <= kMaxTransformValue)) {
      Fail(path, key,
           "expected values from -" + FormatLimit(kMaxTransformValue) + " to " + FormatLimit(kMaxTransformValue));
      return;
    }
  out = v;
}

bool ObjectParser::CheckFields(const std::string& type, const json& fields, const std::string& path,
                               const std::string& where) {
  const ComponentType* t = ComponentRegistry::Get().Find(type);
  if (!t) {
    Fail(path, where, "unknown component type \"" + type + "\"");
    return false;
  }
  // Reported, but the fields are still checked, so that their errors show in the same run.
  if (!t->create) Fail(path, where, "component type \"" + type + "\" cannot be created (abstract)");
  for (auto& [key, value] : fields.items()) {
    const FieldInfo* f = t->FindField(key);
    // A type that declares its own "enabled" field has it checked like any other field. For the
    // rest the key is accepted here, and its value must be a boolean.
    if (key == kEnabledKey && !f) {
      if (!value.is_boolean()) Fail(path, type + "." + key, "expected true or false");
      continue;
    }
    if (!f)
      Fail(path, type + "." + key, "unknown field of " + type);
    else if (!f->settable)
      Fail(path, type + "." + key, "runtime state of " + type + " cannot be set in a scene");
  }
  // True even when fields were refused: the result just says that the type is known. The errors
  // added make Parse fail.
  return true;
}

void ObjectParser::ReadComponents(const json& j, ObjectSpec& out, const std::string& path) {
  if (!j.contains("components")) return;
  if (!j["components"].is_array()) {
    Fail(path, "components", "expected an array of {\"type\": ..., fields...}");
    return;
  }
  for (auto& c : j["components"]) {
    // A component without a usable type is skipped with an error, and the ones after it are still
    // read.
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail(path, "components", "every component needs a \"type\"");
      continue;
    }
    ComponentSpec cs;
    cs.type = c["type"].get<std::string>();
    for (auto& [key, value] : c.items())
      if (key != "type") cs.fields[key] = value;
    if (CheckFields(cs.type, cs.fields, path, "components")) out.components.push_back(std::move(cs));
  }
}

void ObjectParser::ApplyOverrides(const json& j, ObjectSpec& instance, const std::string& path) {
  if (!j.contains("overrides") || !j.contains("template")) return;  // a plain object was refused already
  if (!j["overrides"].is_array()) {
    Fail(path, "overrides", "expected an array");
    return;
  }
  // Reading it as a string needs no check: StartInstance has refused any other type, and Parse
  // stops there.
  const std::string templateFile = j["template"].get<std::string>();
  for (auto& o : j["overrides"]) ApplyOverride(o, instance, templateFile, path);
}

void ObjectParser::ApplyOverride(const json& o, ObjectSpec& instance, const std::string& templateFile,
                                 const std::string& path) {
  auto fail = [&](const std::string& message) { Fail(path, "overrides", message); };
  if (!o.is_object() || !o.contains("component") || !o["component"].is_string()) {
    fail("every override needs a \"component\"");
    return;
  }
  const std::string selector = o["component"].get<std::string>();
  // The types of "object", "add" and "fields" are checked before o.value() reads them, because
  // value() throws when a key is present with another type.
  if (o.contains("object") && !o["object"].is_string()) {
    fail("override of " + selector + ": \"object\" must be the \"/\"-path of an object of " + templateFile);
    return;
  }
  // Left out, "object" means the root of the template, which FindSpec returns for an empty path.
  const std::string target = o.value("object", "");
  const std::string what = "override of " + selector + " on \"" + target + "\": ";
  for (auto& [key, value] : o.items())
    if (key != "object" && key != "component" && key != "fields" && key != "add")
      fail(what + "unknown key \"" + key + "\" (expected object, component, fields, add)");
  if (o.contains("add") && !o["add"].is_boolean()) {
    fail(what + "\"add\" must be true or false");
    return;
  }
  if (o.contains("fields") && !o["fields"].is_object()) {
    fail(what + "\"fields\" must be an object");
    return;
  }
  const bool add = o.value("add", false);
  const json fields = o.value("fields", json::object());

  // A group's root stands for no object, so an override without "object" would have nothing to
  // change.
  if (instance.group && target.empty()) {
    fail(what + "template " + templateFile + " is a group of objects: \"object\" names one of them");
    return;
  }
  ObjectSpec* spec = FindSpec(instance, target);
  if (!spec) {
    fail("no object \"" + target + "\" in template " + templateFile);
    return;
  }
  std::string type;
  int nth = 1;
  if (auto err = ParseComponentSelector(selector, type, nth); !err.empty()) {
    fail(what + err);
    return;
  }
  // This ends the override just for an unknown type. Refused fields are still copied below, but
  // their errors keep the object from being accepted.
  if (!CheckFields(type, fields, path, "overrides")) return;

  ComponentSpec* cs = nullptr;
  // Counts components of this type alone. With Rigidbody, Collider, Rigidbody, the selector
  // "Rigidbody#2" passes the first with `seen` 1, skips the Collider and stops at the third with
  // `seen` 2.
  int seen = 0;
  for (auto& c : spec->components)
    if (c.type == type && ++seen == nth) {
      cs = &c;
      break;
    }
  if (!cs) {
    // "add" matters just when the component is missing. If it exists, its fields are changed and
    // no second one is made.
    if (!add) {
      fail("object \"" + target + "\" has no " + selector + " (set \"add\": true to add one)");
      return;
    }
    // Adding makes the next one of its type; a number past that would name a component that
    // still does not exist.
    if (nth != seen + 1) {
      fail(what + "the object has " + std::to_string(seen) + " " + type + ", so \"add\" makes " + type + "#" +
           std::to_string(seen + 1));
      return;
    }
    spec->components.push_back({type, json::object()});
    // Taken after push_back, which may move the vector's elements and would leave an earlier
    // pointer dangling.
    cs = &spec->components.back();
  }
  for (auto& [key, value] : fields.items()) {
    // Fields not named keep the template's values. If a field is overridden again at an outer
    // level, the last value wins, and `overriddenIn` names the file it came from.
    cs->fields[key] = value;
    cs->overriddenIn[key] = file_;
  }
}

void ObjectParser::ReadChildren(const json& j, ObjectSpec& out, const std::string& path, int depth) {
  if (!j.contains("children")) return;
  if (!j["children"].is_array()) {
    Fail(path, "children", "expected an array of objects");
    return;
  }
  // An object at the deepest level may not have the key at all: even an empty "children" array is
  // refused there.
  if (depth >= kMaxHierarchyDepth) {
    Fail(path, "children", "children nested more than " + std::to_string(kMaxHierarchyDepth) + " levels deep");
    return;
  }
  for (auto& c : j["children"]) {
    ObjectSpec child;
    // A child with an error is left out, but its siblings are still parsed. For an instance,
    // accepted children are added after those copied from the template.
    if (Parse(c, path, child, depth + 1)) out.children.push_back(std::move(child));
  }
}

void ObjectParser::ReadExpects(const json& list, std::vector<ExpectedObject>& out, const std::string& path) {
  const char* const shape = "expected an array of {\"name\": ..., \"components\": [types]}";
  if (!list.is_array()) {
    Fail(path, "expects", shape);
    return;
  }
  for (auto& e : list) {
    // Tells a missing name from a malformed one, so that the message can either show the expected
    // shape or quote the name.
    const bool named = e.is_object() && e.contains("name") && e["name"].is_string();
    const std::string name = named ? e["name"].get<std::string>() : "";
    // A path must have no empty part: "/Body", "Body/" and "Body//Head" are refused.
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos) {
      Fail(path, "expects",
           named ? "expected object \"" + name + "\": a name or \"/\"-path of the scene's objects" : shape);
      continue;
    }
    ExpectedObject expected;
    expected.name = name;
    const std::string what = "expected object \"" + expected.name + "\": ";
    for (auto& [key, value] : e.items())
      if (key != "name" && key != "components") Fail(path, "expects", what + "unknown key \"" + key + "\"");
    // Without "components" the entry asks just for an object of that name.
    if (e.contains("components")) {
      if (!e["components"].is_array()) {
        Fail(path, "expects", what + "\"components\" must be an array of component types");
        continue;
      }
      for (auto& c : e["components"]) {
        const ComponentType* t = c.is_string() ? ComponentRegistry::Get().Find(c.get<std::string>()) : nullptr;
        // A type that is refused here is left out of the list, and the remaining types are still
        // checked.
        if (!t)
          Fail(path, "expects", what + "unknown component type " + c.dump());
        else if (!t->create)
          Fail(path, "expects", what + "component type \"" + t->name + "\" is abstract; name one an object can carry");
        else
          expected.components.push_back(t->name);
      }
    }
    // Merging instead of appending lets the same object be listed twice; its component types are
    // then joined.
    MergeExpected(out, expected);
  }
}

bool ObjectParser::ParseGroup(const json& doc, ObjectSpec& out) {
  const size_t before = errors_.size();
  out = ObjectSpec();
  out.file = file_;
  // This spec is a holder for its members and has no name. Parse skips the header, components and
  // children of an instance made from it.
  out.group = true;
  for (auto& [key, value] : doc.items())
    if (key != "objects" && key != "expects")
      Fail("", key, "unknown key of a group template (expected objects, expects)");
  // The caller must have made sure that "objects" exists: `doc` is const, and operator[] on a
  // const object may not be used with an absent key.
  if (!doc["objects"].is_array()) {
    Fail("", "objects", "a group template is {\"objects\": [...]}");
    return false;
  }
  for (auto& o : doc["objects"]) {
    ObjectSpec member;
    // Members start at depth 1, so the group counts as a level of its own in the height. An
    // instance at depth 3 of a group of childless members is measured as reaching depth 4.
    if (Parse(o, "", member, 1)) out.children.push_back(std::move(member));
  }
  if (doc.contains("expects")) ReadExpects(doc["expects"], out.expects, "");
  return errors_.size() == before;
}

}  // namespace

bool Content::ParseScene(const std::string& file, SceneSpec& out, std::vector<ContentError>& errors) {
  // The return value tells whether this call added errors. Even when it is false, `out` may hold
  // the objects that parsed without one.
  const size_t before = errors.size();
  out = SceneSpec();
  out.file = file;
  out.name = fs::path(file).stem().string();
  json doc;
  if (!ReadJson(file, doc, errors)) return false;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back({file, "", "objects", "a scene file is {\"objects\": [...]}"});
    return false;
  }
  for (auto& [key, value] : doc.items())
    if (key != "objects") errors.push_back({file, "", key, "unknown key of a scene file"});
  ObjectParser parser(*this, file, errors);
  // The document's own size is counted before any object is read, so a scene too large by itself
  // stops before its templates are loaded.
  if (!parser.Start(doc)) return false;
  try {
    for (auto& o : doc["objects"]) {
      ObjectSpec spec;
      // Top-level objects have depth 0 and an empty parent path. One that is refused is dropped
      // together with everything below it.
      if (parser.Parse(o, "", spec, 0)) out.objects.push_back(std::move(spec));
    }
  } catch (const json::exception& e) {
    errors.push_back(content_detail::UncheckedValue(file, e));
    // An exception breaks off the walk in the middle, so the objects gathered so far are dropped
    // instead of passing for the whole scene.
    out.objects.clear();
  }
  return errors.size() == before;
}

std::shared_ptr<const ObjectSpec> Content::LoadTemplate(const std::string& file, std::vector<ContentError>& errors) {
  // The key is the path exactly as written, so two spellings of one file are loaded and cached
  // separately.
  if (auto it = templates_.find(file); it != templates_.end()) return it->second;
  // `loadingTemplates_` is the chain of templates being parsed right now. If A holds B and B holds
  // A, the second request for A finds it here; without this the loading would recurse without end.
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), file) != loadingTemplates_.end()) {
    errors.push_back({file, "", "template", "the template includes itself"});
    return nullptr;
  }
  json doc;
  if (!ReadJson(file, doc, errors)) return nullptr;
  // Pushed once the file has been read, so the early returns above have nothing to pop.
  loadingTemplates_.push_back(file);
  auto spec = std::make_shared<ObjectSpec>();
  ObjectParser parser(*this, file, errors);
  bool ok = parser.Start(doc);
  try {
    // An "objects" key makes the file a group; otherwise the document itself is the root object.
    // If Start has failed, the condition is false and Parse returns false at once, because the
    // parser is already marked as too large.
    ok = ok && doc.is_object() && doc.contains("objects") ? parser.ParseGroup(doc, *spec)
                                                          : parser.Parse(doc, "", *spec, 0, true);
  } catch (const json::exception& e) {
    errors.push_back(content_detail::UncheckedValue(file, e));
  }
  loadingTemplates_.pop_back();
  // A refused template is not cached, so the next request for it reads the file and reports its
  // errors again.
  if (!ok) return nullptr;
  // Size, height and expectations must be complete before the spec goes into the cache, because
  // StartInstance reads the first two to check its limits and then copies the whole spec.
  spec->size = parser.Size();
  spec->height = parser.Height();
  GatherNestedExpects(*spec, spec->expects);
  templates_[file] = spec;
  return spec;
}

}  // namespace engine
