/*
 * Keeps the latest reload result and draws it as an ImGui window at the top centre for as long as
 * the notice is open. Show replaces the previous result, and Draw, called each frame, starts the
 * clock, picks the wording and closes a notice without problems.
 */
#include "view/reload_notice.h"

#include <imgui.h>

namespace view {

namespace {
// A reload that went well is said for this long; problems stay until dismissed.
constexpr double kQuietSeconds = 3;

// One error as a bullet, wrapped: the lines name a file, an object and a field, and run long.
void Item(const std::string& text) {
  ImGui::Bullet();
  ImGui::TextWrapped("%s", text.c_str());
}
}  // namespace

void ReloadNotice::Show(ReloadResult result) {
  result_ = std::move(result);
  open_ = true;
  // Negative means not drawn yet: the three seconds count from the first Draw, not from the
  // reload.
  shownAt_ = -1;
}

void ReloadNotice::Draw() {
  if (!open_) return;
  const double now = ImGui::GetTime();
  if (shownAt_ < 0) shownAt_ = now;
  const bool problems = !result_.errors.empty() || !result_.rules.empty();
  if (!problems && now - shownAt_ > kQuietSeconds) {
    open_ = false;
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot (0.5, 0) hangs the window by the middle of its top edge.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, 8), ImGuiCond_Always, ImVec2(0.5f, 0));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(io.DisplaySize.x - 16, io.DisplaySize.y * 0.6f));
  ImGui::SetNextWindowBgAlpha(0.85f);
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
  // ImGui takes the window's identity from the part after ###, so both titles name one window.
  const char* title = result_.reloaded ? "Reloaded###reload" : "Reload refused###reload";
  // A null pointer leaves out the close button, which only a notice with problems needs.
  if (ImGui::Begin(title, problems ? &open_ : nullptr, flags)) {
    ImGui::PushTextWrapPos(io.DisplaySize.x - 32);
    if (result_.reloaded) {
      ImGui::TextColored(ImVec4(0.5f, 1, 0.5f, 1), "%s read again from disk", result_.file.c_str());
    } else {
      ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s was refused; the level plays on as it was:",
                         result_.file.empty() ? "the scene" : result_.file.c_str());
      for (const std::string& e : result_.errors) Item(e);
    }
    if (!result_.rules.empty()) {
      ImGui::TextColored(ImVec4(1, 0.85f, 0.3f, 1), "it breaks the level rules (--check refuses it):");
      for (const std::string& e : result_.rules) Item(e);
    }
    ImGui::PopTextWrapPos();
  }
  // ImGui wants End even when Begin returned false.
  ImGui::End();
}

}  // namespace view
