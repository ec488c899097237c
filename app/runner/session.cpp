#include "runner/session.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/ui/button.h"
#include "game/flow/event_manager.h"
#include "game/register.h"
#include "runner/contact_check.h"
#include "runner/state_dump.h"

namespace runner {

std::unique_ptr<Session> Session::Open(const Options& options, std::string& error) {
  std::unique_ptr<Session> s(new Session());
  s->options_ = options;
  if (!options.input.empty())
    if (auto err = ReadInputScript(options.input, s->script_)) {
      error = *err;
      return nullptr;
    }
  if (!options.scene.empty() && !std::filesystem::is_regular_file(options.scene)) {
    error = "--scene: no scene file " + options.scene;
    return nullptr;
  }
  engine::EngineOptions eo;
  eo.contentDir = options.content;
  eo.prefsPath = options.prefs.empty() ? DefaultPrefsPath() : options.prefs;
  eo.seed = options.seed;
  // Content is checked before the engine opens the prefs file, so that a broken build list
  // leaves the player's progress untouched.
  {
    engine::Content probe;
    std::vector<engine::ContentError> errors;
    if (!probe.Open(eo.contentDir, errors)) {
      for (auto& e : errors) error += e.ToString() + "\n";
      return nullptr;
    }
  }
  s->engine_ = std::make_unique<engine::Engine>(eo);
  game::RegisterAll();
  return s;
}

bool Session::Start(std::string& error) {
  if (!options_.scene.empty()) {
    // A scene of the build list keeps its build index, so that its level chain goes on from it.
    engine::Content& content = engine_->content;
    const std::string file = content.PathOf(options_.scene);
    if (!engine_->LoadSceneFile(file, content.BuildIndexOfFile(file))) {
      error = "the scene " + options_.scene + " could not be loaded (see the warnings above)";
      return false;
    }
    return true;
  }
  engine_->LoadScene(0);
  if (!engine_->ActiveScene()) {
    error = "the first scene of the build list could not be loaded (see the warnings above)";
    return false;
  }
  return true;
}

void Session::QueuePointer(const engine::PointerEvent& e) {
  InputAction a;
  a.kind = InputAction::Pointer;
  a.pointer = e;
  live_.push_back(a);
}

void Session::QueueClick(const std::string& objectName) {
  InputAction a;
  a.kind = InputAction::Click;
  a.text = objectName;
  live_.push_back(a);
}

void Session::QueueCall(const std::string& call) {
  InputAction a;
  a.kind = InputAction::Call;
  a.text = call;
  live_.push_back(a);
}

void Session::Apply(const InputAction& a) {
  engine::Engine& e = *engine_;
  const std::string where = a.line > 0 ? "input line " + std::to_string(a.line) + ": " : "input: ";
  switch (a.kind) {
    case InputAction::Pointer:
      e.pointer.Queue(a.pointer);
      return;
    case InputAction::Dump: {
      std::string err;
      if (!WriteDump(a.text, err)) e.log.Warning(where + err);
      return;
    }
    case InputAction::Click: {
      std::string reason = "no scene";
      if (!e.ActiveScene() || !engine::PressButton(*e.ActiveScene(), a.text, &reason)) e.log.Warning(where + reason);
      return;
    }
    case InputAction::Call: {
      const std::string type = a.text.substr(0, a.text.find('.'));
      const std::string method = a.text.substr(a.text.find('.') + 1);
      if (type == "EventManager") {
        auto& raises = game::EventManager::RaisesByName();
        if (auto it = raises.find(method); it != raises.end())
          it->second();
        else
          e.log.Warning(where + "EventManager has no raise operation \"" + method + "\" without arguments");
        return;
      }
      engine::Scene* scene = e.ActiveScene();
      if (scene)
        for (auto& o : scene->Objects()) {
          if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
          for (auto& c : o->Components()) {
            if (!c->Enabled() || c->IsDestroying() || !c->Type().IsA(type)) continue;
            if (const engine::MethodInfo* m = c->Type().FindMethod(method)) {
              m->call(*c);
            } else {
              e.log.Warning(where + type + " has no public operation \"" + method + "\" without arguments");
            }
            return;
          }
        }
      e.log.Warning(where + "no active " + type + " in the scene");
      return;
    }
  }
}

void Session::Step(const std::function<void()>& draw) {
  const double now = Now();
  while (next_ < script_.size() && script_[next_].t <= now + 1e-9) Apply(script_[next_++]);
  for (auto& a : live_) {
    a.t = now;
    Apply(a);
    if (!options_.record.empty()) recorded_.push_back(a);
  }
  live_.clear();
  engine_->Frame(options_.dt, draw);
  ++frames_;
}

bool Session::WriteDump(const std::string& path, std::string& error) const {
  try {
    engine::WriteFileAtomically(path, DumpState(*engine_).dump(2) + "\n");
  } catch (const std::exception& ex) {
    error = ex.what();
    return false;
  }
  return true;
}

bool Session::Finish(std::string& error) {
  if (!options_.record.empty()) {
    std::string text;
    for (auto& a : recorded_) text += FormatInputLine(a) + "\n";
    try {
      engine::WriteFileAtomically(options_.record, text);
    } catch (const std::exception& ex) {
      error = ex.what();
      return false;
    }
  }
  if (!options_.dumpState.empty()) return WriteDump(options_.dumpState, error);
  return true;
}

int RunSession(const Options& options, const std::function<int(Session&)>& play) {
  std::string error;
  auto session = Session::Open(options, error);
  if (!session) {
    std::fprintf(stderr, "stickstack: %s\n", error.c_str());
    return 2;
  }
  if (!session->Start(error)) {
    std::fprintf(stderr, "stickstack: %s\n", error.c_str());
    return 1;
  }
  const int code = play(*session);
  if (!session->Finish(error)) {
    std::fprintf(stderr, "stickstack: %s\n", error.c_str());
    return 1;
  }
  return code;
}

int RunHeadless(const Options& options) {
  return RunSession(options, [&options](Session& session) {
    const long frames = static_cast<long>(std::ceil(options.seconds / options.dt - 1e-6));
    for (long i = 0; i < frames; ++i) session.Step();
    engine::Engine& e = session.GetEngine();
    std::printf("stopped after %.3f s (%ld frames) in scene \"%s\" (build index %d)\n", session.Now(),
                session.Frames(), e.ActiveScene() ? e.ActiveScene()->Name().c_str() : "",
                e.ActiveScene() ? e.ActiveScene()->BuildIndex() : -1);
    return 0;
  });
}

int RunCheck(const Options& options) {
  engine::EngineOptions eo;
  eo.contentDir = options.content;
  eo.echoLog = false;
  engine::Content probe;
  std::vector<engine::ContentError> errors;
  if (!probe.Open(eo.contentDir, errors)) {
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    return 1;
  }
  engine::Engine engine(eo);  // prefs in memory: a check never touches the player's file
  game::RegisterAll();
  engine::Scene scratch(engine, "check", -1);
  std::vector<std::string> moreScenes;
  if (!options.scene.empty()) moreScenes.push_back(engine.content.PathOf(options.scene));
  errors = engine.content.CheckAll(scratch, moreScenes);
  for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
  if (!errors.empty()) {
    std::fprintf(stderr, "%zu error(s)\n", errors.size());
    return 1;
  }
  // Not an error: the content loads and runs, but a contact the game reacts to can never happen.
  for (const std::string& w : CheckLayerContacts(eo.contentDir, engine.content.layers))
    std::fprintf(stderr, "warning: %s\n", w.c_str());
  std::printf("content OK: %d scenes in the build\n", engine.content.SceneCount());
  return 0;
}

}  // namespace runner
