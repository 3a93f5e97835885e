#include "platform/ui/Controls.h"

namespace ui {

namespace {
std::string Key(std::string_view window, std::string_view control) {
  std::string k(window);
  k += '.';
  k += control;
  return k;
}
}  // namespace

ControlState& Controls::Entry(ControlId c) {
  std::string k = Key(c.Window, c.Name);
  auto it = states_.find(k);
  if (it == states_.end()) it = states_.emplace(std::move(k), ControlState{}).first;
  return it->second;
}

const ControlState& Controls::Get(ControlId c) { return Entry(c); }

void Controls::Changed(std::string_view window, std::string_view control) {
  if (OnChanged) OnChanged(window, control);
}

void Controls::SetText(ControlId c, std::string_view text) {
  Entry(c).text = std::string(text);
  Changed(c.Window, c.Name);
}

void Controls::SetVisible(ControlId c, bool on) {
  Entry(c).visible = on;
  Changed(c.Window, c.Name);
}

void Controls::SetEnabled(ControlId c, bool on) {
  Entry(c).enabled = on;
  Changed(c.Window, c.Name);
}

void Controls::SetChecked(ControlId c, bool on) {
  Entry(c).checked = on;
  Changed(c.Window, c.Name);
}

void Controls::SetItemIndex(ControlId c, int index) {
  Entry(c).itemIndex = index;
  Changed(c.Window, c.Name);
}

void Controls::Repaint(WindowId window) { Changed(window.Name, ""); }

}  // namespace ui
