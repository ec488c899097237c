#include "view/tool_windows.h"

#include <imgui.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "view/ui_fonts.h"

namespace view {

namespace {

float ButtonWidth(std::string_view caption) {
  // Narrow captions ("-", "+") still get a button a finger can hit.
  return std::max(
      ImGui::CalcTextSize(caption.data(), caption.data() + caption.size()).x + ImGui::GetStyle().FramePadding.x * 2,
      ImGui::GetFrameHeight() * 1.4f);
}

float ItemWidth(const engine::ToolPanelItem& item) {
  return item.button ? ButtonWidth(item.text)
                     : ImGui::CalcTextSize(item.text.data(), item.text.data() + item.text.size()).x;
}

// Where each row's items go: the first items (the captions) in a column of their own, the values
// (a text second item) in a second column, then the buttons; a row whose second item is a button
// runs on from the captions' column.
struct Columns {
  float values = 0;   // x of the second item
  float buttons = 0;  // x of the third item of a row with a value
  float width = 0;    // of the widest row
};

Columns Layout(const engine::ToolPanelView& panel) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float captions = 0, values = 0;
  for (const auto& row : panel.rows) {
    captions = std::max(captions, ItemWidth(row[0]));
    if (row.size() > 1 && !row[1].button) values = std::max(values, ItemWidth(row[1]));
  }
  Columns c;
  c.values = style.WindowPadding.x + captions + style.ItemSpacing.x * 2;
  c.buttons = c.values + values + style.ItemSpacing.x * 2;
  for (const auto& row : panel.rows) {
    float x = style.WindowPadding.x + ItemWidth(row[0]);
    for (size_t i = 1; i < row.size(); ++i) {
      if (i == 1) x = c.values;
      if (i == 2 && !row[1].button) x = c.buttons;
      x += ItemWidth(row[i]) + (i + 1 < row.size() ? style.ItemSpacing.x : 0);
    }
    c.width = std::max(c.width, x + style.WindowPadding.x);
  }
  const float title = ImGui::CalcTextSize(panel.panel->title.c_str()).x + style.FramePadding.x * 2;
  c.width = std::max(c.width, title + style.WindowPadding.x * 2);
  return c;
}

// ImGui would fit the window to its rows itself, but only from its second frame on; a size of our
// own shows the panel in the frame it opens (a screenshot's one frame).
ImVec2 PanelSize(const engine::ToolPanelView& panel, const Columns& c) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float title = ImGui::GetFontSize() + style.FramePadding.y * 2;
  const float rows = static_cast<float>(panel.rows.size());
  const float height = title + style.WindowPadding.y * 2 + rows * ImGui::GetFrameHeight() +
                       std::max(0.0f, rows - 1) * style.ItemSpacing.y;
  return {c.width + 2, height + 2};
}

}  // namespace

void DrawToolWindows(engine::Scene& scene, const UiFonts& fonts, const std::function<void(const std::string&)>& click) {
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
    const Columns columns = Layout(panel);
    ImGui::SetNextWindowSize(PanelSize(panel, columns), ImGuiCond_Always);
    // Titles may repeat; the object id keeps each panel's window its own.
    const std::string title = panel.panel->title + "##panel" + std::to_string(panel.panel->Object().Id());
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar;
    if (ImGui::Begin(title.c_str(), nullptr, flags)) {
      for (const auto& row : panel.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
          const engine::ToolPanelItem& item = row[i];
          if (i == 1)
            ImGui::SameLine(columns.values);
          else if (i == 2 && !row[1].button)
            ImGui::SameLine(columns.buttons);
          else if (i > 0)
            ImGui::SameLine();
          if (!item.button) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(item.text.data(), item.text.data() + item.text.size());
            continue;
          }
          const std::string id = std::string(item.text) + "##" + std::to_string(item.object->Id());
          ImGui::BeginDisabled(!item.button->interactable);
          if (ImGui::Button(id.c_str(), ImVec2(ButtonWidth(item.text), 0))) pressed = item.object->Name();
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
