#pragma once
// State of the window controls that core code reads and writes (labels, check boxes, radio groups,
// combo boxes), kept by window and control name. The core sets captions and reads choices here;
// each window binds its widgets to its entries and is told of every change, so the core never
// needs a window to exist.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// A window and a control of it, by name. The program's names are constants written once
// (data/ControlNames.h); the registry takes nothing else.
struct WindowId {
  std::string_view Name;
};
struct ControlId {
  std::string_view Window, Name;
};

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
  const ControlState& Get(ControlId c);
  std::string Text(ControlId c) { return Get(c).text; }
  bool Checked(ControlId c) { return Get(c).checked; }
  bool Visible(ControlId c) { return Get(c).visible; }
  bool Enabled(ControlId c) { return Get(c).enabled; }
  int ItemIndex(ControlId c) { return Get(c).itemIndex; }

  void SetText(ControlId c, std::string_view text);
  void SetVisible(ControlId c, bool on);
  void SetEnabled(ControlId c, bool on);
  void SetChecked(ControlId c, bool on);
  void SetItemIndex(ControlId c, int index);
  // Asks the window to repaint itself (a sheet after its state changed).
  void Repaint(WindowId window);

  // Told of the changes of the windows it follows: window, control ("" for a repaint of the
  // whole window). A window listens to its own entries and those of the windows it shows; it
  // removes its listener when it goes, so a change never reaches a dead one.
  using Listener = std::function<void(std::string_view window, std::string_view control)>;
  using ListenerId = uint64_t;
  ListenerId AddListener(WindowId window, Listener listener);
  ListenerId AddListener(std::initializer_list<WindowId> windows, Listener listener);
  // Unknown ids are ignored; a listener removed while a change is told is not called again.
  void RemoveListener(ListenerId id);
  size_t ListenerCount() const;

 private:
  ControlState& Entry(ControlId c);
  void Changed(std::string_view window, std::string_view control);
  // By window and control, found without building a key: code reads entries hundreds of times
  // per edit.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const int w = std::string_view(a.first).compare(std::string_view(b.first));
      return w < 0 || (w == 0 && std::string_view(a.second) < std::string_view(b.second));
    }
  };
  std::map<std::pair<std::string, std::string>, ControlState, KeyLess> states_;
  struct Listening {
    ListenerId id;
    std::vector<std::string> windows;
    // Shared so that a listener running keeps living when it (or another) is removed meanwhile.
    std::shared_ptr<const Listener> listener;
  };
  std::vector<Listening> listeners_;
  ListenerId nextListener_ = 1;
  int telling_ = 0;
};

}  // namespace ui
