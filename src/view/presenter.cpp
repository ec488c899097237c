#include "view/presenter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>

#include "view/gl_api.h"
#include "view/gl_context.h"

namespace view {

namespace {
double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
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
  io.Fonts->AddFontDefault();
  // The built-in font drawn large for the canvases' labels and the 3D text.
  ImFontConfig big;
  big.SizePixels = 40;
  big.OversampleH = big.OversampleV = 1;
  uiFont_ = io.Fonts->AddFontDefault(&big);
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
  stats_.prepareMs = MsSince(start);

  const auto submit = std::chrono::steady_clock::now();
  renderer_.Render(list_, width, height);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Two frames drawn within one tick of the clock (a browser's coarse or virtual time, frames
  // drawn back to back) would give ImGui a zero frame time, which it refuses.
  if (io.DeltaTime <= 0) io.DeltaTime = 1.0f / 60.0f;
  // The target may be an offscreen buffer of another size than the window.
  io.DisplaySize = ImVec2(static_cast<float>(width) / io.DisplayFramebufferScale.x,
                          static_cast<float>(height) / io.DisplayFramebufferScale.y);
  ImGui::NewFrame();
  if (scene) canvasDrawer_.Draw(*scene, *ImGui::GetBackgroundDrawList(), io.DisplayFramebufferScale.y, uiFont_);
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
