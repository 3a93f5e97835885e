/*
 * Brings the program into a settled state after a project file has been read into the work tables.
 * CompleteFileOpen first decides which project is current, then lets RunFileDiagnostics walk the
 * newly read projects twice: once to repair settings and derive route and trench values, once to
 * recalculate their profiles. Both walks move the shared cursors of App().DP and App().DM, so the
 * project and profile are selected again only afterwards. BusyFlag is raised around this work and
 * cleared at the end.
 */
#include "shell/CompleteFileOpen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/NumberText.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/RouteGeometry.h"
#include "compute/SegmentValues.h"
#include "compute/TrenchRow.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "edit/DrawingViews.h"
#include "shell/FileCommands.h"
#include "data/LockFile.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "drawing/PlanDriver.h"
#include "edit/CurrentProfile.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "shell/FileCommands.h"

namespace shell {

using namespace data;
using tables::Cursor;

namespace {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN,
// infinities and magnitudes of 2.0e9 or more give 0, because casting a value that int32_t cannot
// hold is undefined.
int32_t Rounded(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(r) < 2.0e9 ? static_cast<int32_t>(r) : 0;
}

// Searches with a cursor of its own, so the shared project cursors keep their rows.
bool ProjectExists(int32_t project) {
  Cursor c("completeProjectExists");
  c.SetTable(App().WorkDb(), "Baza1.db");
  c.Open();
  return c.FindKey({int64_t(project)});
}

// The project's drawing configuration rebuilt from the defaults of its network kind.
void RebuildDrawingConfig(int32_t project) {
  Program& p = App();
  // Mb is read from the row ProjektyPom stands on, so the caller must have located `project` there
  // first. The kind counts from 0 and is passed on from 1: an Mb of 0 goes in as 1.
  ReplaceDrawingConfigRows(p.DP->CfgDwgPom, project, Rounded(p.DP->ProjektyPom.Fields(field::Mb).AsFloat()) + 1);
}

// Works on the profile the caller has moved to, through the work cursors alone. A profile without
// route rows returns early, so its trench rows are not touched either.
void DiagnoseProfile(int32_t project) {
  Program& p = App();
  TDP& dp = *p.DP;
  ui::ShellServices& sh = ui::Shell();
  Cursor& route = dp.TrasaPom;
  route.Refresh();
  route.First();
  if (route.IsEmpty()) return;
  if (!compute::IsFirstSegmentConsistent(dp)) {
    sh.ShowMessageBox("Uwaga !",
                      std::to_string(project) + ",  błąd w profilu nr " + dp.AuxProfileId() + ":   Mb = " +
                          FormatFixed8(route.Fields(field::Mb).AsFloat(), 2) + " nie pokrywa się z DL.",
                      "Należy wpisać wartość: " + FormatFixedDot(route.Fields(field::Odl).AsFloat(), 2) +
                          "+/-0.001 w punkcie " + route.Fields(field::Pkt).AsString(),
                      true);
  }
  route.Last();
  // ComputeNodeDimensions takes the last row's PZ at every node, so it is read before the walk
  // begins.
  const int32_t lastKey = route.Fields(field::PZ).AsInteger();
  route.First();
  // The first route row has to hold 0 in both fields. It is edited only when one of them differs,
  // which spares a needless post.
  if (route.Fields(field::Obiekt).AsInteger() != 0 || route.Fields(field::Wersja).AsInteger() != 0) {
    route.Edit();
    route.Fields(field::Obiekt).SetInteger(0);
    route.Fields(field::Wersja).SetInteger(0);
    route.Post();
    route.First();
  }
  // The catalogue does not change under the walk: each key is looked up once per profile.
  compute::CatalogueLookUpMemo catalogue(p);
  compute::PipeDimensionMemo pipes(p);
  for (; !route.Eof(); route.Next()) {
    // Typ is read for the catalogue search only after the node type of the row has been
    // normalised, and the node's dimensions come last, after the pipe and fitting look-ups.
    compute::NormaliseNodeType(p, compute::kRouteSource);
    RestoreRouteSkTexts();
    compute::ResolvePipeDimensions(p);
    compute::LookUpFittingCatalogue(p, route.Fields(field::Typ).AsString(), route.Fields(field::Rodz).AsString());
    compute::ComputeNodeDimensions(p, compute::kRouteSource, lastKey);
  }
  // Linking and the derived segment values wait until the walk has finished with all the nodes.
  compute::LinkRouteSegments(p);
  compute::UpdateSegmentDerivedValues(p);
  Cursor& trench = dp.WykopyPom;
  trench.Refresh();
  for (trench.First(); !trench.Eof(); trench.Next()) compute::UpdateTrenchRow(p);
}

}  // namespace

void CompleteFileOpen(int32_t projectsBefore, std::string_view version) {
  Program& p = App();
  TDP& dp = *p.DP;
  Cursor& projects = p.DM->Projekty;

  // A header naming a project that the file does not hold selects the first one.
  int32_t current = p.CurrentProject;
  if (!ProjectExists(current)) {
    projects.First();
    // With no project in the table at all, 1 becomes the current number.
    current = projects.IsEmpty() ? 1 : projects.Fields(field::Projekt).AsInteger();
    p.CurrentProject = current;
  }
  if (dp.ProjektyPom.IsEmpty() || dp.ProjektyPom.Fields(field::Projekt).AsInteger() != current) dp.LocateProject(current);

  RunFileDiagnostics(projectsBefore);

  // RunFileDiagnostics has cleared the flag on its way out, so it is raised again for the
  // selection below.
  p.BusyFlag = true;
  projects.First();
  dp.SelectProject(current);
  p.Changed({.FileState = true});
  if (dp.ProjektyPom.Fields(field::Projekt).AsInteger() != projects.Fields(field::Projekt).AsInteger()) dp.LocateProject(0);
  p.BusyFlag = false;

  dp.RefreshProjectSummary();
  p.DM->Profile.First();
  edit::RestoreCurrentProfile(p);
  dp.LocateProfile(0, 0, 0);
  dp.RefreshProfileSummary();
  p.Tell(&data::TProgramListener::WorkTablesReplaced);
  // Cleared after the diagnosis and the selection, so that rows posted there do not leave the
  // freshly read data marked as modified.
  p.SetDataModified(false);
  p.ProjectDefaultsChanged = false;

  if (p.File.FileTitle != kAutosaveTitle) {
    CreateLockFile();
  } else {
    // The autosave copy: the user names its data at once, proposed as the file it was made from.
    const std::filesystem::path from(p.File.FilePath);
    // stem() drops the last extension only: a path ending in a.b.prj gives the title a.b.
    p.File.FileTitle = from.stem().string();
    p.File.FileFolder = from.parent_path();
    SaveProjectFileAs(0);
  }

  // Comes after the branch above, which may have changed the file's title and folder.
  WriteProjectFileHeader(true, p.File.FileState);

  p.Changed({.Captions = true});
  p.DM->RefreshProjectTables();
  // The sheets exist from the start, window or not: they take the new file's drawings whole.
  if (profile::HasSheet()) drawing::MarkViewsForRegeneration(profile::Sheet(), false);
  // The plan's maps live with its sheet, which exists from the start, window or not.
  p.Tell(&data::TProgramListener::PlanMapsDropped);
  p.Tell(&data::TProgramListener::PlanMapsRead);
  if (profile::HasSheet()) edit::RegeneratePlanView(p, ui::Shell(), 0, true);
  p.BusyFlag = false;
  (void)version;
}

// Both passes skip the same number of projects: with 3 they start at the fourth. Projekty is left
// on the first project, not where it stood, so a caller that needs another one must select it
// again.
void RunFileDiagnostics(int32_t projectsToSkip) {
  Program& p = App();
  TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  ui::ShellServices& sh = ui::Shell();
  Cursor& projects = p.DM->Projekty;

  // The scope is forced to all profiles for the run. The earlier choice is kept here and put back
  // at the end if it was the local one.
  const bool local = ui.Checked(ctl::FormMain.RBProfileLokal);
  p.BusyFlag = true;
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ui.SetText(ctl::FormMain.STxtObliczenia, "obowiązkowe");

  projects.Refresh();
  projects.First();
  if (projectsToSkip > 0) projects.MoveBy(projectsToSkip);
  compute::LoadLabelDictionary(p);

  for (; !projects.IsEmpty() && !projects.Eof(); projects.Next()) {
    const int32_t project = projects.Fields(field::Projekt).AsInteger();
    dp.LocateProject(project);
    p.Changed({.Captions = true});
    sh.ShowWaitNotice("Projekt " + std::to_string(project), "Diagnostyka poprawności pliku", "");

    dp.CfgDwgPom.Refresh();
    // A set even one row short is rebuilt from the defaults, after the user has been told.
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
    p.DM->Trasa.Refresh();
  }

  // Recalculation is a pass of its own, begun when every new project has been diagnosed and its
  // derived values are in place.
  projects.First();
  if (projectsToSkip > 0) projects.MoveBy(projectsToSkip);
  for (; !projects.IsEmpty() && !projects.Eof(); projects.Next()) {
    // Raised in every turn, so the walk does not depend on what the previous turn's calls left in
    // the flag.
    p.BusyFlag = true;
    dp.LocateProject(projects.Fields(field::Projekt).AsInteger());
    edit::RecalculateAllProfiles(p, ui::Shell(), 1);
  }

  projects.First();
  p.Changed({.Captions = true});
  sh.HideWaitNotice();
  if (local) {
    ui.SetChecked(ctl::FormMain.RBProfileAll, false);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
  }
  p.BusyFlag = false;
}

// Opis1 fills SK1 to SK5 and Opis2 fills SK6 to SK10. An empty part leaves its field as it is:
// "a||c" in Opis1 sets SK1 to a and SK3 to c and does not clear SK2. A row whose Stat is empty is
// passed over.
void RestoreRouteSkTexts() {
  Cursor& route = App().DP->TrasaPom;
  if (route.Fields(field::Stat).AsString().empty()) return;
  const auto first = SplitText20(route.Fields(field::Opis1).AsString(), U'|');
  const auto second = SplitText20(route.Fields(field::Opis2).AsString(), U'|');
  bool any = false;
  for (int i = 0; i < 5; ++i) any = any || !first[i].empty() || !second[i].empty();
  if (!any) return;
  // A row that the caller is already editing stays in edit state, and posting it remains the
  // caller's task.
  const bool editing = route.State() != tables::DataSetState::Browse;
  if (!editing) route.Edit();
  for (int i = 0; i < 5; ++i) {
    if (!first[i].empty()) route.FieldByName("SK" + std::to_string(i + 1)).SetString(first[i]);
    if (!second[i].empty()) route.FieldByName("SK" + std::to_string(i + 6)).SetString(second[i]);
  }
  if (!editing) route.Post();
}

}  // namespace shell
