#pragma once
// Unit Siec: the network sheet's handlers over the main and auxiliary cursor sets — its keys, the
// parameter overrides and their copies down and up the network, the search by outlet, the copy of
// a profile from any project, the rotation of a profile with its sub-profiles, adding and
// deleting profiles. The Qt window (sheets/qt/) forwards its events here and draws what
// sheets/NetworkSheetRules.h returns.
#include <functional>
#include <string>
#include <string_view>

#include "sheets/NetworkDialog.h"
#include "sheets/NetworkSheetRules.h"
#include "sheets/SheetBehaviour.h"
#include "sheets/SheetHost.h"

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace sheets::network {

// What the sheet needs from its own window: the input dialog, the questions, the switch and the
// focus. An empty entry does nothing (an empty question answers no, an empty dialog is
// a cancel).
struct NetworkSheetLinks {
  std::function<NetworkDialogAnswer(const NetworkDialogRequest&)> AskInput;
  // The sheets' Ctrl+PgDn / Ctrl+PgUp questions; true on yes.
  std::function<bool()> ConfirmCopyDown, ConfirmCopyUp;
  // The sideways-cursor switch of a sheet group (Alt+Enter).
  std::function<void(int group)> ToggleSidewaysCursor;
  // The active page's editable grid takes the focus.
  std::function<void()> FocusGrid;
};

// What the behaviour every sheet shares takes from this one.
struct NetworkSheetIdentity {
  static constexpr int Group = 2;
  static constexpr const char* CaptionWord = "SIEĆ";
  static constexpr const char* OpenHint = "Otwarcie grupy SIEĆ <Alt + S>";
  static constexpr const char* CloseHint = "Zamknięcie grupy SIEĆ <Alt + S>";
};
// The painted values of a cursor's current row.
ProfileRowValues ReadProfileRow(tables::Cursor& c);

// The main window's help-sheet number for a page: 5 STRUKTURA, 6 WYLOTY, 7 PARAMETRY.
int NetworkHelpSheet(NetworkPage page);

// A profile appended to the current project as the sheet's "Dodaj" and the user's typing make it:
// its identifier, then its outlet point when `pkt` is not empty. It becomes the current profile.
// false when the program refused it (the reason was shown).
bool AppendProfile(data::Program& p, std::string_view id, std::string_view pkt);

class NetworkSheet {
 public:
  // `shell`: what the main window does around a sheet, `host`: the windows and help it opens (both
  // kept by reference); without them the sheet works alone.
  NetworkSheet(data::Program& p, SheetShellLink& shell, SheetHost* host = nullptr);
  explicit NetworkSheet(data::Program& p);

  NetworkSheetLinks Links;
  // Show, refresh, activation, close and page change as every sheet has them.
  SheetBehaviour& Behaviour() { return behaviour_; }

  // The page shown (the registry's FormSiec.PageControl1).
  NetworkPage Page();
  // The selected column's field on the active page ("" when none).
  std::string SelectedField();

  // A key in an editable grid: the rule's outcome, carried out. The down-arrow guard and a
  // finished copy end the key event with tables::SilentAbort.
  NetworkKeyOutcome KeyDown(NetworkKey key, KeyModifiers mods);
  // After a page change: the tip on every 101st.
  void PageChanged(NetworkPage page);
  // Shown: the counter starts again.
  void Shown() { behaviour_.Show(); }
  // The window became the active one: what every sheet does, the plan's editor off, then the
  // recalculation left pending by the scope "bieżące", before the user moves to another profile.
  void Activated();
  // A click or a key in a grid, before the grid moves its row: the profile being left is computed
  // with its connections first, so a row reached before the window's activation is told (a window
  // manager may report the activation after the click) never takes the pending run's place.
  void BeforeRowMove();
  // Leaving the sheet (cancelPending: a pending entry of the profile row is dropped), a click in a
  // grid or a released key: a row the user moved to becomes the current profile of the program.
  void SyncCurrentProfile(bool cancelPending);
  // The refresh timer: automatic values on, the sheets' grids repainted.
  void RefreshTimer() { behaviour_.RefreshTimer(); }
  // The main window's switch (on while no main window is around).
  bool ShowAutoValues() const;

  // Ctrl+Enter: the profile's own value of the field cleared when it has one, else the automatic
  // value written.
  void ToggleParameterOverride(std::string_view field);
  // Ctrl+Up / Down / PgUp / PgDn: the current profile's value copied to the next or previous
  // profile, or over the run of equal values after it.
  void CopyParameterValue(std::string_view field, NetworkKey key);

  // The buttons.
  void Copy();
  void Search();
  void Rotate();
  void Add();
  void Delete();
  // "Import/Export trasy profilu": the numeric route import opens.
  void ImportExport();

  // The current profile's points turned about a pivot, each node's azimuth with them.
  void RotateNetworkPoints(double angle, PlanPoint pivot);

  // The automatic values' input for a profile row of the current project; without a row, for the
  // main set's current profile.
  AutoValueInput ReadAutoValueInput(const ProfileRowValues& row);
  AutoValueInput ReadAutoValueInput();
  // The structure input for a row, with the network kind of the main window.
  StructureCellInput ReadStructureInput(const ProfileRowValues& row, std::string_view field);
  StructureCellInput ReadStructureInput(std::string_view field);

  // The window's steps inside the shared ones (a repaint of its grids after the refresh, the
  // refresh timer started); set before the first show.
  std::function<void()> RepaintGrids, StartRefreshTimer;

 private:
  void FocusGrid();
  SheetSteps Steps();
  data::Program& p_;
  SheetShellLink ownShell_;
  SheetShellLink& shell_;
  SheetHost* host_ = nullptr;
  SheetBehaviour behaviour_;
};

}  // namespace sheets::network
