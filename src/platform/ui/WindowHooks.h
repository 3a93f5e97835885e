#pragma once
// The calls lower code makes up to the windows, and to parts of the program that have not landed
// yet. Each does nothing while it is empty. A fresh Program brings a fresh, empty set; the windows
// fill it when they are made (the shell, the sheets), and a test fills what it needs, with
// recorders or with the real windows, on its own Program.
#include <functional>
#include <string>
#include <string_view>

namespace ui {

class Reporter;

// Pan and drawing widths of the two sheets as the project-file header keeps them.
struct TFileViewState {
  double PlanPanX = 0, PlanPanY = 0, PlanWidth = 0;
  std::string ProfilePanX, ProfilePanY, ProfileWidth;  // texts: two decimals, no decimals
};

struct WindowHooks {
  // ---- Shell, sheets and views around an edit.
  // The network sheet's grid takes the focus.
  std::function<void()> FocusNetworkGrid;
  // The main window's DeferRecalc and whether the training demonstration runs (empty: neither).
  std::function<bool()> DeferRecalc, DemoRunning;
  // The route sheet's grid focused and bound.
  std::function<void()> FocusRouteGrid;
  // The grid column bound to a field of a main cursor ("Trasa", "Wykopy") takes the focus.
  std::function<void(std::string_view cursor, int field)> FocusField;
  // The objects sheet: its tab laid out, its grid focused.
  std::function<void()> LayoutObjectTab, FocusObjectGrid;

  // ---- Windows and views around the file commands, supplied by the shell and the sheets.

  // Closes every sheet and view window (group 0), remembering which were open; reopens those.
  std::function<void(int group)> CloseGroupWindows;
  std::function<void()> ReopenGroupWindows;
  // Expands the main window to the project desktop when it is closed.
  std::function<void()> OpenDesktop;
  std::function<void(std::string_view line1, std::string_view line2)> ShowDesktopStatus;
  std::function<void()> HideDesktopStatus;

  // ---- Operations of the shell, sheets and views that the data modules call.
  std::function<std::string(std::string_view group)> FormatGroupCaption;
  // The sheets' pan and widths written into a project-file header, and taken back from one
  // (reset 1: both sheets back to their default view; 0: from the values given); filled with the
  // sheets, which hold their views whether their windows are open or not. `report` shows the wait
  // notice while the views are taken back.
  std::function<void(TFileViewState& out)> SaveViewState;
  std::function<void(int reset, const TFileViewState& header, Reporter& report)> RestoreViewState;
  // The numeric import window shown (the network sheet's "&Import/Export trasy profilu").
  std::function<void()> ShowNumericImport;
  // Main window and shell services around the file commands.
  std::function<void(bool on)> EnableMainCommands;
  std::function<void()> SuspendAutosave, ResumeAutosave;
  std::function<void()> CloseMainWindow;
  // Save As (type 0 name, 1 archive, 5 export), where a save sends the user.
  std::function<void(int type)> SaveProjectFileAs;
};

}  // namespace ui
