#include "view/tool_windows.h"

#include <imgui.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "view/ui_fonts.h"

namespace view {

void DrawToolWindows(engine::Scene& scene, const UiFonts& fonts,
                     const std::function<void(const std::string&)>& click) {
  const std::vector<engine::ToolPanelView> panels = engine::CollectToolPanels(scene);
  if (panels.empty()) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImFont* font = fonts.Panel();
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(20, 24, 40, 225));
  std::string pressed;
  for (const engine::ToolPanelView& panel : panels) {
    const engine::Vec2 at = panel.panel->placement;
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * at.x, io.DisplaySize.y * at.y), ImGuiCond_Appearing);
    // Titles may repeat; the object id keeps each panel's window its own.
    const std::string title = panel.panel->title + "##panel" + std::to_string(panel.panel->Object().Id());
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
    if (ImGui::Begin(title.c_str(), nullptr, flags)) {
      for (const auto& row : panel.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
          const engine::ToolPanelItem& item = row[i];
          if (i > 0) ImGui::SameLine();
          if (!item.button) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(item.text.data(), item.text.data() + item.text.size());
            continue;
          }
          const std::string id = std::string(item.text) + "##" + std::to_string(item.object->Id());
          ImGui::BeginDisabled(!item.button->interactable);
          // Narrow captions ("-", "+") still get a button a finger can hit.
          const float width = std::max(ImGui::CalcTextSize(item.text.data(), item.text.data() + item.text.size()).x +
                                           ImGui::GetStyle().FramePadding.x * 2,
                                       ImGui::GetFrameHeight() * 1.4f);
          if (ImGui::Button(id.c_str(), ImVec2(width, 0))) pressed = item.object->Name();
          ImGui::EndDisabled();
        }
      }
    }
    ImGui::End();
  }
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  if (font) ImGui::PopFont();
  // Pressed after drawing: the press may switch the panels themselves off.
  if (pressed.empty()) return;
  if (click) {
    click(pressed);
  } else {
    std::string reason;
    if (!engine::PressButton(scene, pressed, &reason)) scene.GetEngine().log.Warning(reason);
  }
}

}  // namespace view
