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

std::string StagedScene::FileOf(const SceneObject& o, const Component* component, const std::string& field) const {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& s) { return s.get() == &o; });
  if (it == objects_.end()) return file_;
  const ObjectSpec* spec = specs_[static_cast<size_t>(it - objects_.begin())];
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

}  // namespace engine
