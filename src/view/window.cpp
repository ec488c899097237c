// The game window's loop: events in, fixed frames of the game, one drawing per displayed frame.
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <cstdio>

#include "engine/scene/operations.h"
#include "view/frame_clock.h"
#include "view/gl_context.h"
#include "view/offscreen.h"
#include "view/overlay.h"
#include "view/pointer_input.h"
#include "view/presenter.h"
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
  dl->AddRectFilled(ImVec2(at.x - 10, at.y - 6), ImVec2(at.x + size.x + 10, at.y + size.y + 6), IM_COL32(0, 0, 0, 140), 6);
  dl->AddText(at, IM_COL32(255, 255, 255, 255), text);
}

}  // namespace

int RunWindow(const WindowOptions& options, const Host& host) {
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
  auto context = GlContext::Create(spec, error);
  if (!context) return Fail(error);
  Presenter presenter;
  if (!presenter.Init(*context, error)) return Fail(error);
  if (screenshot) return RunScreenshot(options, host, *context, presenter);

  FrameClock clock(host.frameSeconds);
  PointerInput pointer([&](const engine::PointerEvent& e) {
    if (host.queuePointer) host.queuePointer(e);
  });
  Overlay overlay;
  overlay.visible = options.overlay;
  bool paused = false, quit = false, started = false;
  Uint64 last = SDL_GetPerformanceCounter(), lastShown = last;
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());

  while (!quit) {
    int windowW = 0, windowH = 0;
    context->WindowSize(windowW, windowH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          // First press pauses, a second one quits.
          if (paused) quit = true;
          paused = true;
          pointer.Release();
        } else if (e.key.keysym.sym == SDLK_F1) {
          overlay.visible = !overlay.visible;
        } else if ((e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_RETURN) && !paused) {
          // The game names what its start action does; the session records it as a call.
          const std::string call = engine::ActionCall(engine::kStartAction);
          if (host.queueCall && !call.empty()) host.queueCall(call);
          started = true;
        }
      }
      if (!paused) pointer.Handle(e, windowW, windowH);
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last) / ticks;
    last = now;

    int width = 0, height = 0;
    context->DrawableSize(width, height);
    // Canvases lay out, and buttons take presses, for the window as it is now.
    host.engine->pointer.screenSize =
        engine::Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    auto ui = [&] {
      if (!started) DrawHint("Space: start    drag: steer, stack and spread    Esc: pause");
      overlay.Draw(presenter.Stats());
      if (paused && DrawPausePanel(paused)) quit = true;
    };
    auto draw = [&] { presenter.Draw(*host.engine, width, height, ui); };

    // The overlay's frame time runs from one shown frame to the next.
    auto show = [&] {
      context->Swap();
      const Uint64 shown = SDL_GetPerformanceCounter();
      overlay.AddFrameTime(static_cast<double>(shown - lastShown) / ticks);
      lastShown = shown;
    };
    if (paused) {
      clock.Reset();
      draw();
      show();
      if (!options.vsync) SDL_Delay(15);  // the game stands still: no need to spin
      continue;
    }
    const int due = clock.Advance(real);
    if (due == 0) {
      SDL_Delay(static_cast<Uint32>(std::max(0.0, clock.UntilNext() * 1000.0 - 1.0)));
      continue;
    }
    for (int i = 0; i < due; ++i) {
      pointer.Flush();
      host.step(i == due - 1 ? std::function<void()>(draw) : std::function<void()>());
    }
    show();
  }
  return 0;
}

}  // namespace view
