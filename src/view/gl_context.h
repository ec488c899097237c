#pragma once
// An SDL window with an OpenGL 3.3 core context (functions through libepoxy), or in the browser
// the page's canvas with an OpenGL ES 3.0 (WebGL 2) context. The same class
// serves the visible game window, the hidden window of screenshot mode and the benchmark.
#include <memory>
#include <string>

struct SDL_Window;

namespace view {

struct WindowSpec {
  std::string title = "Stickstack";
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;
  bool vsync = true;
  int msaaSamples = 4;  // 0: no multisampling (software renderers, offscreen work)
};

// Starts SDL's video once per process (GlContext::Create does it too); display queries need it.
bool InitVideo(std::string& error);

class GlContext {
 public:
  // Returns nullptr and fills `error` when no window or no 3.3 core context can be made (no
  // display, a driver below 3.3).
  static std::unique_ptr<GlContext> Create(const WindowSpec& spec, std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* Window() const { return window_; }
  void* NativeContext() const { return context_; }
  // Window size in the units of mouse events, and the drawable size in pixels (they differ on
  // high-density displays).
  void WindowSize(int& w, int& h) const;
  void DrawableSize(int& w, int& h) const;
  void Swap();
  std::string RendererName() const;

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace view
