/*
 * Gathers the enabled tool panels of a scene into rows of captions and buttons. Panels enter a
 * per-type list when enabled, and CollectToolPanels reads that list afresh on each call, so its
 * views hold borrowed pointers and strings.
 */
#include "engine/ui/tool_panel.h"

#include "engine/scene/enabled_list.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace engine {

void ToolPanel::OnEnable() { EnabledList<ToolPanel>::Add(this); }
void ToolPanel::OnDisable() { EnabledList<ToolPanel>::Remove(this); }

void ToolPanel::Reflect(TypeBuilder<ToolPanel>& b) { b.REFLECT_FIELD(title).REFLECT_FIELD(placement); }

// The walk starts at the object itself, so the panel's own object counts too.
bool InToolPanel(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (p->GetComponent<ToolPanel>()) return true;
  return false;
}

namespace {
// A disabled component counts as absent: a button with a disabled label shows its object's name,
// and a label beside a disabled button becomes plain text. With neither, nothing is added.
void AddItem(const SceneObject& o, std::vector<ToolPanelItem>& row) {
  const Label* label = o.GetComponent<Label>();
  if (label && !label->Enabled()) label = nullptr;
  const Button* button = o.GetComponent<Button>();
  if (button && !button->Enabled()) button = nullptr;
  if (button)
    row.push_back({&o, label ? std::string_view(label->text) : std::string_view(o.Name()), button});
  else if (label)
    row.push_back({&o, label->text, nullptr});
}
}  // namespace

std::vector<ToolPanelView> CollectToolPanels(const Scene& scene) {
  std::vector<ToolPanelView> out;
  for (const ToolPanel* panel : EnabledList<ToolPanel>::In(scene)) {
    const SceneObject& root = panel->Object();
    if (!root.ActiveInHierarchy()) continue;
    ToolPanelView view;
    view.panel = panel;
    for (const SceneObject* rowObject : root.Children()) {
      if (!rowObject->ActiveInHierarchy() || rowObject->IsDestroying()) continue;
      std::vector<ToolPanelItem> row;
      AddItem(*rowObject, row);
      // Only direct children are read; deeper objects give no items.
      for (const SceneObject* item : rowObject->Children())
        if (item->ActiveInHierarchy() && !item->IsDestroying()) AddItem(*item, row);
      if (!row.empty()) view.rows.push_back(std::move(row));
    }
    // A panel without rows is still listed.
    out.push_back(std::move(view));
  }
  return out;
}

}  // namespace engine
