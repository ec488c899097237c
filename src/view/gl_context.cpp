#include "view/gl_context.h"

#include <SDL.h>

#include "view/gl_api.h"

namespace view {

// SDL starts once and stays up for the life of the process: quitting it would unload the GL
// driver, whose one-time allocations would then read as leaks to the sanitizers, and a later
// context in the same process would load the driver all over again.
bool InitVideo(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Mouse events that SDL makes up from touches would reach the pointer twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
    return false;
  }
  return true;
}

std::unique_ptr<GlContext> GlContext::Create(const WindowSpec& spec, std::string& error) {
  if (!InitVideo(error)) return nullptr;
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0: a WebGL 2 context on the page's canvas.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, spec.msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, spec.msaaSamples);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (spec.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (spec.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  SDL_Window* window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                                        spec.height, flags);
  if (!window && spec.msaaSamples > 0) {
    // Some drivers refuse multisampled visuals; a plain one still plays.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                              spec.height, flags);
  }
  if (!window) {
    error = std::string("could not open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
#ifdef __EMSCRIPTEN__
  if (!context) {
    error = std::string("this browser offers no WebGL 2 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // The page's animation frames pace the loop: they are the display's refresh already.
#else
  if (!context) {
    error = std::string("could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(spec.vsync ? 1 : 0);
#endif

  std::unique_ptr<GlContext> out(new GlContext());
  out->window_ = window;
  out->context_ = context;
  return out;
}

GlContext::~GlContext() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
}

void GlContext::WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GlContext::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GlContext::Swap() { SDL_GL_SwapWindow(window_); }

std::string GlContext::RendererName() const {
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "unknown";
}

}  // namespace view
