/*
 * Leads from a finding to its row in three steps, project, profile, then row, each done only if
 * the one before succeeded. A project or profile that is already current is not applied again.
 * Pending entries and the pending recalculation are settled before the first move.
 */
#include "shell/ProjectCheckNavigation.h"

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/CurrentProfile.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "shell/WindowGroups.h"
#include "platform/ui/ShellServices.h"

namespace shell {

namespace field = data::field;
using tables::Cursor;

int SheetOfFinding(statements::CheckGrid grid) {
  return grid == statements::CheckGrid::Names ? kGroupRoute : kGroupSegments;
}

// Returning false does not undo earlier steps: if only the row is missing, the finding's project
// and profile stay current.
bool GoToCheckFinding(data::Program& p, statements::CheckGrid grid, const statements::TCheckLocation& at) {
  if (at.Project < 1 || !p.DM) return false;
  data::TDM& dm = *p.DM;
  Cursor& projects = dm.Projekty;
  Cursor& profiles = dm.Profile;
  Cursor& rows = grid == statements::CheckGrid::Names ? dm.Trasa : dm.Wykopy;
  if (!projects.Active() || !profiles.Active() || !rows.Active()) return false;
  tables::Session::ActionScope action(p.Session);
  // A pending entry is kept before the cursors move, as a move in the grids keeps it.
  for (Cursor* c : {&rows, &profiles, &projects})
    if (c->State() != tables::DataSetState::Browse) c->Post();
  // Runs while the cursors still stand on the old project and profile.
  edit::RunPendingRecalculation(p, ui::Shell());

  if (projects.IsEmpty() || projects.Fields(field::Projekt).AsInteger() != at.Project) {
    bool found;
    {
      data::BusyScope busy(p);
      // The search runs busy; applying the project waits until the scope has closed.
      found = projects.FindKey({int64_t(at.Project)});
    }
    if (!found) return false;
    edit::ApplyCurrentProject(p, ui::Shell());
  }
  // Compared after the project step, since applying another project may change the current
  // profile.
  const bool sameProfile = !profiles.IsEmpty() && profiles.Fields(field::Kolektor).AsInteger() == at.Kolektor &&
                           profiles.Fields(field::Profil).AsInteger() == at.Profil &&
                           profiles.Fields(field::Trasa).AsInteger() == at.Trasa;
  if (!sameProfile) {
    bool found;
    {
      data::BusyScope busy(p);
      found = profiles.FindKey({int64_t(at.Project), int64_t(at.Kolektor), int64_t(at.Profil), int64_t(at.Trasa)});
    }
    if (!found) return false;
    edit::RememberCurrentProfile(p);
    edit::ApplyCurrentProfile(p, ui::Shell());
  }
  return rows.Locate(rows.Fields(field::Nr).Name(), tables::Value(int64_t(at.Nr)));
}

}  // namespace shell
