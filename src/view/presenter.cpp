#include "view/presenter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>

#include "engine/scene/enabled_list.h"
#include "engine/ui/ui.h"
#include "view/gl_api.h"
#include "view/gl_context.h"
#include "view/tool_windows.h"

namespace view {

namespace {
double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Pixels per canvas unit of the scene's canvases (they share the reference resolution; the first
// decides), or of the default reference when there is none.
float CanvasScale(const engine::Scene* scene, int height) {
  if (scene)
    for (const engine::Canvas* c : engine::EnabledList<engine::Canvas>::In(*scene)) return c->ScaleFactor();
  return static_cast<float>(std::max(height, 1)) / 1920.0f;
}
}  // namespace

Presenter::~Presenter() {
  if (!imgui_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Presenter::Init(GlContext& context, std::string& error) {
  context_ = &context;
  if (!renderer_.Init(error)) return false;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the overlay's place is not worth a file in the player's folder
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(context.Window(), context.NativeContext()) ||
      !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
    error = "Dear ImGui could not start on the OpenGL context";
    return false;
  }
  imgui_ = true;
  return true;
}

void Presenter::Draw(engine::Engine& engine, int width, int height, const std::function<void()>& extraUi) {
  const auto start = std::chrono::steady_clock::now();
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  // The camera's aspect, the canvases' scale and button hits all read the screen size.
  engine.pointer.screenSize =
      engine::Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  engine::Scene* scene = engine.ActiveScene();
  if (scene)
    sceneDrawer_.Gather(*scene, aspect, list_);
  else
    list_.Clear();
  particles_.Prepare(engine, scene, list_);
  shake_.Apply(engine, list_.camera);
  stats_.prepareMs = MsSince(start);

  const auto submit = std::chrono::steady_clock::now();
  renderer_.Render(list_, width, height);

  if (!fontsConfigured_) {
    std::string error;
    fonts_.Configure(engine::LoadUiFontSpec(engine.Options().contentDir, error));
    if (!error.empty()) engine.log.Warning(error);
    fontsConfigured_ = true;
  }
  // The atlas follows the canvas scale; a new atlas needs its texture uploaded again (the first
  // one is uploaded by the backend's first frame).
  if (fonts_.Prepare(CanvasScale(scene, height)) && fontTextureUploaded_) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  if (std::string warning = fonts_.TakeWarning(); !warning.empty()) engine.log.Warning(warning);

  ImGui_ImplOpenGL3_NewFrame();
  fontTextureUploaded_ = true;
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Two frames drawn within one tick of the clock (a browser's coarse or virtual time, frames
  // drawn back to back) would give ImGui a zero frame time, which it refuses.
  if (io.DeltaTime <= 0) io.DeltaTime = 1.0f / 60.0f;
  // The target may be an offscreen buffer of another size than the window.
  io.DisplaySize = ImVec2(static_cast<float>(width) / io.DisplayFramebufferScale.x,
                          static_cast<float>(height) / io.DisplayFramebufferScale.y);
  ImGui::NewFrame();
  if (scene) {
    canvasDrawer_.Draw(*scene, *ImGui::GetBackgroundDrawList(), io.DisplayFramebufferScale.y, fonts_);
    DrawToolWindows(*scene, fonts_, onToolButton);
  }
  if (extraUi) extraUi();
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  ImGui_ImplOpenGL3_RenderDrawData(data);
  int uiDraws = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) uiDraws += data->CmdLists[i]->CmdBuffer.Size;
  stats_.submitMs = MsSince(submit);
  stats_.drawCalls = renderer_.Stats().drawCalls + uiDraws;
  stats_.instances = renderer_.Stats().instances;
  stats_.stickmen = list_.stickmen;
}

}  // namespace view
