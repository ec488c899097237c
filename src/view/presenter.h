#pragma once
// Draws a frame of the game: the 3D scene through the renderer, then the UI canvases and any
// extra ImGui (the overlay, the pause panel) through Dear ImGui. Owns the ImGui context.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "view/canvas_drawer.h"
#include "view/draw_list.h"
#include "view/renderer.h"
#include "view/scene_drawer.h"

struct ImFont;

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

 private:
  GlContext* context_ = nullptr;
  Renderer renderer_;
  SceneDrawer sceneDrawer_;
  CanvasDrawer canvasDrawer_;
  DrawList list_;
  FrameStats stats_;
  ImFont* uiFont_ = nullptr;
  bool imgui_ = false;
};

}  // namespace view
