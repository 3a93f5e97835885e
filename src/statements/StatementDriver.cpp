/*
 * Ties the statement windows to the data: it walks the profiles of the scope for a computation,
 * sets captions and the wait notice, and carries out the scope controls. A control's handler
 * writes and posts its value, then forces RefreshStatementForms, which recomputes the windows that
 * exist and are visible. ComputeStatements gets its profiles from ReadScopeInput and
 * PlanStatementScope and moves the auxiliary cursors over them. It sees an edit of the main
 * project row only after a post and RefreshAuxProject, so that order must be kept. TStatementState
 * is shared by all of this and holds the windows and their scope headers.
 */
#include "statements/StatementDriver.h"

#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"
#include "statements/Earthworks.h"
#include "statements/MaterialBalance.h"
#include "statements/NodeList.h"
#include "statements/WellElements.h"
#include "statements/StatementScope.h"

namespace statements {

namespace {

namespace field = data::field;
using tables::Cursor;

bool Editing(Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

void PostIfEditing(Cursor& c) {
  if (Editing(c)) c.Post();
}

// Without a settings row the result is 0, which for D8 means the whole project.
int ConfigInt(data::Program& p, const char* name) {
  Cursor& c = p.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return 0;
  return c.FieldByName(name).AsInteger();
}

void WriteConfigInt(data::Program& p, const char* name, int value) {
  Cursor& c = p.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return;
  // A row already being edited keeps its pending changes, and the Post below stores them together
  // with this value.
  if (!Editing(c)) c.Edit();
  c.FieldByName(name).SetInteger(value);
  c.Post();
}

// The auxiliary project cursor shows what a post of the main project cursor changed.
void RefreshAuxProject(data::Program& p) {
  Cursor& project = p.DP->ProjektyPom;
  if (!project.Active()) return;
  project.Refresh();
  p.DP->LocateProject(0);
}

}  // namespace

TStatementState& StatementState(data::Program& p) { return p.LayerState<TStatementState>(); }

std::string FormatProjectCaption(data::Program& p, const std::string& title) {
  Cursor& projects = p.DM->Projekty;
  // Without a current project row the caption shows number 0 and an empty identifier.
  const bool row = projects.Active() && !projects.IsEmpty();
  return title + ",   Projekt: " + std::to_string(row ? projects.Fields(field::Projekt).AsInteger() : 0) + "  " +
         (row ? projects.Fields(field::ID).AsString() : std::string());
}

TStatementBusy::TStatementBusy(data::Program& p, TStatementKind kind, const std::string& busyTitle,
                               const std::string& waitText, std::string title)
    : p_(p), window_(StatementState(p).Window(kind)), title_(std::move(title)) {
  // Decided once, so that the destructor sets the caption only when this constructor had changed
  // it.
  shown_ = window_.Exists && window_.SetCaption;
  if (shown_) window_.SetCaption(FormatProjectCaption(p_, busyTitle) + "     przeliczenie danych...");
  else ui::Shell().ShowWaitNotice("", waitText, "");
}

TStatementBusy::~TStatementBusy() {
  // An exception that leaves a destructor ends the program, so a failure while restoring the
  // display is dropped here.
  try {
    ui::Shell().HideWaitNotice();
    // ScopeHeader is read only now, so the caption carries the scope that ComputeStatements stored
    // in the meantime.
    if (shown_ && window_.SetCaption) window_.SetCaption(FormatProjectCaption(p_, title_) + "   " + window_.ScopeHeader);
  } catch (...) {
  }
}

bool ComputeStatements(data::Program& p, TStatementKind kind, const std::function<void()>& perProfile) {
  data::TDP& dp = *p.DP;
  // True means only that the list was not refused: with either cursor closed nothing is computed
  // and the old scope header stays.
  if (!dp.ProjektyPom.Active() || !dp.ProfilePom.Active()) return true;
  // ReadScopeInput takes the exact list and the project number from this cursor, so it has to
  // stand on the current project first.
  dp.LocateProject(0);
  const TScopeInput in = ReadScopeInput(p);
  const TScopePlan plan = PlanStatementScope(in);
  if (plan.NoProfilesHint) {
    ui::Shell().ShowHintStrip(ui::kHintAdvice, kNoProfilesHint);
    return false;
  }
  TStatementWindow& window = StatementState(p).Window(kind);
  if (plan.Header && window.Exists) window.ScopeHeader = *plan.Header;
  // However the walk ends, the auxiliary set stands on the current profile again.
  struct BackToCurrent {
    data::TDP& dp;
    ~BackToCurrent() {
      try {
        dp.LocateProfile(0, 0, 0);
      } catch (...) {
      }
    }
  } back{dp};
  const int64_t project = dp.ProjektyPom.Fields(field::Projekt).AsInteger();
  // Visit may hold a position twice: if the exact list is "3,3" and 3 names a profile, perProfile
  // runs twice for it and its quantities are taken twice.
  for (size_t i : plan.Visit) {
    const TScopeProfile& profile = in.Profiles[i];
    // The full key puts the auxiliary cursor on the profile; one whose row is not found is passed
    // over and the walk goes on.
    if (!dp.ProfilePom.FindKey({project, int64_t(profile.Kolektor), int64_t(profile.Profil), int64_t(profile.Trasa)}))
      continue;
    perProfile();
  }
  return true;
}

void OpenStatementForm(data::Program& p, TStatementKind kind) {
  // The project row is posted before the auxiliary cursor is refreshed, otherwise that cursor
  // would still show the values from before the edit.
  PostIfEditing(p.DM->Projekty);
  RefreshAuxProject(p);
  PostIfEditing(p.DMC->Config);
  const int k = static_cast<int>(kind);
  // Windows has the indices 0 to 4 and 0 belongs to no kind, so other values are stopped before
  // they are used as an index.
  if (k < 1 || k > 4) return;
  TStatementWindow& w = StatementState(p).Window(kind);
  if (w.Show) w.Show();
}

void RefreshStatementForms(data::Program& p, bool force) {
  TStatementState& state = StatementState(p);
  const int scope = ConfigInt(p, "D8");
  Cursor& projects = p.DM->Projekty;
  const bool otherProject =
      projects.Active() && !projects.IsEmpty() && projects.Fields(field::Projekt).AsInteger() != p.CurrentProject;
  // With scope 0 and an unchanged project, a move to another profile alters no statement, so an
  // unforced call ends here.
  if (!force && !otherProject && !(scope >= 1 && scope <= 3)) return;
  if (const TStatementWindow& w = state.Window(TStatementKind::Earthworks); w.Exists && w.Visible) RefreshEarthworks(p);
  if (const TStatementWindow& w = state.Window(TStatementKind::Balance); w.Exists && w.Visible) RefreshBalance(p);
  if (const TStatementWindow& w = state.Window(TStatementKind::NodeList); w.Exists && w.Visible) RefreshNodeList(p);
  if (const TStatementWindow& w = state.Window(TStatementKind::WellElements); w.Exists && w.Visible)
    RefreshWellElements(p);
}

// Scope 3 is the current profile alone, so with it the result is false even when the switch is on.
bool ExactListActive(int scope, bool on) { return on && scope >= 0 && scope <= 2; }

void SetStatementScope(data::Program& p, int scope) {
  tables::Session::ActionScope action(p.Session);
  WriteConfigInt(p, "D8", scope);
  // Forced, because after a change to scope 0 in the same project an unforced refresh would return
  // without recomputing.
  RefreshStatementForms(p, true);
}

void SetExactProfileList(data::Program& p, bool on) {
  tables::Session::ActionScope action(p.Session);
  WriteConfigInt(p, "D9", on ? 1 : 0);
  // Hidden before the recomputation, so that a hint raised by ComputeStatements for an empty list
  // is not removed again.
  ui::Shell().HideHintStrip();
  RefreshStatementForms(p, true);
}

void SetExactListText(data::Program& p, const std::string& text) {
  Cursor& projects = p.DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return;
  tables::Session::ActionScope action(p.Session);
  if (!Editing(projects)) projects.Edit();
  projects.Fields(field::Ozn1).SetString(text);
  projects.Post();
  // ReadScopeInput reads Ozn1 from the auxiliary project cursor; without this step the statements
  // would be computed from the previous list.
  RefreshAuxProject(p);
  RefreshStatementForms(p, true);
}

std::vector<std::string> ScopeProfileItems(data::Program& p, int scope) {
  std::vector<std::string> items;
  Cursor& projects = p.DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return items;
  PostIfEditing(projects);
  const int32_t project = projects.Fields(field::Projekt).AsInteger();
  Cursor& current = p.DM->Profile;
  const bool hasCurrent = current.Active() && !current.IsEmpty();
  const int32_t k = hasCurrent ? current.Fields(field::Kolektor).AsInteger() : 0;
  const int32_t b = hasCurrent ? current.Fields(field::Profil).AsInteger() : 0;
  // A cursor of its own leaves the main and auxiliary profile cursors where they stand.
  Cursor list("statementProfileList");
  list.SetTable(p.WorkDb(), "Baza2.db");
  list.Open();
  // Only the first part of the key is given, which leads to the project's first profile; the loop
  // then ends at the first row of another project.
  list.FindNearest({int64_t(project)});
  for (; !list.Eof() && list.Fields(field::Projekt).AsInteger() == project; list.Next()) {
    const int32_t lk = list.Fields(field::Kolektor).AsInteger(), lb = list.Fields(field::Profil).AsInteger();
    // Without a current profile k is 0 and the filter is off, so the whole project is listed.
    if ((scope == 1 || scope == 2) && k > 0 && lk != k) continue;
    // A current collector has b equal to 0, so scope 2 then lists its whole collector, as
    // PlanStatementScope does.
    if (scope == 2 && k > 0 && b > 0 && lb != b) continue;
    std::string number = std::to_string(list.Fields(field::Wersja).AsInteger());
    if (number.size() < 8) number.append(8 - number.size(), ' ');
    items.push_back(number + list.Fields(field::ID).AsString());
  }
  return items;
}

bool AddProfileToExactList(data::Program& p, const std::string& item) {
  Cursor& projects = p.DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return false;
  PostIfEditing(projects);
  // The item comes from ScopeProfileItems, where blanks follow the running number, so the text
  // before the first blank is the number.
  const std::string number = item.substr(0, item.find(' '));
  const std::string list = projects.Fields(field::Ozn1).AsString();
  std::string next;
  // Choosing 9 gives "9" from an empty list, "3-9" from "3-" and "3,9" from "3".
  if (list.empty()) next = number;
  else if (list.back() == '-') next = list + number;
  else next = list + "," + number;
  // Counts characters, not bytes, and comes before the search for duplicates, so a full list gives
  // this message even for a number it already holds.
  if (text::Utf8Length(next) > 50) {
    ui::Shell().ShowMessageBox("Uwaga!", "Pole numerów profili jest łańcuchem tekstu",
                               "o długości 50 znaków - kolejne wartości są pomijane.", true);
    return false;
  }
  // The ends of a range count as numbers on the list too: "3-7" holds 7.
  for (const std::string& entry : SplitText20(list, U','))
    for (const std::string& end : SplitText20(entry, U'-'))
      if (!end.empty() && end == number) {
        ui::Shell().ShowMessageBox("Uwaga !", "Wybrany numer: " + number, "jest już unieszczony na liście profili.",
                                   false);
        return false;
      }
  // Posts the new list and recomputes the shown statements, so the caller needs no refresh of its
  // own.
  SetExactListText(p, next);
  return true;
}

}  // namespace statements
