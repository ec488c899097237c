// stickstack in the browser. The page (web/page.js) turns the URL's parameters into a command
// line, fetches an input script into the file system and keeps the saved progress's folder in the
// browser's storage; from there on this is the desktop game: the same session, the same window
// loop, one pass of it per animation frame.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "runner/options.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "view/audio_output.h"
#include "view/view.h"

namespace {

// Lives as long as the page: the browser's loop calls into it long after main() has returned.
struct WebGame {
  runner::Options options;
  std::unique_ptr<runner::Session> session;
  long lastFrame = -1;  // with --seconds: the run holds still once it has played this many frames
  bool finished = false;
  std::string dumpText;  // what stickstack_dump_state() returned last
  std::unique_ptr<view::AudioOutput> speakers;
};
WebGame* game = nullptr;

// Hands a change of state to the page, which shows it and keeps it for a test to read.
void Report(const char* status, const std::string& text) {
  EM_ASM({ Module.stickstackReport(UTF8ToString($0), UTF8ToString($1)); }, status, text.c_str());
}

// The end of the run: what `stickstack --headless` does after its last frame, with the final
// state dump handed to the page as well as written to --dump-state.
void Finish(const char* status) {
  if (game->finished) return;
  game->finished = true;
  std::string error;
  if (!game->session->Finish(error)) {
    Report("error", error);
    return;
  }
  Report(status, runner::DumpState(game->session->GetEngine()).dump(2) + "\n");
}

bool HasOption(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i)
    if (name == argv[i]) return true;
  return false;
}

}  // namespace

extern "C" {

// The frames the game has played so far (-1 before it starts).
EMSCRIPTEN_KEEPALIVE double stickstack_frame() {
  return game && game->session ? static_cast<double>(game->session->Frames()) : -1;
}

// The state dump of this moment as JSON text, as --dump-state writes it (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* stickstack_dump_state() {
  if (!game || !game->session) return "null";
  game->dumpText = runner::DumpState(game->session->GetEngine()).dump(2) + "\n";
  return game->dumpText.c_str();
}

// Samples the speakers have played so far: 0 until the browser lets the sound out, and while the
// page has no sound at all.
EMSCRIPTEN_KEEPALIVE double stickstack_sound_played() {
  return game && game->speakers && game->speakers->IsOpen() ? static_cast<double>(game->speakers->Played()) : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  game = new WebGame();
  runner::Options& options = game->options;
  options.content = "/content";  // preloaded with the page
  if (auto err = runner::ParseOptions(argc, argv, options)) {
    Report("error", *err);
    return 2;
  }
  // --seconds plays that long, frame for frame as the headless run does, then holds the picture.
  if (HasOption(argc, argv, "--seconds"))
    game->lastFrame = static_cast<long>(std::ceil(options.seconds / options.dt - 1e-6));

  std::string error;
  game->session = runner::Session::Open(options, error);
  if (!game->session) {
    Report("error", error);
    return 2;
  }
  if (!game->session->Start(error)) {
    Report("error", error);
    return 1;
  }

  // The browser holds the sound back until the player's first tap, click or key (the page lets it
  // out then); the frames' samples queue as they do on the desktop.
  game->speakers = std::make_unique<view::AudioOutput>(engine::kAudioSampleRate);
  if (game->speakers->Open())
    game->session->SetAudioOutput([](const float* samples, size_t count) { game->speakers->Push(samples, count); });

  view::WindowOptions window;  // the page's canvas, sized by the page
  view::Host host;
  host.engine = &game->session->GetEngine();
  host.frameSeconds = options.dt;
  host.step = [](const std::function<void()>& draw) {
    runner::Session& session = *game->session;
    if (game->lastFrame >= 0 && session.Frames() >= game->lastFrame) {
      Finish("finished");  // at once when --seconds is 0; later calls find it finished
      if (draw) draw();    // the held frame stays on screen
      return;
    }
    session.Step(draw);
    if (session.Frames() == game->lastFrame) Finish("finished");
  };
  host.queuePointer = [](const engine::PointerEvent& e) { game->session->QueuePointer(e); };
  host.queueCall = [](const std::string& call) { game->session->QueueCall(call); };
  // Space and Return press the screen's button, and the tuning panel's buttons press theirs, as in
  // the desktop's window.
  host.queueClick = [](const std::string& name) { game->session->QueueClick(name); };
  Report("running", "");
  view::StartWindowInBrowser(window, host, [](int code) {
    if (code != 0)
      Report("error", "the game could not open its canvas (see the console)");
    else
      Finish("ended");
  });
  return 0;
}
