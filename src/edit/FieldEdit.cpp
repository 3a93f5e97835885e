/*
 * Carries out the edit of one cell inside a commit. Each entry point picks a cursor, a TCommit is
 * made for the edit, the cell's old text is recorded, and WriteInCommit chooses how the row is
 * written. An edit made during another one nests its commit in the outer one.
 */
#include "edit/FieldEdit.h"

#include <string>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "edit/ProjectEvents.h"
#include "edit/RouteEvents.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Cursor.h"

namespace edit {

namespace {

// An inactive cursor or a field number out of range gives an empty text instead of reaching
// Fields().
std::string FieldText(tables::Cursor& c, int field) {
  if (!c.Active() || field < 0 || field >= c.FieldCount()) return {};
  return c.Fields(field).AsString();
}

void EditCell(TCommit& commit, tables::Cursor& c, const std::function<void(tables::Cursor&)>& write) {
  // Must precede the write, which may replace the text read here.
  commit.SetOldValue(FieldText(c, commit.Edit().Field));
  WriteInCommit(commit, c, write);
}

void EditCell(data::Program& p, ui::ShellServices& shell, tables::Cursor& c, const TFieldEdit& edit,
              const std::function<void(tables::Cursor&)>& write) {
  TCommit commit(p, shell, edit);
  EditCell(commit, c, write);
}

}  // namespace

TCommit::TCommit(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit)
    : p_(p), shell_(shell), action_(p.Session), route_(own_), edit_(edit) {}

// Takes the outer commit's route state where the other constructor takes its own, so a nested edit
// continues the one under way.
TCommit::TCommit(TCommit& outer, const TFieldEdit& edit)
    : p_(outer.p_), shell_(outer.shell_), action_(outer.p_.Session), route_(outer.route_), edit_(edit) {}

// Cursors are recognised by address, so a row writer is tried only for its own table. When it
// returns false, or for another cursor, the plain Edit and write follow; this path does not post.
void WriteInCommit(TCommit& commit, tables::Cursor& c, const std::function<void(tables::Cursor&)>& write) {
  data::TDM& dm = *commit.Program().DM;
  if (&c == &dm.Trasa && WriteRouteRow(commit, write)) return;
  if (&c == &dm.Wykopy && WriteSegmentRow(commit, write)) return;
  if (&c == &dm.Projekty && WriteProjectRow(commit, write)) return;
  c.Edit();
  write(c);
}

void EditRouteCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Trasa, edit, write);
}

void EditSegmentCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Wykopy, edit, write);
}

void EditRouteCell(TCommit& outer, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write) {
  TCommit inner(outer, edit);
  EditCell(inner, outer.Program().DM->Trasa, write);
}

void EditProjectCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Projekty, edit, write);
}

}  // namespace edit
