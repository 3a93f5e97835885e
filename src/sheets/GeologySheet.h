#pragma once
// Unit Geologia: the boreholes and layers sheet's handlers over the data modules (DM.Odwierty,
// DM.Warstwy) and the control registry (ctl::FormGeologia) — the grid keys with their value
// toggles and copies, the joined detail fields, the panel navigation tip, the row clipboard, the
// drawing options and the window switching. The Qt window (sheets/qt/) forwards its events here and
// draws what sheets/GeologySheetRules.h returns.
#include <functional>
#include <optional>
#include <string>

#include "sheets/GeologySheetRules.h"
#include "sheets/SheetBehaviour.h"

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace sheets::geology {

// What the sheet needs from around it. An empty entry does nothing (an empty question answers no,
// an empty visibility test sees no window).
struct GeologySheetLinks {
  // The sheets' Ctrl+PgDn / Ctrl+PgUp questions; true on yes.
  std::function<bool()> ConfirmCopyDown, ConfirmCopyUp;
  // The sideways-cursor switch of a sheet group (Alt+Enter).
  std::function<void(int group)> ToggleSidewaysCursor;
  // Window switching: which windows are visible, one of them focused, this sheet closed, the main
  // window's objects group button pressed.
  std::function<bool(SheetWindow)> WindowVisible;
  std::function<void(SheetWindow)> FocusWindow;
  std::function<void()> CloseSheet, OpenObjectsGroup;
  // The tip's end: the sheet brought to the front (borehole panel) or focused (layer panel).
  std::function<void()> BringToFront, FocusSheet;
};

// What the behaviour every sheet shares takes from this one.
struct GeologySheetIdentity {
  static constexpr int Group = 6;
  static constexpr const char* CaptionWord = "GEOLOGIA";
  static constexpr const char* OpenHint = "Otwarcie grupy GEOLOGIA <Alt + G>";
  static constexpr const char* CloseHint = "Zamknięcie grupy GEOLOGIA <Alt + G>";
  // Both grids and both panels take the client height less this.
  static constexpr int GridHeightMargin = 40;
};

// The main window's help-sheet number for a page: 18 ODWIERTY, 19 WARSTWY.
int GeologyHelpSheet(GeologyGrid page);



class GeologySheet {
 public:
  // `shell`: the main window's part, whose automatic-values switch the sheet paints by; without
  // one the sheet keeps a switch of its own, off until the refresh timer.
  GeologySheet(data::Program& p, SheetShellLink& shell);
  explicit GeologySheet(data::Program& p);

  GeologySheetLinks Links;
  // The automatic reference levels are painted.
  bool ShowAutoValues() const;

  // The page shown (the registry's FormGeologia.PageControl1: 0 ODWIERTY, 1 WARSTWY).
  GeologyGrid Page();
  tables::Cursor& CursorOf(GeologyGrid grid);
  // The N-number of a grid's selected column (-1 none).
  int SelectedField(GeologyGrid grid);

  // Shown: both panels filled from the current rows, both click counts start again. The refresh
  // timer: automatic values on.
  void Shown();
  void RefreshTimer();
  // Leaving the sheet: pending edits and inserts of both cursors are cancelled.
  void Deactivated();

  // A key in a grid: the rule's outcome, carried out. A copy ends the key event with
  // tables::SilentAbort.
  GeologyKeyOutcome GridKeyDown(GeologyGrid grid, GeologyKey key, KeyModifiers mods);
  // Ctrl+Enter: the level cleared when it has a value, else the row's RTi written.
  void ToggleAutoValue(GeologyGrid grid, int field);
  // Ctrl+Up/Down/PgUp/PgDn: the current row's value copied to the next or previous row, or over the
  // run of equal values that follows. Always ends with tables::SilentAbort.
  void CopyValue(GeologyGrid grid, int field, GeologyKey key);

  // The painting input of a grid's current row (read from the cursor's buffer, no move).
  GeologyCellInput CellInputOfCurrentRow(GeologyGrid grid, int field, bool selected, bool focused, bool sheetActive);

  // One of a group's seven edits changed: the joined text stored in the current row.
  void JoinedFieldChanged(JoinedGroup group);

  // Panel edits: a click (the tip on every eighth), leaving a panel.
  void PanelClick(GeologyPanel panel);
  void PanelExit(GeologyPanel panel);
  int ClickCount(GeologyPanel panel) const;

  // The row clipboard: copy from the current row of the page's cursor, the popup opened, paste.
  void CopyRow();
  void PopupOpened();
  void PasteRow();
  bool PasteEnabled() const { return pasteEnabled_; }
  const GeologyRowClipboard& Clipboard() const { return clipboard_; }

  // The drawing options: a box (CB1703..CB1707), a reference mode (RG2, RG3), a corner box
  // (ComboBox2 for group 2, ComboBox3 for group 3) changed.
  void OptionBoxClicked();
  void ReferenceModeClicked();
  void CornerChanged(int group, int itemIndex);

  // Ctrl+Tab (forwards) and Shift+Ctrl+Tab (backwards).
  void SwitchWindow(bool backwards);

 private:
  data::Program& p_;
  SheetShellLink ownShell_;
  bool ownAutoValues_ = false;
  SheetShellLink& shell_;
  PanelClickCount boreholeClicks_, layerClicks_;
  GeologyRowClipboard clipboard_;
  bool pasteEnabled_ = false;
};

}  // namespace sheets::geology
