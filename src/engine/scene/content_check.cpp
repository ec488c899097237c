// --check: every scene of the build list with the templates it uses, then every template on its
// own, built into a scratch scene and never brought to life.
#include <algorithm>
#include <filesystem>

#include "engine/scene/content.h"
#include "engine/scene/scene_builder.h"

namespace engine {

namespace fs = std::filesystem;

void Content::CheckScene(const std::string& file, Scene& scratch, std::vector<ContentError>& errors) {
  SceneSpec spec;
  // Objects that parsed are still staged, so that one run reports every error of the file.
  ParseScene(file, spec, errors);
  SceneBuilder b(*this, scratch, errors, {file, false});
  for (auto& o : spec.objects) b.Stage(o, nullptr);
  b.LoadFields();  // staged objects are dropped with the builder, never brought to life
}

void Content::CheckTemplateAlone(const std::string& file, Scene& scratch, std::vector<ContentError>& errors) {
  auto spec = LoadTemplate(file, errors);
  if (!spec) return;
  SceneBuilder b(*this, scratch, errors, {"", true});
  b.Stage(*spec, nullptr);
  b.StageStandIns(*spec);
  b.LoadFields();
}

std::vector<ContentError> Content::CheckAll(Scene& scratch, const std::vector<std::string>& moreScenes) {
  std::vector<ContentError> errors;
  for (auto& s : scenes_) CheckScene(s.file, scratch, errors);
  for (auto& file : moreScenes) CheckScene(file, scratch, errors);

  std::error_code ec;
  const fs::path dir = fs::path(dir_) / "templates";
  std::vector<std::string> files;
  if (fs::is_directory(dir, ec))
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json")
        files.push_back(fs::relative(e.path(), dir_).generic_string());
  std::sort(files.begin(), files.end());
  for (auto& f : files) CheckTemplateAlone(f, scratch, errors);

  // A template used by several scenes, or refused each time it is loaded, is reported once.
  std::vector<ContentError> once;
  for (auto& e : errors)
    if (std::find(once.begin(), once.end(), e) == once.end()) once.push_back(e);
  return once;
}

}  // namespace engine
