#include "view/overlay.h"

#include <imgui.h>

namespace view {

void Overlay::AddFrameTime(double seconds) {
  const double ms = seconds * 1000.0;
  averageMs_ = averageMs_ == 0 ? ms : averageMs_ + (ms - averageMs_) * 0.05;
}

void Overlay::Draw(const FrameStats& stats) const {
  if (!visible) return;
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##overlay", nullptr, flags)) {
    ImGui::Text("frame %.2f ms (%.0f fps)", averageMs_, averageMs_ > 0 ? 1000.0 / averageMs_ : 0.0);
    ImGui::Text("prepare %.3f ms  submit %.3f ms", stats.prepareMs, stats.submitMs);
    ImGui::Text("draw calls %d  instances %zu", stats.drawCalls, stats.instances);
    ImGui::Text("stickmen %d", stats.stickmen);
  }
  ImGui::End();
}

bool DrawPausePanel(bool& paused) {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  bool quit = false;
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Paused", nullptr, flags)) {
    ImGui::TextUnformatted("Esc again quits.");
    if (ImGui::Button("Resume", ImVec2(120, 0))) paused = false;
    ImGui::SameLine();
    if (ImGui::Button("Quit", ImVec2(120, 0))) quit = true;
  }
  ImGui::End();
  return quit;
}

}  // namespace view
