#pragma once
// The three workstation panels without a window: "Konfiguracja stanowiska" (hints, autosave,
// backup, keeping the work tables), "Rozmieszczenie formularzy" (window placement and sizes) and
// the about panel. Their controls live in the control registry; every user edit writes CONFIG.DB
// as one action. The values each control stores are tabled here, so the window and the tests read
// the same rules.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "data/ControlNames.h"

namespace data {
class Program;
}

namespace shell {

class TFormMain;

// A check box bound to a CONFIG field: the value stored when ticked and when not. A stored value
// other than `Ticked` shows as not ticked.
struct PanelCheck {
  ui::ControlId Control;
  const char* Caption;
  const char* Field;
  int Ticked, Unticked;
};
// A radio group bound to a CONFIG field: item i stores i.
struct PanelRadio {
  ui::ControlId Control;
  const char* Caption;
  const char* Field;
  std::vector<const char*> Items;
};

const std::vector<PanelCheck>& SettingsPanelChecks();   // "Konfiguracja stanowiska"
const std::vector<PanelRadio>& PlacementPanelRadios();  // "Rozmieszczenie formularzy"
// The restore check box of the placement panel (T10).
const PanelCheck& RestoreSessionCheck();

// The autosave minutes as stored: limited to 0..60 (0 = off).
int StoredAutosaveMinutes(int typed);
// Whether a check box shows ticked for a stored value.
bool CheckShownTicked(const PanelCheck& c, int stored);
// The item a radio group shows for a stored value; -1 (none) outside its items.
int RadioShownItem(const PanelRadio& r, int stored);

// The panels stand under the collapsed main window's tool bar, side by side.
enum class WorkstationPanel { Settings = 1, Placement = 2, About = 3 };
struct PanelPlace {
  int Left = 0, Top = 0;
};
PanelPlace WorkstationPanelPlace(WorkstationPanel panel, int mainLeft, int mainTop, int upperTop);

// The main window's busy panel ("PROJEKT") clears a busy flag left behind. Inside an open action
// (a write under way that pumps events) the click is refused: clearing the flag there would let
// the change handlers react to the program's own writes.
bool BusyPanelClickAccepted(int openActions);
// The click: true when the flag was cleared and the busy panel updated.
bool BusyPanelClick(data::Program& p, TFormMain& main);

// "Konfiguracja stanowiska".
class TFormPanel1 {
 public:
  TFormPanel1(data::Program& p, TFormMain& main);
  // Loads the controls from CONFIG.
  void FormShow();
  // A check box clicked (the control's new state): the field written as one action. "Podpowiedzi"
  // also switches the platform's hints at once.
  void CheckClick(ui::ControlId control, bool ticked);
  // The minutes box changed to `typed`.
  void SpinEdit1Change(int typed);
  // True when the key is swallowed (Insert).
  static bool SpinEdit1KeyDown(int virtualKey) { return virtualKey == 45; }
  void FormClose();

  // Switches the platform's own hints (tool tips); the Qt panel sets it.
  std::function<void(bool)> SetPlatformHints;

 private:
  data::Program& p_;
  TFormMain& main_;
};

// "Rozmieszczenie formularzy".
class TFormPanel2 {
 public:
  TFormPanel2(data::Program& p, TFormMain& main);
  // The menu command opens the panel with the busy flag set, so this never writes T1.
  void FormShow();
  void RadioClick(ui::ControlId control, int item);
  // "Zapisz": the layout with positions, then the hint.
  void SBZerowanieClick();
  // `CBoxSynchro` changed to its current state.
  void CBoxSynchroClick();
  // `DBCBMonitor` clicked: its bound write (1 / 0) and its mouse-up handler, one action.
  void DBCBMonitorClick(bool ticked);
  // `DBCBMonitor` released (its current state).
  void DBCBMonitorMouseUp();
  void EnablePlacementControls(bool on);
  void FormClose();

 private:
  data::Program& p_;
  TFormMain& main_;
};

// The about panel: title, version and date from the main window.
class TFormPanel3 {
 public:
  TFormPanel3(data::Program& p, TFormMain& main);
  void FormShow();

 private:
  data::Program& p_;
  TFormMain& main_;
};

inline constexpr std::string_view kLayoutSavedHint = "Położenie aktywnych formularzy zostało zapamiętane.";

}  // namespace shell
