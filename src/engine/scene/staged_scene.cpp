#include "engine/scene/staged_scene.h"

#include <algorithm>

#include "engine/scene/scene_builder.h"

namespace engine {

StagedScene::~StagedScene() { Clear(); }

void StagedScene::Clear() {
  // Children first: an object never outlives the parent it is linked to.
  while (!objects_.empty()) objects_.pop_back();
  specs_.clear();
  scene_ = SceneSpec();
  template_.reset();
}

bool StagedScene::Take(SceneBuilder& builder, bool ok) {
  if (!ok) return false;
  objects_ = std::move(builder.Staged());
  specs_ = builder.StagedSpecs();
  return true;
}

bool StagedScene::StageFile(Content& content, const std::string& file, Scene& scratch,
                            std::vector<ContentError>& errors) {
  Clear();
  content_ = &content;
  file_ = file;
  const size_t before = errors.size();
  if (!content.ParseScene(file, scene_, errors)) return false;
  SceneBuilder b(content, scratch, errors, {file, false});
  for (auto& o : scene_.objects) b.Stage(o, nullptr);
  b.LoadFields();
  return Take(b, errors.size() == before);
}

bool StagedScene::StageTemplate(Content& content, const std::string& file, Scene& scratch,
                                std::vector<ContentError>& errors) {
  Clear();
  content_ = &content;
  file_ = file;
  const size_t before = errors.size();
  template_ = content.LoadTemplate(file, errors);
  if (!template_) return false;
  SceneBuilder b(content, scratch, errors, {"", true});
  b.Stage(*template_, nullptr);
  b.StageStandIns(*template_);
  b.LoadFields();
  return Take(b, errors.size() == before);
}

bool StagedScene::ActiveInHierarchy(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->Parent())
    if (!at->ActiveSelf()) return false;
  return true;
}

SceneObject* StagedScene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->Name() == name && ActiveInHierarchy(*o)) return o.get();
  return nullptr;
}

std::string StagedScene::PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

const ObjectSpec* StagedScene::SpecOf(const SceneObject& o) const {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& s) { return s.get() == &o; });
  return it == objects_.end() ? nullptr : specs_[static_cast<size_t>(it - objects_.begin())];
}

std::string StagedScene::FileOf(const SceneObject& o, const Component* component, const std::string& field) const {
  const ObjectSpec* spec = SpecOf(o);
  if (!spec) return file_;
  if (component && !field.empty()) {
    const auto& all = o.Components();
    auto c = std::find_if(all.begin(), all.end(), [&](auto& x) { return x.get() == component; });
    const size_t index = static_cast<size_t>(c - all.begin());
    // Staging makes one component per spec entry, in order, so the two lists line up.
    if (c != all.end() && index < spec->components.size()) {
      const auto& overridden = spec->components[index].overriddenIn;
      if (auto f = overridden.find(field); f != overridden.end()) return f->second;
    }
  }
  return spec->file.empty() ? file_ : spec->file;
}

namespace {

// Whether two specs agree on one of an object's own keys (any other key: they do).
bool SameKey(const ObjectSpec& a, const ObjectSpec& b, const std::string& key) {
  if (key == "tag") return a.tag == b.tag;
  if (key == "layer") return a.layer == b.layer;
  if (key == "active") return a.active == b.active;
  if (key == "position") return a.position == b.position;
  if (key == "rotation") return a.rotation == b.rotation;
  if (key == "scale") return a.scale == b.scale;
  return true;
}

}  // namespace

std::string StagedScene::FileOfKey(const SceneObject& o, const std::string& key) const {
  const ObjectSpec* spec = SpecOf(o);
  if (!spec) return file_;
  // An instance keeps its template's file as its own; the keys it changes were written where
  // the instance stands: the file of the object holding it, or this file at the top.
  if (spec->instanceRoot && !spec->group && content_) {
    std::vector<ContentError> ignored;  // the template loaded once already, for the staging
    auto original = content_->LoadTemplate(spec->file, ignored);
    if (original && !original->group && !SameKey(*original, *spec, key)) return FileThatPlaced(o);
  }
  return spec->file.empty() ? file_ : spec->file;
}

std::string StagedScene::FileThatPlaced(const SceneObject& o) const {
  const ObjectSpec* spec = SpecOf(o);
  if (spec && spec->instanceRoot) return o.Parent() ? FileOf(*o.Parent()) : file_;
  return FileOf(o);
}

}  // namespace engine
