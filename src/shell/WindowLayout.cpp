/*
 * Stores the windows' layout in one table record and puts it back, reaching the windows only
 * through LayoutHost and LayoutWindow. Window n owns the fields n * 10 to n * 10 + 5, so field
 * numbers are calculated from the window number. Saving fills the record in a single edit and
 * posts it at the end. Restoring runs in passes: place and size, expansion, maximising, and last
 * the reopening. The rectangle functions only calculate frames and move nothing themselves.
 */
#include "shell/WindowLayout.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/tables/Cursor.h"

namespace shell {

namespace {

// Opens the cursor for the operation and closes it again however the operation ends (an edit
// left open is cancelled).
class OpenForOperation {
 public:
  explicit OpenForOperation(tables::Cursor& c) : c_(c), wasOpen_(c.Active()) {
    if (!wasOpen_) c_.Open();
  }
  // Also runs while an exception is unwinding, when a second one leaving the destructor would end
  // the program, so failures to cancel or close are swallowed here.
  ~OpenForOperation() {
    try {
      if (c_.State() != tables::DataSetState::Browse) c_.Cancel();
      c_.Close();
    } catch (...) {
    }
  }
  OpenForOperation(const OpenForOperation&) = delete;
  OpenForOperation& operator=(const OpenForOperation&) = delete;

 private:
  tables::Cursor& c_;
  bool wasOpen_;
};

int Get(tables::Cursor& c, int number) { return c.FieldByName(LayoutFieldName(number)).AsInteger(); }
void Set(tables::Cursor& c, int number, int v) { c.FieldByName(LayoutFieldName(number)).SetInteger(v); }

}  // namespace

const char* LayoutFieldName(int number) {
  // Static, so the returned pointer stays valid for the rest of the run. Index 0 is an empty
  // string; 7 gives "TF07" and 25 gives "TF25".
  static const std::array<std::string, 101> names = [] {
    std::array<std::string, 101> n;
    for (int i = 1; i <= 100; ++i) n[static_cast<size_t>(i)] = i < 10 ? "TF0" + std::to_string(i) : "TF" + std::to_string(i);
    return n;
  }();
  // A number above 100 or below 0 throws std::out_of_range, because a negative one becomes a huge
  // index.
  return names.at(static_cast<size_t>(number)).c_str();
}

namespace {
// The area a window overlaps most, else the first.
const WindowRect& BestArea(const WindowRect& w, const std::vector<WindowRect>& areas) {
  // Area shared by both rectangles; the limit at 0 stops two negative extents from multiplying
  // into a false overlap. A window from 1800 to 2200 shares 120 columns with a screen ending at
  // 1920 and 280 with the next one, which wins at equal heights.
  auto overlap = [&](const WindowRect& a) {
    const long x = std::max(0, std::min(w.Left + w.Width, a.Left + a.Width) - std::max(w.Left, a.Left));
    const long y = std::max(0, std::min(w.Top + w.Height, a.Top + a.Height) - std::max(w.Top, a.Top));
    return x * y;
  };
  // Needs at least one area, which both callers check first. The strict comparison below keeps the
  // earlier area on a tie or when nothing overlaps.
  const WindowRect* best = &areas.front();
  for (const WindowRect& a : areas)
    if (overlap(a) > overlap(*best)) best = &a;
  return *best;
}
}  // namespace

WindowRect KeepOnScreen(WindowRect w, const std::vector<WindowRect>& areas) {
  if (areas.empty()) return w;
  const WindowRect& a = BestArea(w, areas);
  // The left limit is applied last so that it wins. In an area 0 to 1920 a window 400 wide at 1800
  // moves to 1520; one 2000 wide would go to -80 and is set to 0.
  w.Left = std::max(a.Left, std::min(w.Left, a.Left + a.Width - w.Width));
  w.Top = std::max(a.Top, std::min(w.Top, a.Top + a.Height - w.Height));
  return w;
}

WindowRect FitOnScreen(WindowRect frame, int minWidth, int minHeight, const std::vector<WindowRect>& areas) {
  if (areas.empty()) return frame;
  const WindowRect a = BestArea(frame, areas);
  // The outer minimum means a frame is never enlarged, even when it is smaller than the minimum
  // width.
  frame.Width = std::min(frame.Width, std::max(a.Width, minWidth));
  frame.Height = std::min(frame.Height, std::max(a.Height, minHeight));
  // Passing only the chosen area keeps the shrunken frame from being matched to another screen.
  return KeepOnScreen(frame, {a});
}

WindowRect FitPlacedWindow(WindowRect frame, int minHeight, const WindowRect& area) {
  const int room = area.Top + area.Height - frame.Top;
  // For an area ending at 1040, a frame at 900 with height 332 has room for 140. With a minimum of
  // 250 it becomes 250 high, and KeepOnScreen then lifts it to 790.
  if (frame.Height > room) frame.Height = std::min(frame.Height, std::max(room, minHeight));
  return KeepOnScreen(frame, {area});
}

WindowRect ViewOpeningFrame(int top, int minHeight, bool otherViewShown, const std::vector<WindowRect>& areas) {
  if (areas.size() > 1 && !otherViewShown) return areas[1];
  const WindowRect& a = areas.front();
  return FitPlacedWindow({a.Left, top, a.Width, std::max(minHeight, a.Top + a.Height - top)}, minHeight, a);
}

void SaveWindowLayout(tables::Cursor& c, LayoutHost& host, bool withPositions) {
  OpenForOperation open(c);
  c.First();
  if (c.IsEmpty()) c.Append();
  else c.Edit();
  // Stored inverted: 0 means the desktop is open.
  Set(c, 10, host.DesktopOpen() ? 0 : 1);
  for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n) {
    LayoutWindow* w = host.Window(n);
    // A window that does not exist leaves its fields in the record untouched.
    if (!w) continue;
    Set(c, n * 10, w->Expanded() ? 1 : 0);
    Set(c, n * 10 + 5, w->Visible() ? 1 : 0);
  }
  const WindowRect main = host.MainGeometry();
  Set(c, 11, main.Left);
  Set(c, 12, main.Top);
  Set(c, 13, main.Width);
  Set(c, 14, main.Height);
  if (withPositions) {
    for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n) {
      LayoutWindow* w = host.Window(n);
      if (!w) continue;
      if (n >= kFirstLayoutView && w->Maximised()) {
        // Builds on the 0 or 1 the first loop put into this field, so that loop has to run before.
        // The result is 2 or 3: bit 0 expanded, bit 1 maximised.
        Set(c, n * 10, Get(c, n * 10) + 2);  // the last normal position stays
        continue;
      }
      const WindowRect g = w->Geometry();
      Set(c, n * 10 + 1, g.Left);
      Set(c, n * 10 + 2, g.Top);
      Set(c, n * 10 + 3, g.Width);
      Set(c, n * 10 + 4, g.Height);
    }
  }
  c.Post();
}

void RestoreWindowLayout(tables::Cursor& c, LayoutHost& host, bool atStartup, bool freePlacement,
                         bool reopenAtStart) {
  OpenForOperation open(c);
  c.First();
  if (c.IsEmpty()) return;
  for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n) {
    LayoutWindow* w = host.Window(n);
    // A width or height of 0 or less means no position was stored, so the window stays where it
    // is.
    if (!w || Get(c, n * 10 + 3) <= 0 || Get(c, n * 10 + 4) <= 0) continue;
    // A view without free placement keeps its present size, and that size is what the screen
    // limits are then applied to.
    const bool resize = n < kFirstLayoutView || freePlacement;
    const WindowRect now = w->Geometry();
    const WindowRect placed = KeepOnScreen({Get(c, n * 10 + 1), Get(c, n * 10 + 2), resize ? Get(c, n * 10 + 3) : now.Width,
                                            resize ? Get(c, n * 10 + 4) : now.Height},
                                           host.AvailableAreas());
    w->Move(placed.Left, placed.Top);
    if (resize) w->Resize(placed.Width, placed.Height);
  }
  for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n) {
    LayoutWindow* w = host.Window(n);
    if (!w) continue;
    const int state = Get(c, n * 10);
    // A view's value also carries the maximised bit, so 2 must not count as expanded; for a sheet
    // any positive value does.
    const bool expand = n < kFirstLayoutView ? state > 0 : (state & 1) != 0;
    // The toggle works like a press of the button, so an already expanded window has to be skipped
    // or it would collapse.
    if (expand && !w->Expanded()) w->ToggleExpanded();
  }
  for (int n = kFirstLayoutView; n <= kLastLayoutWindow; ++n)
    if (LayoutWindow* w = host.Window(n); w && (Get(c, n * 10) & 2) != 0) w->Maximise();
  if (atStartup && !reopenAtStart) return;
  // Windows open only after their place and state have been set, in the order of their window
  // numbers.
  for (int n = kFirstLayoutWindow; n <= kLastLayoutWindow; ++n)
    if (LayoutWindow* w = host.Window(n); w && Get(c, n * 10 + 5) > 0) w->OpenByGroupButton();
}

}  // namespace shell
