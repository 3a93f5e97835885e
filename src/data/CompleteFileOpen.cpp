/*
 * Brings the program to a working state once a project file has been read. CompleteFileOpen
 * settles the current project, has RunFileDiagnostics repair and recompute the newly read
 * projects, returns to the remembered profile, then locks the file or has it saved under a new
 * name. Hooks take no row argument: they work on the current row of the auxiliary cursors, so a
 * cursor must be placed before the hook that uses it. RememberCurrentProfile stores the profile
 * number that RestoreCurrentProfile looks up at the next opening, and ApplyCurrentProfile brings
 * the views into line after the profile changes.
 */
#include "data/CompleteFileOpen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/ProgramHooks.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/FileCommands.h"
#include "data/LockFile.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace data {

using tables::Cursor;

namespace {

// Calling an empty std::function throws, so a hook that has not been set is skipped here.
void Call(const std::function<void()>& f) {
  if (f) f();
}

int32_t Rounded(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(r) < 2.0e9 ? static_cast<int32_t>(r) : 0;
}

// Searches through a cursor of its own, so the shared project cursors keep their rows.
bool ProjectExists(int32_t project) {
  Cursor c("completeProjectExists");
  c.SetTable(App().WorkDb(), "Baza1.db");
  c.Open();
  return c.FindKey({int64_t(project)});
}

// The project's drawing configuration rebuilt from the defaults of its network kind.
void RebuildDrawingConfig(int32_t project) {
  Program& p = App();
  Cursor& rows = p.DP->CfgDwgPom;
  rows.First();
  while (!rows.IsEmpty() && !rows.Eof()) rows.Delete();
  // The project's Mb is passed on one higher: 0 asks for set 1, 2 for set 3. ProjektyPom must
  // already stand on this project, and the load must come before the rows are written from
  // DrawingConfig.
  LoadDefaultDrawingConfig(Rounded(p.DP->ProjektyPom.Fields(field::Mb).AsFloat()) + 1);
  WriteDrawingConfigRows(rows, project, *p.DrawingConfig);
}

// Checks and recomputes the profile at the auxiliary profile cursor. A mismatch in the first
// segment is only reported; the computation goes on with the values as they are.
void DiagnoseProfile(int32_t project) {
  Program& p = App();
  TDP& dp = *p.DP;
  ProgramHooks& compute = p.Hooks;
  ui::ShellServices& sh = ui::Shell();
  Cursor& route = dp.TrasaPom;
  route.Refresh();
  route.First();
  if (route.IsEmpty()) return;
  // The check leaves the route on its second row when it fails, and the message below reads Mb,
  // Odl and Pkt from that row.
  if (!IsFirstSegmentConsistent()) {
    sh.ShowMessageBox("Uwaga !",
                      std::to_string(project) + ",  błąd w profilu nr " + dp.AuxProfileId() + ":   Mb = " +
                          FormatFixed8(route.Fields(field::Mb).AsFloat(), 2) + " nie pokrywa się z DL.",
                      "Należy wpisać wartość: " + FormatFixedDot(route.Fields(field::Odl).AsFloat(), 2) +
                          "+/-0.001 w punkcie " + route.Fields(field::Pkt).AsString(),
                      true);
  }
  // The last node's key is read before the walk, as each node's dimensions are computed with it.
  route.Last();
  const int32_t lastKey = route.Fields(field::PZ).AsInteger();
  route.First();
  // The first node carries zero in both fields; the row is written only when one of them differs.
  if (route.Fields(field::Obiekt).AsInteger() != 0 || route.Fields(field::Wersja).AsInteger() != 0) {
    route.Edit();
    route.Fields(field::Obiekt).SetInteger(0);
    route.Fields(field::Wersja).SetInteger(0);
    route.Post();
    route.First();
  }
  for (; !route.Eof(); route.Next()) {
    if (compute.NormaliseNodeType) compute.NormaliseNodeType("Trasa");
    RestoreRouteSkTexts();
    Call(compute.ResolvePipeDimensions);
    // Typ and Rodz are read only now, so the lookup sees what NormaliseNodeType has made of them.
    if (compute.LookUpFittingCatalogue)
      compute.LookUpFittingCatalogue(route.Fields(field::Typ).AsString(), route.Fields(field::Rodz).AsString());
    if (compute.ComputeNodeDimensions) compute.ComputeNodeDimensions("Trasa", lastKey);
  }
  // Segments are linked from the nodes, so this waits until every node has been computed; the
  // derived values then follow the links.
  Call(compute.LinkRouteSegments);
  Call(compute.UpdateSegmentDerivedValues);
  Cursor& trench = dp.WykopyPom;
  trench.Refresh();
  if (compute.UpdateTrenchRow)
    for (trench.First(); !trench.Eof(); trench.Next()) compute.UpdateTrenchRow();
}

}  // namespace

// projectsBefore is the number of leading projects that the diagnostics pass over: with 3,
// checking starts at the fourth.
void CompleteFileOpen(int32_t projectsBefore, std::string_view version) {
  Program& p = App();
  TDP& dp = *p.DP;
  Cursor& projects = p.DM->Projekty;

  // A header naming a project that the file does not hold selects the first one.
  int32_t current = p.CurrentProject;
  if (!ProjectExists(current)) {
    projects.First();
    // With no projects at all, number 1 stands as the current project.
    current = projects.IsEmpty() ? 1 : projects.Fields(field::Projekt).AsInteger();
    p.CurrentProject = current;
  }
  if (dp.ProjektyPom.IsEmpty() || dp.ProjektyPom.Fields(field::Projekt).AsInteger() != current) dp.LocateProject(current);

  RunFileDiagnostics(projectsBefore);

  // RunFileDiagnostics ends with the flag cleared and the project cursor on the first row, so both
  // the flag and the selection are set again here.
  p.BusyFlag = true;
  projects.First();
  dp.SelectProject(current);
  Call(p.Hooks.UpdateFileLabel);
  if (dp.ProjektyPom.Fields(field::Projekt).AsInteger() != projects.Fields(field::Projekt).AsInteger()) dp.LocateProject(0);
  p.BusyFlag = false;

  dp.RefreshProjectSummary();
  p.DM->Profile.First();
  // Runs before LocateProfile and the summary, so that both follow the restored profile; when none
  // is remembered, the first one selected above stays.
  RestoreCurrentProfile();
  dp.LocateProfile(0, 0, 0);
  dp.RefreshProfileSummary();
  Call(p.Hooks.ResetSheetPages);
  // Comes after the diagnostics and the restoring, so that a change mark left by them does not
  // count as the user's edit.
  p.SetDataModified(false);
  p.ProjectDefaultsChanged = false;

  if (p.File.FileTitle != kAutosaveTitle) {
    CreateLockFile();
  } else {
    // The autosave copy: the user names its data at once, proposed as the file it was made from.
    const std::filesystem::path from(p.File.FilePath);
    // For a path ending in dane/siec.abc the proposed title is siec and the folder is the one
    // ending in dane.
    p.File.FileTitle = from.stem().string();
    p.File.FileFolder = from.parent_path();
    SaveProjectFileAs(0);
  }

  WriteProjectFileHeader(true, p.File.FileState);

  Call(p.Hooks.RefreshWindowCaptions);
  p.DM->RefreshProjectTables();
  ProgramHooks& fh = p.Hooks;
  if (p.ViewWindowsExist()) {
    if (fh.MarkViewsForRegeneration) fh.MarkViewsForRegeneration(false);
    Call(p.Hooks.ClearBackgroundMapGroup);
    Call(fh.LoadPlanMaps);
  }
  if (p.Hooks.RegeneratePlanView) p.Hooks.RegeneratePlanView(0, true);
  p.BusyFlag = false;
  (void)version;
}

// Makes two passes over the projects after the skipped ones: the first repairs configuration and
// checks each profile, the second recalculates. Leaves the project cursor on the first row.
void RunFileDiagnostics(int32_t projectsToSkip) {
  Program& p = App();
  TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  ui::ShellServices& sh = ui::Shell();
  Cursor& projects = p.DM->Projekty;

  // The user's choice is kept, since all profiles are switched on for the run; it is put back at
  // the end.
  const bool local = ui.Checked(ctl::FormMain.RBProfileLokal);
  p.BusyFlag = true;
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ui.SetText(ctl::FormMain.STxtObliczenia, "obowiązkowe");

  projects.Refresh();
  projects.First();
  // The move counts from the first row, so skipping 2 lands on the third project.
  if (projectsToSkip > 0) projects.MoveBy(projectsToSkip);
  Call(p.Hooks.LoadLabelDictionary);

  for (; !projects.IsEmpty() && !projects.Eof(); projects.Next()) {
    const int32_t project = projects.Fields(field::Projekt).AsInteger();
    dp.LocateProject(project);
    Call(p.Hooks.RefreshWindowCaptions);
    sh.ShowWaitNotice("Projekt " + std::to_string(project), "Diagnostyka poprawności pliku", "");

    dp.CfgDwgPom.Refresh();
    // A partly filled set is replaced as a whole, not topped up, so the project's own settings in
    // the remaining rows are lost.
    if (dp.CfgDwgPom.RecordCount() < kDrawingConfigRows) {
      sh.ShowMessageBox("Uwaga !", "Brak danych konfiguracyjnych dla projektu nr: " + std::to_string(project),
                        "Przywrócone zostaną wartości domyślne.", true);
      RebuildDrawingConfig(project);
    }

    Cursor& profiles = dp.ProfilePom;
    profiles.Refresh();
    for (profiles.First(); !profiles.IsEmpty() && !profiles.Eof(); profiles.Next()) {
      p.BusyFlag = true;
      sh.ShowWaitNotice("-", "-", "Profil nr: " + dp.AuxProfileId());
      DiagnoseProfile(project);
    }
    // The rows were changed through the auxiliary cursor, so the main route cursor has to read
    // them again.
    p.DM->Trasa.Refresh();
  }

  // A separate pass, so that recalculation starts only after every project's rows have been
  // checked and repaired.
  projects.First();
  if (projectsToSkip > 0) projects.MoveBy(projectsToSkip);
  for (; !projects.IsEmpty() && !projects.Eof(); projects.Next()) {
    p.BusyFlag = true;
    dp.LocateProject(projects.Fields(field::Projekt).AsInteger());
    if (p.Hooks.RecalculateAllProfiles) p.Hooks.RecalculateAllProfiles(1);
  }

  projects.First();
  Call(p.Hooks.RefreshWindowCaptions);
  sh.HideWaitNotice();
  if (local) {
    ui.SetChecked(ctl::FormMain.RBProfileAll, false);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
  }
  p.BusyFlag = false;
}

// Compares the second node's Mb with its Odl, rounded to keys so that tiny floating-point
// differences do not count. A route of one node or none passes. Moves the route cursor to the
// second row, so a caller must reposition it before walking the route.
bool IsFirstSegmentConsistent() {
  Program& p = App();
  Cursor& route = p.DP->TrasaPom;
  if (route.RecordCount() <= 1) return true;
  route.First();
  route.Next();
  Call(App().Hooks.ComputeSegmentFromCoordinates);
  return ScaledRoundKey(route.Fields(field::Mb).AsFloat()) == ScaledRoundKey(route.Fields(field::Odl).AsFloat());
}

// Opis1 fills SK1 to SK5 and Opis2 fills SK6 to SK10, split at the bar. An empty piece leaves its
// field alone: "a||c" in Opis1 sets SK1 and SK3 but not SK2. Rows with an empty Stat are left as
// they are.
void RestoreRouteSkTexts() {
  Cursor& route = App().DP->TrasaPom;
  if (route.Fields(field::Stat).AsString().empty()) return;
  const auto first = SplitText20(route.Fields(field::Opis1).AsString(), U'|');
  const auto second = SplitText20(route.Fields(field::Opis2).AsString(), U'|');
  bool any = false;
  for (int i = 0; i < 5; ++i) any = any || !first[i].empty() || !second[i].empty();
  if (!any) return;
  // A row already being edited is neither reopened nor posted here; finishing that edit stays with
  // whoever began it.
  const bool editing = route.State() != tables::DataSetState::Browse;
  if (!editing) route.Edit();
  for (int i = 0; i < 5; ++i) {
    if (!first[i].empty()) route.FieldByName("SK" + std::to_string(i + 1)).SetString(first[i]);
    if (!second[i].empty()) route.FieldByName("SK" + std::to_string(i + 6)).SetString(second[i]);
  }
  if (!editing) route.Post();
}

void RestoreCurrentProfile() {
  Program& p = App();
  TDP& dp = *p.DP;
  const int32_t w = p.DM->Projekty.Fields(field::Trasa).AsInteger();  // Trasa: the remembered Wersja
  if (w < 1) return;
  // The list's scope is reset before the search, so that the remembered profile is looked for
  // beyond the current selection.
  dp.SetProfileListScope(0, 0, false);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  for (list.First(); !list.IsEmpty() && !list.Eof(); list.Next())
    if (list.Fields(field::Wersja).AsInteger() == w) {
      SelectProfile(list.Fields(field::Kolektor).AsInteger(), list.Fields(field::Profil).AsInteger(),
                    list.Fields(field::Trasa).AsInteger());
      return;
    }
}

// Stores the current profile's Wersja in the project's Trasa field. Does nothing when a table is
// closed or has no row to use.
void RememberCurrentProfile() {
  Program& p = App();
  TDP& dp = *p.DP;
  if (!dp.ProjektyPom.Active() || !p.DM->Profile.Active() || p.DM->Profile.IsEmpty()) return;
  dp.LocateProject(0);
  if (dp.ProjektyPom.IsEmpty()) return;
  Cursor& project = dp.ProjektyPom;
  project.Edit();
  project.Fields(field::Trasa).SetInteger(p.DM->Profile.Fields(field::Wersja).AsInteger());
  project.Post();
  // Busy: the projects table's change handlers must not run for a bookkeeping field.
  BusyScope busy(p);
  // Refreshed only while browsing, so that an edit under way on the project row is not disturbed.
  if (p.DM->Projekty.State() == tables::DataSetState::Browse) p.DM->Projekty.Refresh();
}

void ApplyCurrentProfile() {
  Program& p = App();
  TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  ui::Shell().HideHintStrip();
  dp.LocateProfile(0, 0, 0);
  dp.RefreshProfileSummary();
  Call(p.Hooks.RefreshWindowCaptions);
  if (dp.WykopyPom.Active()) dp.WykopyPom.SetFiltered(true);
  // The profile view's range: 0 "Profil", 1 "Odgał.", 2 "Projekt" (never chosen: "Profil").
  const int range = std::max(0, ui.ItemIndex(ctl::ProfileView.RGTrasa));
  if (range == 0)
    for (const ui::ControlId& box : {ctl::ProfileView.CmBoxPZ1, ctl::ProfileView.CmBoxPZ2}) {
      ui.SetItemIndex(box, -1);
      ui.SetText(box, "");
    }
  if (p.DM->Profile.State() == tables::DataSetState::Browse) {
    // Range 2 shows the whole project, so a change of profile within the same project needs only a
    // repaint; a narrower range or another project needs a full regeneration.
    if (range < 2 || p.DM->Projekty.Fields(field::Projekt).AsInteger() != p.CurrentProject) {
      if (p.Hooks.RegenerateProfileView) p.Hooks.RegenerateProfileView(true, true, true);
    } else if (p.Hooks.RepaintProfileView) {
      p.Hooks.RepaintProfileView(0);
    }
  }
  // Posts a configuration edit still under way, so that it is not left pending on the row.
  if (p.DMC && p.DMC->Config.Active() && p.DMC->Config.State() != tables::DataSetState::Browse) p.DMC->Config.Post();
  // A new row of the route sheet starts as a node again.
  ui.SetItemIndex(ctl::FormTrasa.RGPunkt, 1);
}

}  // namespace data
