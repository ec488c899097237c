#pragma once
// The F1 overlay (frame time, draw calls, stickmen) and the pause panel, both in Dear ImGui.
#include "engine/core/prefs.h"
#include "view/presenter.h"

namespace view {

class Overlay {
 public:
  // Real seconds between displayed frames, averaged over the last half second or so.
  void AddFrameTime(double seconds);
  void Draw(const FrameStats& stats) const;
  bool visible = false;

 private:
  double averageMs_ = 0;
};

// Shows the pause panel, with the sound settings saved in `prefs`; clears `paused` on Resume and
// returns true on Quit.
bool DrawPausePanel(bool& paused, engine::Prefs& prefs);

}  // namespace view
