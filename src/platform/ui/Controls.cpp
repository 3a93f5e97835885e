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

ControlState& Controls::Entry(std::string_view window, std::string_view control) {
  std::string k = Key(window, control);
  auto it = states_.find(k);
  if (it == states_.end()) it = states_.emplace(std::move(k), ControlState{}).first;
  return it->second;
}

const ControlState& Controls::Get(std::string_view window, std::string_view control) {
  return Entry(window, control);
}

void Controls::Changed(std::string_view window, std::string_view control) {
  if (OnChanged) OnChanged(window, control);
}

void Controls::SetText(std::string_view window, std::string_view control, std::string_view text) {
  Entry(window, control).text = std::string(text);
  Changed(window, control);
}

void Controls::SetVisible(std::string_view window, std::string_view control, bool on) {
  Entry(window, control).visible = on;
  Changed(window, control);
}

void Controls::SetEnabled(std::string_view window, std::string_view control, bool on) {
  Entry(window, control).enabled = on;
  Changed(window, control);
}

void Controls::SetChecked(std::string_view window, std::string_view control, bool on) {
  Entry(window, control).checked = on;
  Changed(window, control);
}

void Controls::SetItemIndex(std::string_view window, std::string_view control, int index) {
  Entry(window, control).itemIndex = index;
  Changed(window, control);
}

void Controls::Repaint(std::string_view window) { Changed(window, ""); }

}  // namespace ui
