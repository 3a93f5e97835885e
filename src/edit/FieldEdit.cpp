#include "edit/FieldEdit.h"

#include <string>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"

namespace edit {

namespace {

struct TCommitState {
  const TCommit* Current = nullptr;
};

TCommitState& State(data::Program& p) { return p.LayerState<TCommitState>(); }

std::string FieldText(tables::Cursor& c, int field) {
  if (!c.Active() || field < 0 || field >= c.FieldCount()) return {};
  return c.Fields(field).AsString();
}

void EditCell(data::Program& p, ui::ShellServices& shell, tables::Cursor& c, const TFieldEdit& edit,
              const std::function<void(tables::Cursor&)>& write) {
  TCommit commit(p, shell, edit);
  commit.SetOldValue(FieldText(c, edit.Field));
  c.Edit();
  write(c);
}

}  // namespace

TCommit::TCommit(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit)
    : p_(p), shell_(shell), action_(p.Session), route_(p), edit_(edit), previous_(State(p).Current) {
  State(p_).Current = this;
}

TCommit::~TCommit() { State(p_).Current = previous_; }

const TCommit* CommitUnderWay(data::Program& p) { return State(p).Current; }

const TFieldEdit* EditUnderWay(data::Program& p) {
  const TCommit* c = State(p).Current;
  return c ? &c->Edit() : nullptr;
}

ui::ShellServices& ReportingShell(data::Program& p, ui::ShellServices& started) {
  const TCommit* c = State(p).Current;
  return c ? c->Services() : started;
}

void EditRouteCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Trasa, edit, write);
}

void EditSegmentCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Wykopy, edit, write);
}

void EditProjectCell(data::Program& p, ui::ShellServices& shell, const TFieldEdit& edit,
                  const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, shell, p.DM->Projekty, edit, write);
}

}  // namespace edit
