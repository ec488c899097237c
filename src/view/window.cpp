// The game window's loop: events in, fixed frames of the game, one drawing per displayed frame.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <cstdio>

#include "engine/ui/button.h"
#include "view/collider_overlay.h"
#include "view/frame_clock.h"
#include "view/gl_api.h"
#include "view/gl_context.h"
#include "view/key_buttons.h"
#include "view/offscreen.h"
#include "view/overlay.h"
#include "view/pointer_input.h"
#include "view/presenter.h"
#include "view/reload_notice.h"
#include "view/view.h"

namespace view {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "stickstack: %s\n", message.c_str());
  return 1;
}

// Plays frames without drawing up to the frame that reaches `at` seconds, draws that one into an
// offscreen buffer of the window's size and writes it out.
int RunScreenshot(const WindowOptions& options, const Host& host, GlContext& context, Presenter& presenter) {
  int width = 0, height = 0;
  context.DrawableSize(width, height);
  std::string error;
  Offscreen target;
  if (!target.Resize(width, height, error)) return Fail(error);
  host.engine->pointer.screenSize = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
  const long frames = std::max(1L, static_cast<long>(std::ceil(options.screenshotAt / host.frameSeconds - 1e-6)));
  bool drawn = false;
  for (long f = 1; f <= frames; ++f) {
    if (f < frames) {
      host.step({});
      continue;
    }
    host.step([&] {
      target.Bind();
      presenter.Draw(*host.engine, width, height);
      Offscreen::Unbind();
      drawn = true;
    });
  }
  if (!drawn) return Fail("the frame at " + std::to_string(options.screenshotAt) + " s was never drawn");
  if (!WritePng(options.screenshotPath, target.ReadPixels(), width, height, error)) return Fail(error);
  return 0;
}

// The size asked for, or a 9:16 portrait window filling most of the display's height.
void ChooseSize(const WindowOptions& options, bool screenshot, int& width, int& height) {
  width = options.width;
  height = options.height;
  if (width > 0 && height > 0) return;
  int tall = 960;
  SDL_Rect usable;
  if (!screenshot && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) tall = usable.h * 9 / 10;
  if (width > 0) {
    height = width * 16 / 9;
  } else if (height > 0) {
    width = height * 9 / 16;
  } else {
    height = tall;
    width = tall * 9 / 16;
  }
}

// A line of help along the bottom of the window.
void DrawHint(const char* text) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::CalcTextSize(text);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImVec2 at((display.x - size.x) * 0.5f, display.y - size.y - 24);
  dl->AddRectFilled(ImVec2(at.x - 10, at.y - 6), ImVec2(at.x + size.x + 10, at.y + size.y + 6), IM_COL32(0, 0, 0, 140),
                    6);
  dl->AddText(at, IM_COL32(255, 255, 255, 255), text);
}

// A pause in the desktop loop that spares the processor. In the browser the page's animation
// frames pace the loop and a pass must return at once: waiting there would only freeze the page.
void Rest(double seconds) {
#ifdef __EMSCRIPTEN__
  (void)seconds;
#else
  SDL_Delay(static_cast<Uint32>(std::max(0.0, seconds * 1000.0)));
#endif
}

// The playing window, one pass at a time: events in, the fixed frames that are due, and the last
// of them drawn and shown. The desktop runs passes back to back; the browser runs one per
// animation frame.
class WindowLoop {
 public:
  WindowLoop(const WindowOptions& options, const Host& host, std::unique_ptr<GlContext> context,
             std::unique_ptr<Presenter> presenter)
      : options_(options),
        host_(host),
        context_(std::move(context)),
        presenter_(std::move(presenter)),
        clock_(host.frameSeconds),
        pointer_([this](const engine::PointerEvent& e) {
          if (host_.queuePointer) host_.queuePointer(e);
        }),
        ticks_(static_cast<double>(SDL_GetPerformanceFrequency())) {
    overlay_.visible = options.overlay;
    last_ = lastShown_ = SDL_GetPerformanceCounter();
  }
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Returns false once the player has quit (the pass that saw it still runs its frames).
  bool Pass() {
    int windowW = 0, windowH = 0;
    context_->WindowSize(windowW, windowH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.type == SDL_QUIT) quit_ = true;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          // First press pauses, a second one quits.
          if (paused_) quit_ = true;
          paused_ = true;
          pointer_.Release();
        } else if (e.key.keysym.sym == SDLK_F1) {
          overlay_.visible = !overlay_.visible;
        } else if (e.key.keysym.sym == SDLK_F3) {
          colliders_.visible = !colliders_.visible;
#ifndef __EMSCRIPTEN__
        } else if (e.key.keysym.sym == SDLK_F5) {
          // The page has no files to read again: the browser keeps F5 for itself.
          Reload();
#endif
        } else if (!paused_) {
          // Space and Return press the start button; F2 the tuning panel's.
          PressKeyButton(*host_.engine, SDL_GetKeyName(e.key.keysym.sym), host_.queueClick);
        }
      }
      // A press on a tool window (the tuning panels) is the window's, not the game's.
      const bool onToolWindow =
          (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) && ImGui::GetIO().WantCaptureMouse;
      if (!paused_ && !onToolWindow) pointer_.Handle(e, windowW, windowH);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last_) / ticks_;
    last_ = now;

    int width = 0, height = 0;
    context_->DrawableSize(width, height);
    // Canvases lay out, and buttons take presses, for the window as it is now.
    host_.engine->pointer.screenSize =
        engine::Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    auto ui = [&] {
#ifndef __EMSCRIPTEN__
      // What Space presses now; a phone has no keys, and its player taps the button itself.
      if (const engine::Scene* scene = host_.engine->ActiveScene()) {
        const std::string hint = KeyHint(*scene);
        if (!hint.empty()) DrawHint(hint.c_str());
      }
#endif
      if (const engine::Scene* scene = host_.engine->ActiveScene())
        colliders_.Draw(*scene, presenter_->LastDrawList().camera);
      notice_.Draw();
      overlay_.Draw(presenter_->Stats());
      if (paused_ && DrawPausePanel(paused_, host_.engine->prefs)) quit_ = true;
    };
    auto draw = [&] { presenter_->Draw(*host_.engine, width, height, ui); };

    if (paused_) {
      clock_.Reset();
      draw();
      Show();
      if (!options_.vsync) Rest(0.015);  // the game stands still: no need to spin
      return !quit_;
    }
    const int due = clock_.Advance(real);
    if (due == 0) {
      Rest(clock_.UntilNext() - 0.001);
      return !quit_;
    }
    for (int i = 0; i < due; ++i) {
      pointer_.Flush();
      host_.step(i == due - 1 ? std::function<void()>(draw) : std::function<void()>());
    }
    Show();
    return !quit_;
  }

 private:
  // F5: the level read again from disk and started afresh, between two frames.
  void Reload() {
    pointer_.Release();
    notice_.Show(ReloadActiveScene(*host_.engine, host_.sceneFile));
    clock_.Reset();
  }

  // The overlay's frame time runs from one shown frame to the next.
  void Show() {
    context_->Swap();
    const Uint64 shown = SDL_GetPerformanceCounter();
    overlay_.AddFrameTime(static_cast<double>(shown - lastShown_) / ticks_);
    lastShown_ = shown;
  }

  WindowOptions options_;
  Host host_;
  std::unique_ptr<GlContext> context_;  // declared before the presenter, which goes first
  std::unique_ptr<Presenter> presenter_;
  FrameClock clock_;
  PointerInput pointer_;
  Overlay overlay_;
  ColliderOverlay colliders_;
  ReloadNotice notice_;
  bool paused_ = false, quit_ = false;
  Uint64 last_ = 0, lastShown_ = 0;
  double ticks_;
};

// Opens the window and its presenter; returns the exit code of a failure, or 0.
int Open(const WindowOptions& options, const Host& host, std::unique_ptr<GlContext>& context,
         std::unique_ptr<Presenter>& presenter) {
  if (!host.engine || !host.step) return Fail("the window was started without a game to run");
  const bool screenshot = !options.screenshotPath.empty();
  WindowSpec spec;
  std::string error;
  if (!InitVideo(error)) return Fail(error);
  // With no display SDL falls back to a driver that draws nowhere: the game would run unseen.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!screenshot && (driver == "offscreen" || driver == "dummy"))
    return Fail("no display to open a window on (SDL video driver \"" + driver +
                "\"); set DISPLAY, or run with --headless");
  ChooseSize(options, screenshot, spec.width, spec.height);
  spec.fullscreen = options.fullscreen && !screenshot;
  spec.vsync = options.vsync;
  spec.hidden = screenshot;
  spec.msaaSamples = screenshot ? 0 : 4;
  context = GlContext::Create(spec, error);
  if (!context) return Fail(error);
  presenter = std::make_unique<Presenter>();
  if (!presenter->Init(*context, error)) return Fail(error);
  presenter->onToolButton = host.queueClick;
  return 0;
}

}  // namespace

int RunWindow(const WindowOptions& options, const Host& host) {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Presenter> presenter;
  if (int failed = Open(options, host, context, presenter)) return failed;
  if (!options.screenshotPath.empty()) return RunScreenshot(options, host, *context, *presenter);
  WindowLoop loop(options, host, std::move(context), std::move(presenter));
  while (loop.Pass()) {
  }
  return 0;
}

#ifdef __EMSCRIPTEN__
void StartWindowInBrowser(const WindowOptions& options, const Host& host, std::function<void(int)> ended) {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Presenter> presenter;
  if (int failed = Open(options, host, context, presenter)) {
    ended(failed);
    return;
  }
  struct Running {
    WindowLoop loop;
    std::function<void(int)> ended;
  };
  // Owned by the page's main loop from here on, and freed when the player quits.
  auto* running = new Running{WindowLoop(options, host, std::move(context), std::move(presenter)), std::move(ended)};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* r = static_cast<Running*>(arg);
        if (r->loop.Pass()) return;
        emscripten_cancel_main_loop();
        std::function<void(int)> ended = std::move(r->ended);
        delete r;
        ended(0);
      },
      running, 0, false);
}
#endif

}  // namespace view
