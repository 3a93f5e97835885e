/*
 * Stores control states by window and name and reports each write to the listeners of that window.
 * A setter writes its entry first and calls Changed afterwards, so a listener reading the entry
 * back sees the new value. Setters report even when the value stays the same. The telling_ depth,
 * shared by Changed and RemoveListener, delays the erasing of removed listeners while a report is
 * running.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

namespace ui {

// The returned reference stays valid as other entries are added, since map nodes do not move.
ControlState& Controls::Entry(ControlId c) {
  auto it = states_.find(std::pair{c.Window, c.Name});
  if (it == states_.end())
    it = states_.emplace(std::pair{std::string(c.Window), std::string(c.Name)}, ControlState{}).first;
  return it->second;
}

const ControlState& Controls::Get(ControlId c) { return Entry(c); }

Controls::ListenerId Controls::AddListener(WindowId window, Listener listener) {
  return AddListener({window}, std::move(listener));
}

Controls::ListenerId Controls::AddListener(std::initializer_list<WindowId> windows, Listener listener) {
  const ListenerId id = nextListener_++;
  Listening l{id, {}, std::make_shared<const Listener>(std::move(listener))};
  for (const WindowId& w : windows) l.windows.emplace_back(w.Name);
  listeners_.push_back(std::move(l));
  return id;
}

void Controls::RemoveListener(ListenerId id) {
  for (Listening& l : listeners_)
    if (l.id == id) l.listener.reset();
  // While a change is told the list keeps its places; the empty entries go afterwards.
  if (telling_ == 0) std::erase_if(listeners_, [](const Listening& l) { return !l.listener; });
}

size_t Controls::ListenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Listening& l) { return l.listener != nullptr; }));
}

void Controls::Changed(std::string_view window, std::string_view control) {
  ++telling_;
  struct Done {
    Controls& c;
    ~Done() {
      // Only the outermost report sweeps: a setter called by a listener raises telling_ to 2 and
      // leaves it at 1, while the outer loop still counts on its indices. Being a destructor, this
      // also runs when a listener throws.
      if (--c.telling_ == 0) std::erase_if(c.listeners_, [](const Listening& l) { return !l.listener; });
    }
  } done{*this};
  // Listeners added while telling hear the next change, not this one.
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    const Listening& l = listeners_[i];
    if (!l.listener || std::find(l.windows.begin(), l.windows.end(), window) == l.windows.end()) continue;
    // The call may add a listener and reallocate the list, which leaves `l` dangling; this copy
    // stays good.
    const std::shared_ptr<const Listener> listener = l.listener;
    if (*listener) (*listener)(window, control);
  }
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
