// Building objects from specs: staging, loading fields, resolving references; and the two ways
// content brings staged objects to life (a whole scene, one template instance).
#include "engine/scene/scene_builder.h"

#include <sstream>

#include "engine/scene/content_internal.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace engine {

using content_detail::JoinPath;
using content_detail::kEnabledKey;

// The content, the scene and the error list are held by reference, so all three must outlive the
// builder.
SceneBuilder::SceneBuilder(Content& content, Scene& scene, std::vector<ContentError>& errors, BuildPurpose purpose)
    : content_(content), scene_(scene), errors_(errors), purpose_(std::move(purpose)) {}

void SceneBuilder::Stage(const ObjectSpec& spec, SceneObject* parent, std::vector<SceneObject*>* placed) {
  StageIn(spec, parent, nullptr, "", placed);
}

// Walks a spec tree depth first, so a parent is staged before its children. `instance` is handed
// down unchanged until a nested template instance or group opens its own, which is how each
// pending field later knows where to look first.
void SceneBuilder::StageIn(const ObjectSpec& spec, SceneObject* parent, Instance* instance,
                           const std::string& parentPath, std::vector<SceneObject*>* placed) {
  // Every object at the top of a build is looked in first by its own fields, as an instance is.
  const bool startsInstance = spec.instanceRoot || spec.group || !instance;
  // The deque keeps earlier entries in place as it grows, so the pointers already handed to
  // pending fields stay valid.
  if (startsInstance) instance = &instances_.emplace_back();
  if (spec.group) {
    std::vector<SceneObject*> members;
    // A group makes no object of its own: its members hang directly under the group's parent and
    // share the group's path. Members of a nested group come back through `members` too, so the
    // outer group's roots include them.
    for (auto& member : spec.children) StageIn(member, parent, instance, parentPath, &members);
    instance->roots = members;
    if (placed) placed->insert(placed->end(), members.begin(), members.end());
    return;
  }

  auto owned = std::make_unique<SceneObject>(&scene_, spec.name, scene_.NextObjectId());
  SceneObject* o = owned.get();
  staged_.push_back(std::move(owned));
  // Pushed in step with staged_ so the indices match. Only the address is kept, so the caller's
  // spec must outlive the builder.
  stagedSpecs_.push_back(&spec);
  const std::string path = JoinPath(parentPath, spec.name);
  o->SetTag(spec.tag);
  o->SetLayer(spec.layer);
  o->activeSelf_ = spec.active;
  o->localPosition_ = spec.position;
  o->localRotation_ = EulerDegrees(spec.rotation);
  o->localScale_ = spec.scale;
  if (parent) parent->LinkChild(o);
  if (startsInstance) instance->roots.push_back(o);
  if (placed) placed->push_back(o);
  for (auto& cs : spec.components) {
    const ComponentType* t = ComponentRegistry::Get().Find(cs.type);
    if (!t || !t->create) {
      // Recorded without stopping, so one build can report several mistakes; callers notice the
      // failure by the grown error list.
      errors_.push_back({spec.file, path, "components", "unknown component type \"" + cs.type + "\""});
      continue;
    }
    Component* c = o->AddComponent(t->create());
    // Fields wait here because a reference may name an object that is staged later.
    pending_.push_back({c, &cs, &spec, path, instance});
  }
  // Children pass no `placed`, since that list is for the top level of the build.
  for (auto& child : spec.children) StageIn(child, o, instance, path, nullptr);
}

void SceneBuilder::StageStandIns(const ObjectSpec& templateSpec) {
  // An expected "/"-path stands in as a chain of objects, sharing the ones already made.
  auto make = [this](const std::string& name, SceneObject* parent) {
    if (parent)
      for (SceneObject* c : parent->Children())
        if (c->Name() == name) return c;
    if (!parent)
      for (auto& s : standIns_)
        if (!s->Parent() && s->Name() == name) return s.get();
    auto owned = std::make_unique<SceneObject>(&scene_, name, scene_.NextObjectId());
    SceneObject* o = owned.get();
    standIns_.push_back(std::move(owned));
    if (parent) parent->LinkChild(o);
    return o;
  };
  for (auto& expected : templateSpec.expects) {
    SceneObject* at = nullptr;
    std::stringstream path(expected.name);
    // With "Level/Door" and then "Level/Key", the second pass finds the existing Level and adds
    // just Key under it.
    for (std::string part; std::getline(path, part, '/');) at = make(part, at);
    // An empty name yields no parts, which leaves nothing to add components to.
    if (!at) continue;
    for (auto& type : expected.components)
      if (const ComponentType* t = ComponentRegistry::Get().Find(type); t && t->create) at->AddComponent(t->create());
  }
}

namespace {

SceneObject* FindIn(SceneObject* root, const std::string& name) {
  if (root->Name() == name) return root;
  for (SceneObject* c : root->Children())
    if (SceneObject* f = FindIn(c, name)) return f;
  return nullptr;
}

}  // namespace

// Splits at the first slash: "Car/Wheel/Hub" looks for an object "Car", then asks it for
// "Wheel/Hub". A candidate lacking the rest of the path is passed over and the search goes on, so
// a same-named object further along can still match.
SceneObject* SceneBuilder::Find(const Instance* instance, const std::string& name) const {
  const size_t slash = name.find('/');
  const std::string first = name.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : name.substr(slash + 1);
  auto finish = [&](SceneObject* o) -> SceneObject* { return o && !rest.empty() ? o->FindChild(rest) : o; };
  if (instance)
    for (SceneObject* root : instance->roots)
      if (SceneObject* o = finish(FindIn(root, first))) return o;
  for (auto* list : {&staged_, &standIns_})
    for (auto& s : *list)
      if (s->Name() == first)
        if (SceneObject* o = finish(s.get())) return o;
  // Reached when nothing staged matches, as when a template instantiated during play refers to an
  // object already in the scene.
  for (auto& s : scene_.Objects())
    if (s->Name() == first && !s->IsDestroying())
      if (SceneObject* o = finish(s.get())) return o;
  return nullptr;
}

std::string SceneBuilder::MissHint(const std::string& fieldFile) const {
  if (purpose_.templateAlone) return " (a template names the objects of the scene that uses it in its \"expects\")";
  // A field written in the scene file itself gets no hint, because the error already names that
  // file.
  if (!purpose_.sceneFile.empty() && fieldFile != purpose_.sceneFile)
    return " (in " + purpose_.sceneFile + ", which uses the template)";
  return {};
}

void SceneBuilder::LoadFields() {
  for (auto& p : pending_) {
    std::vector<std::string> misses;
    LoadContext ctx;
    ctx.file = p.spec->file;
    ctx.object = p.path;
    ctx.findObject = [this, instance = p.instance, &misses](const std::string& name) {
      SceneObject* o = Find(instance, name);
      // Noted on the side because the field's loader decides whether a miss is an error; the names
      // serve just to choose the hint.
      if (!o) misses.push_back(name);
      return o;
    };
    ctx.loadTemplate = [this](const std::string& file, std::string& err) {
      // A separate list folds a failed template load into one message on the field, quoting the
      // first cause, instead of adding its errors to the builder's list.
      std::vector<ContentError> errs;
      auto spec = content_.LoadTemplate(file, errs);
      if (!spec) {
        err = "cannot load template \"" + file + "\"";
        if (!errs.empty()) err += ": " + errs.front().ToString();
        return TemplateRef{};
      }
      if (spec->group) {
        err = "template \"" + file + "\" is a group of objects; a field takes a template of one object";
        return TemplateRef{};
      }
      return TemplateRef{spec, file};
    };
    const ComponentType& t = p.component->Type();
    for (auto& [key, value] : p.cs->fields.items()) {
      // A type that declares its own field under this key takes precedence, and a non-boolean
      // value falls through to be reported as an unknown field.
      if (key == kEnabledKey && !t.FindField(key) && value.is_boolean()) {
        p.component->SetEnabled(value.get<bool>());  // not live yet: only the flag changes
        continue;
      }
      auto over = p.cs->overriddenIn.find(key);
      // An overridden field is blamed on the file that wrote the override, not on the template
      // that made the component.
      const std::string& file = over != p.cs->overriddenIn.end() ? over->second : p.spec->file;
      const FieldInfo* f = t.FindField(key);
      if (!f || !f->settable) {
        errors_.push_back({file, p.path, t.name + "." + key, "unknown field of " + t.name});
        continue;
      }
      // Cleared for each field, or a miss in an earlier one would put a hint on this one's error.
      misses.clear();
      std::string err;
      try {
        err = f->load(*p.component, value, ctx);
      } catch (const json::exception& e) {
        errors_.push_back(content_detail::UncheckedValue(file, e, p.path, t.name + "." + key));
        continue;
      }
      if (!err.empty())
        errors_.push_back({file, p.path, t.name + "." + key, err + (misses.empty() ? "" : MissHint(file))});
    }
  }
}

// --- bringing staged objects to life ----------------------------------------------------------

bool Content::BuildScene(const SceneSpec& spec, Scene& scene, std::vector<ContentError>& errors,
                         const std::function<void()>& beforeAdopt) {
  // The caller's list may already hold errors, so success means no growth: 2 before and 2 after
  // passes, 3 after refuses.
  const size_t before = errors.size();
  SceneBuilder b(*this, scene, errors, {spec.file, false});
  for (auto& o : spec.objects) b.Stage(o, nullptr);
  b.LoadFields();
  // Returning here drops the builder with its detached objects, before `beforeAdopt` has run or
  // the scene has taken anything.
  if (errors.size() != before) return false;
  if (beforeAdopt) beforeAdopt();
  scene.Adopt(std::move(b.Staged()), nullptr);
  return true;
}

SceneObject* Content::Instantiate(const ObjectSpec& spec, Scene& scene, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent, std::vector<ContentError>& errors) {
  if (spec.group) {
    errors.push_back({spec.file, "", "", "a group of objects cannot be instantiated as one object"});
    return nullptr;
  }
  const size_t before = errors.size();
  SceneBuilder b(*this, scene, errors);
  std::vector<SceneObject*> placed;
  // Staged without a parent even when one was given, so the root is still detached when its pose
  // is set.
  b.Stage(spec, nullptr, &placed);
  b.LoadFields();
  if (errors.size() != before || placed.empty()) return nullptr;
  // A spec that is not a group places exactly one object at the top level, so the front entry is
  // the root.
  SceneObject* root = placed.front();
  // Place it in world space, then adopt under the parent keeping that pose.
  root->SetPose(position, rotation);
  // Adoption runs the creation and enable hooks, so the pose has to be set before it. Ownership
  // moves but the objects stay where they are in memory, which keeps `root` usable for the return.
  scene.Adopt(std::move(b.Staged()), parent);
  return root;
}

}  // namespace engine
