/*
 * Loads three small workstation panels from the settings record and program data, and writes the
 * user's choices back to that record at once. Static tables pair a control with its field and
 * stored values: loading walks the tables, a click looks its control up in them and ends in
 * WriteConfig. The settings panel also starts or stops the autosave timer, and the placement panel
 * closes the windows and restores their layout when its switch changes. The program's busy flag is
 * shared: handlers that test it skip their writes while controls are being filled.
 */
#include "shell/WorkstationPanels.h"

#include <algorithm>
#include <string>

#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainForm.h"

namespace shell {

namespace {

const auto& c1 = ctl::FormPanel1;
const auto& c2 = ctl::FormPanel2;

// Both parts must match, since a control name identifies a control only within its window.
bool SameControl(ui::ControlId a, ui::ControlId b) { return a.Window == b.Window && a.Name == b.Name; }

// Null when the settings module is absent, or its table is closed or empty. Readers then fall back
// to 0 and writers do nothing, so callers need no check of their own.
tables::Cursor* Config(data::Program& p) {
  tables::Cursor* c = p.DMC ? &p.DMC->Config : nullptr;
  if (!c || !c->Active() || c->IsEmpty()) return nullptr;
  return c;
}

// The fallback 0 has a meaning of its own: a radio group shows its first item, W1 reads as
// autosave off and T1 as free placement.
int ConfigInt(data::Program& p, const char* field) {
  tables::Cursor* c = Config(p);
  return c ? static_cast<int>(c->FieldByName(field).AsInteger()) : 0;
}

bool Editing(tables::Cursor& c) {
  const tables::DataSetState s = c.State();
  return s == tables::DataSetState::Edit || s == tables::DataSetState::Insert;
}

// One user edit: one action writing one field.
void WriteConfig(data::Program& p, const char* field, int value) {
  // A record already being edited is reused instead of opened again, so changes pending in its
  // other fields are posted together with this one.
  tables::Cursor* c = Config(p);
  if (!c) return;
  tables::Session::ActionScope action(p.Session);
  if (!Editing(*c)) c->Edit();
  c->FieldByName(field).SetInteger(value);
  c->Post();
}

void PostIfEditing(data::Program& p) {
  tables::Cursor* c = Config(p);
  if (!c || !Editing(*c)) return;
  tables::Session::ActionScope action(p.Session);
  c->Post();
}

// The returned pointer stays valid because both sources are function-level statics. Null means the
// control is in neither table.
const PanelCheck* FindCheck(ui::ControlId control) {
  for (const PanelCheck& c : SettingsPanelChecks())
    if (SameControl(c.Control, control)) return &c;
  if (SameControl(RestoreSessionCheck().Control, control)) return &RestoreSessionCheck();
  return nullptr;
}

}  // namespace

// Order matters only for loading; clicks find their row by control. For W5 both states are
// non-zero, so a stored 1 and a missing record's 0 both show as not ticked.
const std::vector<PanelCheck>& SettingsPanelChecks() {
  static const std::vector<PanelCheck> checks{
      {c1.DBCBPodpowiedzi, "Podpowiedzi", "P1", 1, 0},
      {c1.DBCBHint, "Wskazówki", "P2", 1, 0},
      {c1.DBCBInfo, "Komunikaty", "P3", 1, 0},
      {c1.DBCBAlert, "Ostrzeżenia", "P4", 1, 0},
      // Keeping the previous run's work tables is 2; 1 recreates them.
      {c1.DBCBW5, "po uruchomieniu programu", "W5", 2, 1},
      {c1.DBCBBackup, "Zapis poprzedniej", "W4", 1, 0},
  };
  return checks;
}

const PanelCheck& RestoreSessionCheck() {
  static const PanelCheck check{c2.DBCBMonitor, "Odtwarzanie ustawień z poprzedniej sesji", "T10", 1, 0};
  return check;
}

// The position of a text in its list is the stored number, so reordering items would change the
// meaning of values already saved: "Dół" in the T groups is 2.
const std::vector<PanelRadio>& PlacementPanelRadios() {
  static const std::vector<const char*> place{"Auto", "Góra", "Dół"};
  static const std::vector<const char*> size{"1/2", "pełny"};
  static const std::vector<PanelRadio> radios{
      {c2.DBRSiec, "Sieć", "T2", place},
      {c2.DBRTrasa, "Trasa", "T3", place},
      {c2.DBROdcinki, "Odcinki", "T4", place},
      {c2.DBRObiekty, "Obiekty", "T5", place},
      {c2.DBRGeologia, "Geologia", "T6", place},
      {c2.DBRPlan, "Plan", "T7", place},
      {c2.DBRProfil, "Profil", "T8", place},
      {c2.DBRTabel, "Dostęp do formularzy", "F7", {"Bez ograniczeń", "Sieć + 1", "Sieć + Trasa + 1"}},
      {c2.DBRRozmiar, "Dane", "F8", size},
      {c2.DBRRozmiarCfg, "Konfiguracja", "F10", size},
  };
  return radios;
}

// Out-of-range input is pulled to the nearest limit: -5 gives 0, which turns autosave off.
int StoredAutosaveMinutes(int typed) { return std::clamp(typed, 0, 60); }

bool CheckShownTicked(const PanelCheck& c, int stored) { return stored == c.Ticked; }

// With the three placement items, 0 to 2 pass through and 3 or -1 gives -1. RadioClick uses the
// same test to refuse a bad item.
int RadioShownItem(const PanelRadio& r, int stored) {
  return stored >= 0 && stored < static_cast<int>(r.Items.size()) ? stored : -1;
}

// The enum starts at 1, hence the -1; a new panel needs its own offset here. Example: Placement
// with the main window at 100, 50 and upperTop 30 gives Left 310 and Top 102.
PanelPlace WorkstationPanelPlace(WorkstationPanel panel, int mainLeft, int mainTop, int upperTop) {
  static constexpr int kOffsets[] = {5, 210, 465};
  return {mainLeft + kOffsets[static_cast<int>(panel) - 1], mainTop + upperTop + 22};
}

bool BusyPanelClickAccepted(int openActions) { return openActions == 0; }

// The refusal comes before the flag is touched, so a click during an open action changes nothing.
bool BusyPanelClick(data::Program& p, TFormMain& main) {
  if (!BusyPanelClickAccepted(p.Session.ActionDepth())) return false;
  p.BusyFlag = false;
  main.ShowBusyPanel();
  return true;
}

// ---------------------------------------------------------------- settings panel

TFormPanel1::TFormPanel1(data::Program& p, TFormMain& main) : p_(p), main_(main) {}

void TFormPanel1::FormShow() {
  ui::Controls& ui = p_.Controls;
  for (const PanelCheck& c : SettingsPanelChecks()) ui.SetChecked(c.Control, CheckShownTicked(c, ConfigInt(p_, c.Field)));
  const int w1 = ConfigInt(p_, "W1");
  // The stored minutes are shown as they are; the 0 to 60 limit is applied when the user changes
  // the box.
  ui.SetText(c1.SpinEdit1, std::to_string(w1));
  ui.SetEnabled(c1.LAutoZapis, w1 >= 1);
}

void TFormPanel1::CheckClick(ui::ControlId control, bool ticked) {
  const PanelCheck* c = FindCheck(control);
  if (!c) return;
  p_.Controls.SetChecked(control, ticked);
  // The stored number comes from the table row, not from the bool: ticking W5 writes 2 and
  // unticking it writes 1.
  WriteConfig(p_, c->Field, ticked ? c->Ticked : c->Unticked);
  if (SameControl(control, c1.DBCBPodpowiedzi) && SetPlatformHints) SetPlatformHints(ticked);
}

void TFormPanel1::SpinEdit1Change(int typed) {
  if (!p_.BusyFlag) {
    // The flag keeps the SetText below from storing again, should it raise this same handler.
    data::BusyScope busy(p_);
    const int w1 = StoredAutosaveMinutes(typed);
    WriteConfig(p_, "W1", w1);
    // The box shows what was stored: a typed 75 turns to 60.
    p_.Controls.SetText(c1.SpinEdit1, std::to_string(w1));
    p_.Controls.SetEnabled(c1.LAutoZapis, w1 > 0);
  }
  // This part runs even when busy, so the timer is brought in line with the current interval
  // without a write. The interval is asked for after the write above; 0 or less stops the timer.
  MainWindowHost& host = main_.Host();
  if (const int ms = main_.AutosaveIntervalMs(); ms > 0) host.StartTimer(MainTimer::Autosave, ms);
  else host.StopTimer(MainTimer::Autosave);
  main_.AutosaveWasOn = host.TimerActive(MainTimer::Autosave);
}

void TFormPanel1::FormClose() { PostIfEditing(p_); }

// ---------------------------------------------------------------- placement panel

TFormPanel2::TFormPanel2(data::Program& p, TFormMain& main) : p_(p), main_(main) {}

void TFormPanel2::FormShow() {
  ui::Controls& ui = p_.Controls;
  for (const PanelRadio& r : PlacementPanelRadios()) ui.SetItemIndex(r.Control, RadioShownItem(r, ConfigInt(p_, r.Field)));
  const PanelCheck& restore = RestoreSessionCheck();
  ui.SetChecked(restore.Control, CheckShownTicked(restore, ConfigInt(p_, restore.Field)));
  // This must come before CBoxSynchroClick below, which reads the box's state back from the
  // registry.
  ui.SetChecked(c2.CBoxSynchro, ConfigInt(p_, "T1") == 1);
  // Under the busy flag this only sets the enabling: showing the panel never writes T1.
  data::BusyScope busy(p_);
  CBoxSynchroClick();
}

void TFormPanel2::RadioClick(ui::ControlId control, int item) {
  for (const PanelRadio& r : PlacementPanelRadios()) {
    if (!SameControl(r.Control, control)) continue;
    // An item outside the group's list is dropped before the control or the field changes.
    if (RadioShownItem(r, item) < 0) return;
    p_.Controls.SetItemIndex(control, item);
    WriteConfig(p_, r.Field, item);
    return;
  }
}

void TFormPanel2::SBZerowanieClick() {
  main_.SaveWindowLayout(true);
  ui::Shell().ShowHintStrip(ui::kHintMessage, kLayoutSavedHint);
}

// The form-access group F7 stays usable in both modes; the size groups F8 and F10 are switched
// along with the placement groups.
void TFormPanel2::EnablePlacementControls(bool on) {
  for (const PanelRadio& r : PlacementPanelRadios())
    if (!SameControl(r.Control, c2.DBRTabel)) p_.Controls.SetEnabled(r.Control, on);
}

// T1 still holds the old mode on entry. Going from 0 to 1, the positions are saved first, then 1
// is stored and the windows are closed and restored by the new mode. Going from 1 to 0, no
// positions are saved, because the windows were not placed freely.
void TFormPanel2::CBoxSynchroClick() {
  const bool ticked = p_.Controls.Checked(c2.CBoxSynchro);
  EnablePlacementControls(ticked);
  if (p_.BusyFlag) return;
  // Positions are taken while the windows still stand where the user left them (free placement).
  if (ConfigInt(p_, "T1") == 0) main_.SaveWindowLayout(true);
  {
    data::BusyScope busy(p_);
    WriteConfig(p_, "T1", ticked ? 1 : 0);
  }
  // The new T1 must already be stored here, and the windows closed, before the layout is restored.
  main_.Host().CloseGroupWindows();
  main_.RestoreWindowLayout(false);
}

void TFormPanel2::DBCBMonitorClick(bool ticked) {
  // The bound box's own write and its mouse-up handler are one user edit.
  tables::Session::ActionScope action(p_.Session);
  p_.Controls.SetChecked(c2.DBCBMonitor, ticked);
  const PanelCheck& restore = RestoreSessionCheck();
  WriteConfig(p_, restore.Field, ticked ? restore.Ticked : restore.Unticked);
  // The handler reads the state set above. Ticked, it writes T10 = 1 once more; unticked, it
  // leaves the 0 just written.
  DBCBMonitorMouseUp();
}

void TFormPanel2::DBCBMonitorMouseUp() {
  if (p_.BusyFlag) return;
  data::BusyScope busy(p_);
  EnablePlacementControls(p_.Controls.Checked(c2.CBoxSynchro));
  if (p_.Controls.Checked(c2.DBCBMonitor)) WriteConfig(p_, "T10", 1);
}

// WriteConfig posts its own changes, so this concerns a record that something else left in edit.
void TFormPanel2::FormClose() { PostIfEditing(p_); }

// ---------------------------------------------------------------- about panel

TFormPanel3::TFormPanel3(data::Program& p, TFormMain& main) : p_(p), main_(main) {}

void TFormPanel3::FormShow() {
  const auto& c = ctl::FormPanel3;
  p_.Controls.SetText(c.LabelPP, main_.ProgramTitle);
  p_.Controls.SetText(c.Numer, p_.VersionText);
  p_.Controls.SetText(c.Data, main_.ReleaseDate);
}

}  // namespace shell
