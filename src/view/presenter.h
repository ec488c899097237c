#pragma once
// Draws a frame of the game: the 3D scene through the renderer, with the effects the game asked for
// (engine::Effects: particles and the view's shake; the window listens for them), then the UI canvases, the tool
// windows and any extra ImGui (the overlay, the pause panel) through Dear ImGui. Owns the ImGui
// context and the screens' fonts.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "view/canvas_drawer.h"
#include "view/draw_list.h"
#include "view/particles.h"
#include "view/renderer.h"
#include "view/scene_drawer.h"
#include "view/ui_fonts.h"
#include "view/view_shake.h"

namespace view {

class GlContext;

struct FrameStats {
  double prepareMs = 0;  // CPU time reading the scene into the draw list
  double submitMs = 0;   // CPU time issuing the GL calls (3D and UI)
  int drawCalls = 0;     // 3D draws plus ImGui's
  int stickmen = 0;
  size_t instances = 0;
};

class Presenter {
 public:
  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  bool Init(GlContext& context, std::string& error);
  // Draws the engine's active scene into the bound framebuffer, `width` × `height` pixels;
  // `extraUi` adds ImGui windows on top.
  void Draw(engine::Engine& engine, int width, int height, const std::function<void()>& extraUi = {});
  const FrameStats& Stats() const { return stats_; }
  const DrawList& LastDrawList() const { return list_; }
  const UiFonts& Fonts() const { return fonts_; }
  // Where a click on a tool window's button goes (the window queues it as a recorded click); when
  // empty the button is pressed at once.
  std::function<void(const std::string& objectName)> onToolButton;

 private:
  GlContext* context_ = nullptr;
  Renderer renderer_;
  SceneDrawer sceneDrawer_;
  Particles particles_;
  ViewShake shake_;
  CanvasDrawer canvasDrawer_;
  DrawList list_;
  FrameStats stats_;
  UiFonts fonts_;
  bool fontsConfigured_ = false;
  bool fontTextureUploaded_ = false;
  bool imgui_ = false;
};

}  // namespace view
