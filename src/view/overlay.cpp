#include "view/overlay.h"

#include <imgui.h>

#include <cmath>

#include "engine/audio/audio.h"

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

namespace {

// Sound on or off, and the volume. Each change is saved in the prefs store at once (the slider's
// when it is let go, not on every step of the drag); the mixer reads it on the next frame.
void DrawSoundSettings(engine::Prefs& prefs) {
  static int dragged = -1;  // the volume in percent while the slider is held
  const engine::AudioSettings saved = engine::ReadAudioSettings(prefs);
  bool on = saved.soundOn;
  if (ImGui::Checkbox("Sound", &on)) engine::SaveSoundOn(prefs, on);
  int percent = dragged >= 0 ? dragged : static_cast<int>(std::lround(saved.volume * 100));
  ImGui::BeginDisabled(!on);
  ImGui::SetNextItemWidth(200);
  if (ImGui::SliderInt("Volume", &percent, 0, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp)) dragged = percent;
  if (ImGui::IsItemDeactivated() && dragged >= 0) {
    engine::SaveSoundVolume(prefs, static_cast<float>(dragged) / 100);
    dragged = -1;
  }
  ImGui::EndDisabled();
}

}  // namespace

bool DrawPausePanel(bool& paused, engine::Prefs& prefs) {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  bool quit = false;
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Paused", nullptr, flags)) {
    ImGui::TextUnformatted("Esc again quits.");
    ImGui::Separator();
    DrawSoundSettings(prefs);
    ImGui::Separator();
    if (ImGui::Button("Resume", ImVec2(120, 0))) paused = false;
    ImGui::SameLine();
    if (ImGui::Button("Quit", ImVec2(120, 0))) quit = true;
  }
  ImGui::End();
  return quit;
}

}  // namespace view
