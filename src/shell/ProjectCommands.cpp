#include "shell/ProjectCommands.h"

#include <cstdint>
#include <string>

#include "compute/RecalcFlags.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/ProjectCopy.h"
#include "data/RowFields.h"
#include "edit/CurrentProfile.h"
#include "edit/DrawingViews.h"
#include "edit/EnteredValues.h"
#include "edit/FieldEdit.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "shell/FileCommands.h"
#include "shell/MainForm.h"

namespace shell {

namespace field = data::field;
using tables::Cursor;
using tables::DataSetState;

namespace {

void PostIfEditing(Cursor& c) {
  if (c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert)) c.Post();
}

bool HasRows(Cursor& c) { return c.Active() && !c.IsEmpty(); }

// "2  Kolektor A": the project's number and identifier as the questions name it.
std::string ProjectLabel(Cursor& projects, const char* gap) {
  return std::to_string(projects.Fields(field::Projekt).AsInteger()) + gap + projects.Fields(field::ID).AsString();
}

// Deletes every row of `table` that belongs to project `number` (the table's key starts with the
// project number); `each` runs before each row goes.
template <typename F>
void DeleteRowsOfProject(tables::Database& work, const char* table, int32_t number, F&& each) {
  Cursor c("deleteProjectRows");
  c.SetTable(work, table);
  c.Open();
  for (;;) {
    c.FindNearest({int64_t(number)});
    if (c.Eof() || c.IsEmpty() || c.Fields(field::Projekt).AsInteger() != number) break;
    each(c);
    c.Delete();
  }
  c.Close();
}

// The auxiliary project on the main one, and the auxiliary profile on the main one.
void FollowMainProject(data::Program& p) {
  data::TDP& dp = *p.DP;
  if (HasRows(dp.ProjektyPom) && HasRows(p.DM->Projekty) &&
      dp.ProjektyPom.Fields(field::Projekt).AsInteger() != p.DM->Projekty.Fields(field::Projekt).AsInteger())
    dp.LocateProject(0);
  dp.LocateProfile(0, 0, 0);
}

bool PlanShown(data::Program& p) { return p.Controls.Checked(ctl::PlanView.Showing); }

// A cursor's move of a step; false when it already stands where the step leads.
bool Move(Cursor& c, Step step) {
  if (!HasRows(c)) return false;
  const int at = c.RecNo(), count = c.RecordCount();
  const bool toStart = step == Step::First || step == Step::Prior;
  if (toStart ? at <= 1 : at >= count) return false;
  switch (step) {
    case Step::First: c.First(); break;
    case Step::Prior: c.Prior(); break;
    case Step::Next: c.Next(); break;
    case Step::Last: c.Last(); break;
  }
  return true;
}

bool AtEnd(Cursor& c, Step step) {
  if (!HasRows(c)) return true;
  const bool toStart = step == Step::First || step == Step::Prior;
  return toStart ? c.RecNo() <= 1 : c.RecNo() >= c.RecordCount();
}

void AddProject(TFormMain& form) {
  data::Program& p = form.Program();
  MainWindowHost& host = form.Host();
  host.CloseSettingsPanels();
  host.CloseGroupWindows();
  if (!host.DesktopOpen()) host.OpenDesktop();
  AddNextProject();
  RenumberProjects();
  FollowMainProject(p);
  host.HideDesktopStatus();
  p.DP->RefreshProjectSummary();
  edit::ApplyCurrentProject(p, ui::Shell());
  edit::RegeneratePlanView(p, ui::Shell(), 0, false);
  p.SetDataModified(true);
  host.Refresh();
}

void StepProfileWith(TFormMain& form, Step step, bool navigator) {
  data::Program& p = form.Program();
  tables::Session::ActionScope action(p.Session);
  Cursor& profiles = p.DM->Profile;
  if (AtEnd(profiles, step)) return;
  const int32_t before = profiles.Fields(field::Wersja).AsInteger();
  edit::RunPendingRecalculation(p, ui::Shell());
  if (!Move(profiles, step)) return;
  const int32_t after = profiles.Fields(field::Wersja).AsInteger();
  const bool toStart = step == Step::First || step == Step::Prior;
  if (navigator || (toStart ? after < before : after > before)) {
    edit::RememberCurrentProfile(p);
    edit::ApplyCurrentProfile(p, ui::Shell());
  }
}

}  // namespace

void AddProjectClick(TFormMain& form) {
  tables::Session::ActionScope action(form.Program().Session);
  AddProject(form);
}

bool DeleteProjectClick(TFormMain& form) {
  data::Program& p = form.Program();
  tables::Session::ActionScope action(p.Session);
  if (!form.CheckProjectExists()) return false;
  data::TDM& dm = *p.DM;
  Cursor& projects = dm.Projekty;
  PostIfEditing(projects);
  ui::ShellServices& sh = ui::Shell();
  const int32_t number = projects.Fields(field::Projekt).AsInteger();
  {
    // Quiet from the first question to the last deleted row, however it ends.
    data::BusyRun busy(p);
    if (sh.AskYesNo("Uwaga !", "", "Usunąć projekt nr: " + ProjectLabel(projects, "  ") + "?") != ui::TModalAnswer::Yes)
      return false;
    if (dm.Trasa.Active() && dm.Trasa.RecordCount() > 1 &&
        sh.AskYesNo("Potwierdzenie usunięcia projektu!",
                    "Usunięte zostaną wszystkie profile projektu nr: " + ProjectLabel(projects, "  "),
                    "Nie jest możliwe odzyskanie skasowanego projektu.") != ui::TModalAnswer::Yes)
      return false;

    sh.ShowWaitNotice("Usuwanie danych", "Projekt " + std::to_string(number), "");
    struct HideNotice {
      ui::ShellServices& sh;
      ~HideNotice() { sh.HideWaitNotice(); }
    } hideNotice{sh};
    for (Cursor* c : {&dm.Profile, &dm.Trasa, &dm.Obiekty, &dm.CfgTxt, &dm.CfgDwgAll}) PostIfEditing(*c);
    tables::Database& work = p.WorkDb();
    // The route, object and description rows go with their profiles by the tables' cascade.
    p.EnsureProfileCascades();
    auto none = [](Cursor&) {};
    DeleteRowsOfProject(work, "Baza12.db", number, none);
    DeleteRowsOfProject(work, "Baza11.db", number, none);
    DeleteRowsOfProject(work, "Baza2.db", number,
                        [&](Cursor& c) { sh.ShowWaitNotice("-", "-", "Profil " + data::TDP::ProfileIdOfRow(c)); });
    DeleteRowsOfProject(work, "Baza1.db", number, none);
    dm.RefreshProjectTables();
    p.DP->RefreshAuxTables();
    // No project is current now: whichever comes next is applied as a change, also one that
    // takes over the deleted number.
    p.CurrentProject = 0;
  }
  p.SetDataModified(true);
  RenumberProjects();
  if (PlanShown(p)) edit::RegeneratePlanView(p, ui::Shell(), 0, false);
  if (HasRows(projects)) {
    FollowMainProject(p);
    edit::ApplyCurrentProject(p, ui::Shell());
    form.Host().Refresh();
  } else {
    // A file never stays without a project.
    AddProject(form);
  }
  return true;
}

void CopyProjectClick(TFormMain& form) {
  data::Program& p = form.Program();
  tables::Session::ActionScope action(p.Session);
  if (!form.CheckProjectExists()) return;
  data::TDM& dm = *p.DM;
  Cursor& projects = dm.Projekty;
  PostIfEditing(projects);
  MainWindowHost& host = form.Host();
  {
    data::BusyRun busy(p);
    host.ShowDesktopStatus("Kopiowanie projektu", "Projekt nr " + ProjectLabel(projects, "   "));
    data::CopyProject();
    // The copy, the last project, becomes the current one.
    projects.Refresh();
    projects.Last();
    p.DP->LocateProject(0);
    edit::RecalculateAfterSettingChange(p, ui::Shell());
    host.HideDesktopStatus();
  }
  p.DP->RefreshProjectSummary();
  edit::ApplyCurrentProject(p, ui::Shell());
  edit::RegeneratePlanView(p, ui::Shell(), 0, false);
  edit::RegenerateProfileView(p, ui::Shell());
  p.SetDataModified(true);
  host.Refresh();
}

void StepProfile(TFormMain& form, Step step) { StepProfileWith(form, step, false); }

void ProfileNavigatorClick(TFormMain& form, Step step) { StepProfileWith(form, step, true); }

void StepProject(TFormMain& form, Step step) {
  data::Program& p = form.Program();
  tables::Session::ActionScope action(p.Session);
  edit::RunPendingRecalculation(p, ui::Shell());
  // The move's change handler applies the reached project.
  Move(p.DM->Projekty, step);
}

void ProjectNavigatorClick(TFormMain& form, Step step) { StepProject(form, step); }

void CommitProjectCell(data::Program& p, int field, const std::string& text) {
  tables::Cursor& row = p.DM->Projekty;
  tables::Field& f = row.Fields(field);
  // An edit stores text in code page 1250 (a table read in another page is recoded first).
  if (f.Type() == tables::FieldType::Alpha)
    if (const auto refusal = edit::CheckStoredText(text, f.Size(), 1250)) {
      ui::Shell().ShowMessageBox("Nieodpowiednia wartość!", refusal->Line1, refusal->Line2, false);
      throw tables::SilentAbort();
    }
  // An unchanged text is no edit: its handler would run its work again (a terrain shift twice).
  if (row.State() == tables::DataSetState::Browse && f.AsString() == text) return;
  edit::EditProjectCell(p, ui::Shell(), edit::TFieldEdit{field}, [&](tables::Cursor& c) { c.Fields(field).SetString(text); });
  // The windows' captions name the project.
  if (field == data::field::ID) p.Changed({.Captions = true});
}

void StatusTextClick(TFormMain& form) {
  tables::Session::ActionScope action(form.Program().Session);
  edit::RunPendingRecalculation(form.Program(), ui::Shell());
}

void ScopeAllClick(TFormMain& form) {
  data::Program& p = form.Program();
  if (p.BusyFlag) return;
  tables::Session::ActionScope action(p.Session);
  edit::SelectAllProfilesScope(p, ui::Shell());
}

void ScopeLocalClick(TFormMain&) {}

}  // namespace shell
