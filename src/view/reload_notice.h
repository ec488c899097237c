#pragma once
// What the window shows of the last F5 reload: a refused file's errors (until the next reload, or
// until the notice is closed), or a short line that the level was read again, with the level rules
// it breaks, if any.
#include "view/level_reload.h"

namespace view {

class ReloadNotice {
 public:
  void Show(ReloadResult result);
  // Inside an ImGui frame.
  void Draw();

 private:
  ReloadResult result_;
  bool open_ = false;
  double shownAt_ = -1;  // ImGui's clock when first drawn
};

}  // namespace view
