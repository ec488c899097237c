#include "runner/session.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/scene/operations.h"
#include "engine/ui/button.h"
#include "game/flow/prefs_limits.h"
#include "game/register.h"
#include "game/rules/level_rules.h"
#include "runner/contact_check.h"
#include "runner/state_dump.h"

namespace runner {

std::unique_ptr<Session> Session::Open(const Options& options, std::string& error) {
  std::unique_ptr<Session> s(new Session());
  s->options_ = options;
  if (!options.input.empty()) {
    std::error_code ec;
    if (!options.dumpDir.empty() && !std::filesystem::is_directory(options.dumpDir, ec)) {
      error = "--dump-dir " + options.dumpDir + ": not a folder";
      return nullptr;
    }
    s->dumpFolder_ = DumpFolder(options.input, options.dumpDir);
    if (auto err = ReadInputScript(options.input, s->script_, s->dumpFolder_)) {
      error = *err;
      return nullptr;
    }
  }
  if (!options.scene.empty() && !std::filesystem::is_regular_file(options.scene)) {
    error = "--scene: no scene file " + options.scene;
    return nullptr;
  }
  engine::EngineOptions eo;
  eo.contentDir = options.content;
  eo.prefsPath = options.prefsInMemory ? std::string() : options.prefs.empty() ? DefaultPrefsPath() : options.prefs;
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
  if (!options.audioWav.empty() && !s->wav_.Open(options.audioWav, engine::kAudioSampleRate, error)) {
    error = "--audio-wav: " + error;
    return nullptr;
  }
  s->engine_ = std::make_unique<engine::Engine>(eo);
  // Without a window, --width and --height stand for the screen: the canvases lay out for it and
  // pointer presses find their buttons on it, so that a recording made on a phone-shaped screen
  // replays to the same presses. A window gives its own size every frame instead.
  if (options.headless && (options.width > 0 || options.height > 0)) {
    const int width = options.width > 0 ? options.width : options.height * 9 / 16;
    const int height = options.height > 0 ? options.height : options.width * 16 / 9;
    s->engine_->pointer.screenSize = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
  }
  game::RegisterAll();
  game::LimitPrefsKeys(s->engine_->prefs);
  if (s->wav_.IsOpen()) s->StartMixer();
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

void Session::StartMixer() {
  if (mixer_) return;
  // Its own seed: the pitches drawn for the sounds never touch the game's random numbers.
  mixer_ = std::make_unique<engine::AudioMixer>(engine::GameSounds(), options_.seed);
  engine_->audio.SetListening(true);
}

void Session::SetAudioOutput(std::function<void(const float*, size_t)> output) {
  audioOutput_ = std::move(output);
  if (audioOutput_) StartMixer();
}

void Session::MixFrame() {
  if (!mixer_) return;
  mixer_->SetSettings(engine::ReadAudioSettings(engine_->prefs));
  audioBlock_.clear();
  mixer_->RenderFrame(engine_->audio, options_.dt, audioBlock_);
  if (wav_.IsOpen()) wav_.Write(audioBlock_.data(), audioBlock_.size());
  if (audioOutput_) audioOutput_(audioBlock_.data(), audioBlock_.size());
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
      // Checked again now: a link put in the folder since the script was read must not lead out.
      std::string err;
      const auto file = ResolveDumpPath(dumpFolder_, a.text, err);
      if (!file || !WriteDump(*file, err)) e.log.Warning(where + err);
      return;
    }
    case InputAction::Click: {
      std::string reason = "no scene";
      if (!e.ActiveScene() || !engine::PressButton(*e.ActiveScene(), a.text, &reason)) e.log.Warning(where + reason);
      return;
    }
    case InputAction::Call: {
      std::string reason;
      if (!engine::CallOperation(e.ActiveScene(), a.text, reason)) e.log.Warning(where + reason);
      return;
    }
  }
}

void Session::Step(const std::function<void()>& draw) {
  const double now = Now();
  while (next_ < script_.size() && script_[next_].t <= now + 1e-9) Apply(script_[next_++]);
  if (beforeFrame_) beforeFrame_(*this);
  for (auto& a : live_) {
    a.t = now;
    Apply(a);
    if (!options_.record.empty()) recorded_.push_back(a);
  }
  live_.clear();
  engine_->Frame(options_.dt, draw);
  MixFrame();
  ++frames_;
}

bool Session::WriteDump(const std::string& path, std::string& error) const {
  try {
    // Log lines may quote bytes from broken files; they are replaced rather than failing the dump.
    engine::WriteFileAtomically(
        path, DumpState(*engine_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  } catch (const std::exception& ex) {
    error = ex.what();
    return false;
  }
  return true;
}

bool Session::Finish(std::string& error) {
  if (!wav_.Close(error)) return false;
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
    std::printf("stopped after %.3f s (%ld frames) in scene \"%s\" (build index %d)\n", session.Now(), session.Frames(),
                e.ActiveScene() ? e.ActiveScene()->Name().c_str() : "",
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
  for (auto& e : game::CheckLevels(engine.content, scratch)) errors.push_back(e);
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
