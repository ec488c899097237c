/*
 * Turns JSON content files into scene objects in two stages: parsing produces specs, with
 * templates copied in and overrides merged, and a builder turns the specs into detached objects
 * whose fields are loaded once all of them exist. Open has to run first, because it sets the
 * folder that paths are resolved against and the layer names that parsing looks up. Problems are
 * appended to the caller's error list, and a step counts as successful when it has not made that
 * list longer, so one pass can report many. Parsed templates are cached and shared between parsing
 * and field loading.
 */
#include "engine/scene/content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Empty parts are left out: file "a.json", object "Army", field "tag" and message "expected a
// string" give: a.json: object "Army": field "tag": expected a string.
std::string ContentError::ToString() const {
  std::string s = file;
  if (!object.empty()) s += ": object \"" + object + "\"";
  if (!field.empty()) s += ": field \"" + field + "\"";
  return s + ": " + message;
}

// --- layers -----------------------------------------------------------------------------------

LayerTable::LayerTable() {
  // All bits set means that every layer collides with every layer, itself included, until an
  // "ignore" pair clears a bit.
  for (auto& m : masks) m = 0xffffffffu;
  names[0] = "Default";
}

int LayerTable::IndexOf(const std::string& name) const {
  // Unnamed slots are skipped, so an empty name gives -1 instead of the first free slot. If two
  // layers share a name, the lower index wins.
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

// --- files ------------------------------------------------------------------------------------

std::string Content::Resolve(const std::string& file) const { return (fs::path(dir_) / file).string(); }

bool Content::ReadJson(const std::string& file, json& out, std::vector<ContentError>& errors) const {
  // Binary mode hands the parser the file's bytes unchanged, also on platforms that translate line
  // endings in text mode.
  std::ifstream in(Resolve(file), std::ios::binary);
  if (!in) {
    errors.push_back({file, "", "", "cannot open " + Resolve(file)});
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    out = json::parse(ss.str());
  } catch (const json::parse_error& e) {
    errors.push_back({file, "", "", std::string("not valid JSON: ") + e.what()});
    return false;
  }
  return true;
}

// Starts from a clean state, so it can be called again for another folder; cached templates go
// too, since their keys are relative to the old one. An absent physics.json is accepted and leaves
// the default layer table. Both files are examined even if the first is broken, and errors that
// were in the list before the call do not affect the result.
bool Content::Open(const std::string& dir, std::vector<ContentError>& errors) {
  dir_ = dir;
  scenes_.clear();
  templates_.clear();
  layers = LayerTable();
  const size_t before = errors.size();

  json build;
  if (ReadJson("build.json", build, errors)) {
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
      errors.push_back({"build.json", "", "scenes", "expected {\"scenes\": [\"scenes/NAME.json\", ...]}"});
    } else {
      for (auto& s : build["scenes"]) {
        if (!s.is_string()) {
          errors.push_back({"build.json", "", "scenes", "every entry must be a scene file path"});
          continue;
        }
        std::string file = s.get<std::string>();
        std::string name = fs::path(file).stem().string();
        // Scenes are known by file stem, so "scenes/a/One.json" and "scenes/b/One.json" clash. The
        // test has to come before the push_back, or each entry would find itself.
        if (BuildIndexOf(name) >= 0) errors.push_back({"build.json", "", "scenes", "scene \"" + name + "\" is listed twice"});
        scenes_.push_back({name, file});
      }
      if (scenes_.size() < 3)
        errors.push_back({"build.json", "", "scenes", "needs the logo scene, the loading scene and at least one level"});
    }
  }

  json physics;
  if (fs::exists(Resolve("physics.json")) && ReadJson("physics.json", physics, errors)) {
    // On a JSON object, operator[] inserts null for a missing key, so a file without "layers" also
    // ends in the error branch below.
    auto& names = physics["layers"];
    if (!names.is_array() || names.size() > 32) {
      errors.push_back({"physics.json", "", "layers", "expected an array of at most 32 layer names"});
    } else {
      for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].is_string()) {
          errors.push_back({"physics.json", "", "layers", "entry " + std::to_string(i) + " must be a string"});
          continue;
        }
        // The position in the array is the layer number, so entry 0 replaces the name "Default",
        // and a bad entry leaves its slot as it was without shifting the ones after it.
        layers.names[i] = names[i].get<std::string>();
      }
    }
    // The pairs are read after the names are stored, because IndexOf searches those names. A pair
    // with an unknown layer is reported and skipped, while a malformed pair ends the loop; pairs
    // before it stay applied.
    if (physics.contains("ignore")) {
      auto& pairs = physics["ignore"];
      bool ok = pairs.is_array();
      for (size_t i = 0; ok && i < pairs.size(); ++i) {
        auto& p = pairs[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          ok = false;
          break;
        }
        int a = layers.IndexOf(p[0].get<std::string>()), b = layers.IndexOf(p[1].get<std::string>());
        if (a < 0 || b < 0) {
          errors.push_back({"physics.json", "", "ignore",
                            "unknown layer in pair " + std::to_string(i) + ": " + p.dump()});
          continue;
        }
        // Both rows are cleared so that Collides(a, b) and Collides(b, a) agree. For layers 3 and
        // 5, masks[3] loses bit 5 and becomes 0xffffffdf, and masks[5] loses bit 3 and becomes
        // 0xfffffff7.
        layers.masks[a] &= ~(1u << b);
        layers.masks[b] &= ~(1u << a);
      }
      if (!ok) errors.push_back({"physics.json", "", "ignore", "expected an array of [\"LayerA\", \"LayerB\"] pairs"});
    }
  }
  return errors.size() == before;
}

int Content::BuildIndexOf(const std::string& sceneName) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == sceneName) return static_cast<int>(i);
  return -1;
}

// --- parsing ----------------------------------------------------------------------------------

namespace {

// Writes the numbers as it goes, so a bad third element leaves the first two changed. ParseObject
// reports the failure, and its callers then drop the spec.
bool ReadVec3(const json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) return false;
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// Follows one name per level below the root: "Body/Head" takes the root's child Body, then Body's
// child Head. The root's own name is not part of the path, and the first of several siblings with
// the same name wins. The result points into a children vector, so it holds only until that vector
// changes.
ObjectSpec* FindSpec(ObjectSpec& root, const std::string& path) {
  if (path.empty()) return &root;
  ObjectSpec* at = &root;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    auto it = std::find_if(at->children.begin(), at->children.end(), [&](auto& c) { return c.name == part; });
    if (it == at->children.end()) return nullptr;
    at = &*it;
  }
  return at;
}

// Every component takes "enabled": false to start switched off (a renderer hidden until shown).
const char* const kEnabledKey = "enabled";

// The keys ParseObject accepts. Its "unknown key" message spells out the same list, so change the
// two together.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                           "rotation", "scale", "components", "children", "template",
                                           "overrides"};

}  // namespace

// Starts from a template's copy or from defaults, then lays the object's own keys over it. Most
// errors do not stop it, so that one run finds as many as possible, but any error makes it return
// false and the caller drops the object. A failed child therefore fails its parents too. Overrides
// are applied before children are appended, so they can address only objects that came with the
// template.
bool Content::ParseObject(const json& j, const std::string& file, const std::string& parentPath, ObjectSpec& out,
                          std::vector<ContentError>& errors, int depth) {
  const size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back({file, parentPath, "", "an object must be a JSON object"});
    return false;
  }
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // Error paths show "?" for an object without a name; an instance that gives none gets its
  // template's name further down.
  std::string path = JoinPath(parentPath, name.empty() ? "?" : name);
  auto fail = [&](const std::string& field, const std::string& msg) { errors.push_back({file, path, field, msg}); };

  for (auto& [key, value] : j.items())
    if (!kObjectKeys.count(key)) fail(key, "unknown key (expected one of name, tag, layer, active, position, rotation, scale, components, children, template, overrides)");

  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      fail("template", "expected a template path");
      return false;
    }
    if (j.contains("components")) fail("components", "a template instance changes components through \"overrides\"");
    auto tmpl = LoadTemplate(j["template"].get<std::string>(), errors);
    if (!tmpl) {
      // The template's own errors name the template; this one names who asked for it.
      fail("template", "cannot load template \"" + j["template"].get<std::string>() + "\"");
      return false;
    }
    // A copy, because the cached spec is shared and the keys and overrides below must change this
    // instance alone. The copied objects keep the template's file name, so errors in fields they
    // brought along point at the template.
    out = *tmpl;
    out.instanceRoot = true;
    if (name.empty()) path = JoinPath(parentPath, out.name);
  } else {
    out = ObjectSpec();
    out.file = file;
    if (name.empty()) fail("name", "every object needs a name");
    if (j.contains("overrides")) fail("overrides", "only a template instance takes overrides");
  }
  if (!name.empty()) out.name = name;

  if (j.contains("tag")) {
    if (j["tag"].is_string()) out.tag = j["tag"].get<std::string>();
    else fail("tag", "expected a string");
  }
  if (j.contains("layer")) {
    // Either form ends as an index from 0 to 31, so nothing after parsing needs the layer's name.
    auto& l = j["layer"];
    if (l.is_string()) {
      int idx = layers.IndexOf(l.get<std::string>());
      if (idx < 0) fail("layer", "unknown layer \"" + l.get<std::string>() + "\" (see physics.json)");
      else out.layer = idx;
    } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
      out.layer = l.get<int>();
    } else {
      fail("layer", "expected a layer name or a number 0-31");
    }
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean()) out.active = j["active"].get<bool>();
    else fail("active", "expected true or false");
  }
  if (j.contains("position") && !ReadVec3(j["position"], out.position)) fail("position", "expected [x, y, z]");
  if (j.contains("rotation") && !ReadVec3(j["rotation"], out.rotation)) fail("rotation", "expected Euler degrees [x, y, z]");
  if (j.contains("scale") && !ReadVec3(j["scale"], out.scale)) fail("scale", "expected [x, y, z]");

  // Checks names only; the values are checked by each field's loader in LoadFields, when the
  // objects they may refer to exist. It returns false just for an unknown type. Other problems are
  // recorded through fail, which is enough to make the whole object fail.
  auto checkFields = [&](const std::string& type, const json& fields, const std::string& where) {
    const ComponentType* t = ComponentRegistry::Get().Find(type);
    if (!t) {
      fail(where, "unknown component type \"" + type + "\"");
      return false;
    }
    if (!t->create) fail(where, "component type \"" + type + "\" cannot be created (abstract)");
    for (auto& [key, value] : fields.items()) {
      // A type that declares its own "enabled" field has it treated like its other fields.
      // LoadFields repeats this test, and the two must agree.
      if (key == kEnabledKey && !t->FindField(key)) {
        if (!value.is_boolean()) fail(type + "." + key, "expected true or false");
        continue;
      }
      const FieldInfo* f = t->FindField(key);
      if (!f) fail(type + "." + key, "unknown field of " + type);
      else if (!f->settable) fail(type + "." + key, "runtime state of " + type + " cannot be set in a scene");
    }
    return true;
  };

  if (j.contains("components")) {
    if (!j["components"].is_array()) {
      fail("components", "expected an array of {\"type\": ..., fields...}");
    } else {
      for (auto& c : j["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          fail("components", "every component needs a \"type\"");
          continue;
        }
        ComponentSpec cs;
        cs.type = c["type"].get<std::string>();
        // "type" selects the component and is not one of its fields; left in, it would be looked
        // up as a field.
        for (auto& [key, value] : c.items())
          if (key != "type") cs.fields[key] = value;
        if (checkFields(cs.type, cs.fields, "components")) out.components.push_back(std::move(cs));
      }
    }
  }

  if (j.contains("overrides")) {
    if (!j["overrides"].is_array()) {
      fail("overrides", "expected an array");
    } else {
      for (auto& o : j["overrides"]) {
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string()) {
          fail("overrides", "every override needs a \"component\"");
          continue;
        }
        // Without "object" the target is empty, which FindSpec takes as the template's root.
        std::string target = o.value("object", "");
        ObjectSpec* spec = FindSpec(out, target);
        if (!spec) {
          fail("overrides", "no object \"" + target + "\" in template " + j["template"].get<std::string>());
          continue;
        }
        std::string type = o["component"].get<std::string>();
        // "Rigidbody#2" means the second Rigidbody on the object: nth becomes 2, type is cut to
        // "Rigidbody", and the loop below stops when seen reaches 2. Without a suffix the first
        // one is meant. atoi gives 0 for a suffix that is not a number, which matches nothing
        // because seen is at least 1 when compared.
        int nth = 1;
        if (auto hash = type.find('#'); hash != std::string::npos) {
          nth = std::atoi(type.c_str() + hash + 1);
          type = type.substr(0, hash);
        }
        json fields = o.value("fields", json::object());
        if (!fields.is_object()) {
          fail("overrides", "\"fields\" must be an object");
          continue;
        }
        if (!checkFields(type, fields, "overrides")) continue;
        ComponentSpec* cs = nullptr;
        int seen = 0;
        for (auto& c : spec->components)
          if (c.type == type && ++seen == nth) {
            cs = &c;
            break;
          }
        if (!cs) {
          if (!o.value("add", false)) {
            fail("overrides", "object \"" + target + "\" has no " + type + " (set \"add\": true to add one)");
            continue;
          }
          // Reached only when nothing matched, so "add": true on a component that is already there
          // changes it instead of adding a second. The pointer is taken after push_back, which may
          // move the vector's elements.
          spec->components.push_back({type, json::object()});
          cs = &spec->components.back();
        }
        // Merges field by field: fields not named here keep the template's values, and a later
        // override of the same field wins. The file is noted for each field so that a bad value is
        // blamed on the file that wrote it.
        for (auto& [key, value] : fields.items()) {
          cs->fields[key] = value;
          cs->overriddenIn[key] = file;
        }
      }
    }
  }

  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      fail("children", "expected an array of objects");
    } else if (depth > 64) {
      // Bounds the recursion. The top object has depth 0, so an object at depth 64 may still have
      // children and one at depth 65 may not. The count starts again at 0 inside each template
      // file.
      fail("children", "the hierarchy is nested too deeply");
    } else {
      for (auto& c : j["children"]) {
        ObjectSpec child;
        if (ParseObject(c, file, path, child, errors, depth + 1)) out.children.push_back(std::move(child));
      }
    }
  }
  return errors.size() == before;
}

// When it returns false, out may still hold the objects that parsed, so a caller that wants a
// complete scene has to check the result.
bool Content::ParseScene(const std::string& file, SceneSpec& out, std::vector<ContentError>& errors) {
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
  for (auto& o : doc["objects"]) {
    ObjectSpec spec;
    if (ParseObject(o, file, "", spec, errors, 0)) out.objects.push_back(std::move(spec));
  }
  return errors.size() == before;
}

// Returns a shared spec that callers must copy before changing. Only successful loads are cached,
// under the path exactly as given, so a failed template is read again on the next request.
std::shared_ptr<const ObjectSpec> Content::LoadTemplate(const std::string& file, std::vector<ContentError>& errors) {
  if (auto it = templates_.find(file); it != templates_.end()) return it->second;
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), file) != loadingTemplates_.end()) {
    errors.push_back({file, "", "template", "the template includes itself"});
    return nullptr;
  }
  json doc;
  if (!ReadJson(file, doc, errors)) return nullptr;
  // ParseObject can come back here for nested templates. If a.json uses b.json and b.json uses
  // a.json, the list holds both when a.json is asked for again, and the search above refuses it
  // instead of recursing without end. Pushing after ReadJson means that a failed read has nothing
  // to pop.
  loadingTemplates_.push_back(file);
  auto spec = std::make_shared<ObjectSpec>();
  bool ok = ParseObject(doc, file, "", *spec, errors, 0);
  loadingTemplates_.pop_back();
  if (!ok) return nullptr;
  templates_[file] = spec;
  return spec;
}

// --- building ---------------------------------------------------------------------------------

// Builds detached objects from specs, then sets their fields once every object exists, so that
// references can point anywhere in the tree.
class SceneBuilder {
 public:
  SceneBuilder(Content& content, Scene& scene, std::vector<ContentError>& errors)
      : content_(content), scene_(scene), errors_(errors) {}

  // Creates the object and its whole subtree, parent before children. Ownership lies in the flat
  // staged_ list, not with the parent, until the list is handed to Adopt; if it never is, the
  // objects die with the builder. The raw pointers stay valid while the list grows, since only the
  // unique_ptrs move.
  SceneObject* Stage(const ObjectSpec& spec, SceneObject* parent, SceneObject* instanceRoot, const std::string& parentPath) {
    auto owned = std::make_unique<SceneObject>(&scene_, spec.name, scene_.NextObjectId());
    SceneObject* o = owned.get();
    staged_.push_back(std::move(owned));
    std::string path = JoinPath(parentPath, spec.name);
    o->SetTag(spec.tag);
    o->SetLayer(spec.layer);
    o->activeSelf_ = spec.active;
    o->localPosition_ = spec.position;
    o->localRotation_ = EulerDegrees(spec.rotation);
    o->localScale_ = spec.scale;
    if (parent) parent->LinkChild(o);
    // References are searched from the nearest enclosing template instance, so a nested instance
    // takes over for its own subtree. An object outside any instance uses the top object of its
    // tree.
    if (spec.instanceRoot || !instanceRoot) instanceRoot = o;
    for (auto& cs : spec.components) {
      const ComponentType* t = ComponentRegistry::Get().Find(cs.type);
      if (!t || !t->create) {
        errors_.push_back({spec.file, path, "components", "unknown component type \"" + cs.type + "\""});
        continue;
      }
      Component* c = o->AddComponent(t->create());
      pending_.push_back({c, &cs, &spec, path, instanceRoot});
    }
    for (auto& child : spec.children) Stage(child, o, instanceRoot, path);
    return o;
  }

  // Must follow the last Stage call: Find sees only objects already staged, so a reference to a
  // later one would fail. A bad field is recorded and the loop goes on to the next.
  void LoadFields() {
    for (auto& p : pending_) {
      LoadContext ctx;
      ctx.file = p.spec->file;
      ctx.object = p.path;
      SceneObject* root = p.instanceRoot;
      ctx.findObject = [this, root](const std::string& name) { return Find(root, name); };
      // A field loader reports a single string, so template errors are gathered in a local list
      // and the first is folded into that string. It then appears under the field that asked for
      // the template.
      ctx.loadTemplate = [this](const std::string& file, std::string& err) {
        std::vector<ContentError> errs;
        auto spec = content_.LoadTemplate(file, errs);
        if (!spec) {
          err = "cannot load template \"" + file + "\"";
          if (!errs.empty()) err += ": " + errs.front().ToString();
          return TemplateRef{};
        }
        return TemplateRef{spec, file};
      };
      const ComponentType& t = p.component->Type();
      for (auto& [key, value] : p.cs->fields.items()) {
        if (key == kEnabledKey && !t.FindField(key) && value.is_boolean()) {
          p.component->SetEnabled(value.get<bool>());  // not live yet: only the flag changes
          continue;
        }
        // If a scene overrides a field of a template's object, errors in that field name the
        // scene's file; for the other fields they name the template's.
        auto over = p.cs->overriddenIn.find(key);
        const std::string& file = over != p.cs->overriddenIn.end() ? over->second : p.spec->file;
        const FieldInfo* f = t.FindField(key);
        if (!f || !f->settable) {
          errors_.push_back({file, p.path, t.name + "." + key, "unknown field of " + t.name});
          continue;
        }
        // An empty string means that the value was accepted.
        std::string err = f->load(*p.component, value, ctx);
        if (!err.empty()) errors_.push_back({file, p.path, t.name + "." + key, err});
      }
    }
  }

  std::vector<std::unique_ptr<SceneObject>>& Staged() { return staged_; }

 private:
  // One component whose fields still have to be loaded. It points into the spec tree, so the specs
  // must stay alive and unchanged until LoadFields is done.
  struct Pending {
    Component* component;
    const ComponentSpec* cs;
    const ObjectSpec* spec;
    std::string path;
    SceneObject* instanceRoot;
  };

  // Depth first, testing an object before its children, so the first match in that order wins. The
  // root itself can be the match.
  static SceneObject* FindIn(SceneObject* root, const std::string& first) {
    if (root->Name() == first) return root;
    for (SceneObject* c : root->Children())
      if (SceneObject* f = FindIn(c, first)) return f;
    return nullptr;
  }

  // Splits "Body/Head" into first "Body" and rest "Head"; first may be found at any depth, and
  // rest is then followed down from it. The search goes from the enclosing instance to the staged
  // objects to those already in the scene, so nearer objects win over others of the same name. In
  // the last two, a match that lacks rest is passed over for the next one.
  SceneObject* Find(SceneObject* instanceRoot, const std::string& name) {
    std::string first = name.substr(0, name.find('/'));
    std::string rest = name.find('/') == std::string::npos ? "" : name.substr(name.find('/') + 1);
    auto finish = [&](SceneObject* o) -> SceneObject* { return o && !rest.empty() ? o->FindChild(rest) : o; };
    if (instanceRoot)
      if (SceneObject* o = finish(FindIn(instanceRoot, first))) return o;
    for (auto& s : staged_)
      if (s->Name() == first)
        if (SceneObject* o = finish(s.get())) return o;
    // Objects being destroyed are passed over, so that a new reference does not point at something
    // about to go away.
    for (auto& s : scene_.Objects())
      if (s->Name() == first && !s->IsDestroying())
        if (SceneObject* o = finish(s.get())) return o;
    return nullptr;
  }

  Content& content_;
  Scene& scene_;
  std::vector<ContentError>& errors_;
  std::vector<std::unique_ptr<SceneObject>> staged_;
  std::vector<Pending> pending_;
};

bool Content::BuildScene(const SceneSpec& spec, Scene& scene, std::vector<ContentError>& errors,
                         const std::function<void()>& beforeAdopt) {
  const size_t before = errors.size();
  SceneBuilder b(*this, scene, errors);
  for (auto& o : spec.objects) b.Stage(o, nullptr, nullptr, "");
  b.LoadFields();
  // Leaving here destroys the builder and its staged objects; the scene has received none of them
  // and beforeAdopt has not run, so the caller's current state is still intact.
  if (errors.size() != before) return false;
  if (beforeAdopt) beforeAdopt();
  scene.Adopt(std::move(b.Staged()), nullptr);
  return true;
}

// Builds the spec like a small scene of one tree. The returned pointer stays usable after the list
// is moved into the scene, because the move transfers ownership and not the object. It is null
// when any error was added.
SceneObject* Content::Instantiate(const ObjectSpec& spec, Scene& scene, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent, std::vector<ContentError>& errors) {
  const size_t before = errors.size();
  SceneBuilder b(*this, scene, errors);
  SceneObject* root = b.Stage(spec, nullptr, nullptr, "");
  b.LoadFields();
  if (errors.size() != before) return nullptr;
  // Place it in world space, then adopt under the parent keeping that pose.
  root->SetPose(position, rotation);
  scene.Adopt(std::move(b.Staged()), parent);
  return root;
}

// The scratch scene supplies object ids and a place to look up names; nothing is adopted into it.
std::vector<ContentError> Content::CheckAll(Scene& scratch) {
  std::vector<ContentError> errors;
  for (auto& s : scenes_) {
    SceneSpec spec;
    // Objects that parsed are still staged, so that one run reports every error of the file.
    ParseScene(s.file, spec, errors);
    SceneBuilder b(*this, scratch, errors);
    for (auto& o : spec.objects) b.Stage(o, nullptr, nullptr, "");
    b.LoadFields();  // staged objects are dropped with the builder, never brought to life
  }
  // With an error_code, a missing templates folder simply means that there are no templates to
  // check, instead of an exception.
  std::error_code ec;
  fs::path tdir = fs::path(dir_) / "templates";
  if (fs::is_directory(tdir, ec)) {
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(tdir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json")
        files.push_back(fs::relative(e.path(), dir_).generic_string());
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run. The paths are relative with forward slashes, such as "templates/army.json", the form
    // content files use, so templates already loaded by a scene come from the cache.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      auto spec = LoadTemplate(f, errors);
      if (!spec) continue;
      // A new builder for each template keeps its references from resolving to objects staged for
      // another one.
      SceneBuilder b(*this, scratch, errors);
      b.Stage(*spec, nullptr, nullptr, "");
      b.LoadFields();
    }
  }
  return errors;
}

}  // namespace engine
