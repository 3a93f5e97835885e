#pragma once
// State of the window controls that core code reads and writes (labels, check boxes, radio groups,
// combo boxes), kept by window and control name. The core sets captions and reads choices here;
// each window binds its widgets to its entries and is told of every change, so the core never
// needs a window to exist.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ui {

struct ControlState {
  std::string text;     // caption or text
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  int itemIndex = -1;   // radio group or combo box choice; -1 = none
};

class Controls {
 public:
  // The entry, created with the defaults above on first use.
  const ControlState& Get(std::string_view window, std::string_view control);
  std::string Text(std::string_view window, std::string_view control) { return Get(window, control).text; }
  bool Checked(std::string_view window, std::string_view control) { return Get(window, control).checked; }
  bool Visible(std::string_view window, std::string_view control) { return Get(window, control).visible; }
  bool Enabled(std::string_view window, std::string_view control) { return Get(window, control).enabled; }
  int ItemIndex(std::string_view window, std::string_view control) { return Get(window, control).itemIndex; }

  void SetText(std::string_view window, std::string_view control, std::string_view text);
  void SetVisible(std::string_view window, std::string_view control, bool on);
  void SetEnabled(std::string_view window, std::string_view control, bool on);
  void SetChecked(std::string_view window, std::string_view control, bool on);
  void SetItemIndex(std::string_view window, std::string_view control, int index);
  // Asks the window to repaint itself (a sheet after its state changed).
  void Repaint(std::string_view window);

  // Told of every change: window, control ("" for a repaint of the whole window).
  std::function<void(std::string_view window, std::string_view control)> OnChanged;

 private:
  ControlState& Entry(std::string_view window, std::string_view control);
  void Changed(std::string_view window, std::string_view control);
  std::map<std::string, ControlState, std::less<>> states_;
};

}  // namespace ui
