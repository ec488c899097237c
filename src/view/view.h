#pragma once
// The window front end's one public header: open a window and play, or render one frame of the
// game to a PNG. Everything with SDL or OpenGL in it stays behind this header, in src/view/.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace view {

struct WindowOptions {
  // 0: portrait and phone-shaped (9:16), as tall as fits the display (540 × 960 for a
  // screenshot). The window is resizable and the screens scale with it.
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  bool vsync = true;
  bool overlay = false;  // the F1 overlay, shown from the start
  // Non-empty: render the frame at `screenshotAt` simulated seconds to this PNG and exit.
  std::string screenshotPath;
  double screenshotAt = 0;
};

// What the window drives: one fixed game frame at a time, and the pointer.
struct Host {
  engine::Engine* engine = nullptr;
  double frameSeconds = 1.0 / 60;
  // Advances exactly one fixed frame; `draw` runs at the frame's drawing step (may be empty).
  std::function<void(const std::function<void()>& draw)> step;
  // Live input, applied at the next frame boundary (the runner records it for `--record`).
  std::function<void(const engine::PointerEvent&)> queuePointer;
  // A public operation for the session to call at the next frame boundary (recorded too).
  std::function<void(const std::string&)> queueCall;
  // A button press by object name at the next frame boundary (recorded as an input script's click).
  std::function<void(const std::string&)> queueClick;
  // The --scene file (as the content names it), which F5 reads again when the scene playing is not
  // one of the build list; empty without --scene.
  std::string sceneFile;
};

// Runs until the player quits (or, in screenshot mode, until the PNG is written). Returns the
// process exit code: 0, or 1 with a message on standard error when no window can be opened.
int RunWindow(const WindowOptions& options, const Host& host);

#ifdef __EMSCRIPTEN__
// The browser's version of RunWindow: the page's animation frames drive the loop, so this returns
// at once, once the loop is handed to them (or the canvas cannot be used). `ended` runs with the
// exit code when the player quits, or at once on a failure. `host` is copied, and what its calls
// reach must outlive the loop.
void StartWindowInBrowser(const WindowOptions& options, const Host& host, std::function<void(int)> ended);
#endif

}  // namespace view
