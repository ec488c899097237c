// libFuzzer harness for the scene and template loader: any bytes, read as a scene file and as a
// template file (parsed, staged and every field loaded into a scratch scene, with the game's
// types registered and the shipped templates to instantiate), are refused or accepted without a
// crash; every error names its file; and no value reaches a reader unchecked (the loader's net
// for an exception of the JSON library never catches anything).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/content_internal.h"
#include "engine/scene/scene_builder.h"
#include "game/register.h"

namespace {

[[noreturn]] void Fail(const char* what, const engine::ContentError& e) {
  std::fprintf(stderr, "scene loader: %s\n%s\n", what, e.ToString().c_str());
  std::abort();
}

// `input`: an error may quote the input, so the net's words count only when the input lacks them.
void CheckErrors(const std::vector<engine::ContentError>& errors, const std::string& input) {
  const std::string net = engine::content_detail::kUncheckedValue;
  const bool quotable = input.find(net) != std::string::npos;
  for (auto& e : errors) {
    if (e.file.empty()) Fail("an error names no file", e);
    if (e.message.empty()) Fail("an error says nothing", e);
    if (!quotable && e.message.find(net) != std::string::npos) Fail("a value was read before it was checked", e);
  }
}

// The input is written to a folder of its own, outside the content folder, and named by its
// absolute path: no input can name it as a template (the folder's name is random), so that the
// shipped templates, cached across inputs, are all an input can instantiate.
const std::string& InputFile() {
  static const std::string* file = [] {
    char pattern[] = "/tmp/stickstack-scene-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    static const std::string folder = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return new std::string(folder + "/input.json");
  }();
  return *file;
}

std::unique_ptr<engine::Engine> MakeEngine() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  auto e = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<engine::Engine> engine = MakeEngine();
  // Object ids count up for the engine's whole life; start again long before they could overflow.
  if (engine->NextObjectId() > 1'000'000'000) {
    engine.reset();
    engine = MakeEngine();
  }
  engine->log.Clear();
  const std::string& file = InputFile();
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << input;
  }

  // As a scene: what loading a level does up to bringing it to life, and what --check does.
  {
    std::vector<engine::ContentError> errors;
    engine::SceneSpec spec;
    engine->content.ParseScene(file, spec, errors);
    engine::Scene scratch(*engine, "fuzz", -1);
    engine::SceneBuilder b(engine->content, scratch, errors, {file, false});
    for (auto& o : spec.objects) b.Stage(o, nullptr);
    b.LoadFields();
    CheckErrors(errors, input);
  }

  // As a template on its own, as --check reads one: a fresh content, so that the template read
  // is this input and not one cached from an earlier input.
  {
    std::vector<engine::ContentError> errors;
    engine::Content content;
    content.Open(STICKSTACK_CONTENT_DIR, errors);
    CheckErrors(errors, input);
    if (auto spec = content.LoadTemplate(file, errors)) {
      engine::Scene scratch(*engine, "fuzz", -1);
      engine::SceneBuilder b(content, scratch, errors, {"", true});
      b.Stage(*spec, nullptr);
      b.StageStandIns(*spec);
      b.LoadFields();
    }
    CheckErrors(errors, input);
  }
  return 0;
}
