/*
 * Supplies the collapse sizes of the configuration windows and moves drawing rows between a
 * project and its network kind's defaults. TransferDrawingRows finds each row number on both
 * cursors by key and leaves the choice of fields to the caller's callback.
 */
#include "shell/ConfigWindows.h"

#include <cstdint>

#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NewProject.h"
#include "data/Program.h"
#include "data/RowFields.h"

namespace shell {

TConfigWindowHeight ConfigWindowHeight(bool collapsed) {
  if (collapsed) return {kConfigCollapsedHeight, kConfigCollapsedScroll, "Rozwiń"};
  return {kConfigExpandedHeight, 0, "Zwiń"};
}

bool CollapsedOnShow(int f10, bool collapsed) {
  if (f10 == 0) return true;
  if (f10 == 1) return false;
  return collapsed;
}

void CopyFields(tables::Cursor& from, tables::Cursor& to, std::initializer_list<int> fields) {
  for (int f : fields) to.Fields(f).SetValue(from.Fields(f).AsValue());
}

int TransferDrawingRows(data::Program& p, bool restore, int first, int last, const TRowCopy& copy) {
  if (!p.DM) return 0;
  tables::Cursor& projects = p.DM->Projekty;
  tables::Cursor& own = p.DM->CfgDwgAll;
  if (!projects.Active() || projects.IsEmpty() || !own.Active()) return 0;
  const int kind = data::SelectedNetworkKind();
  tables::Cursor& defaults = data::ConfigSetOfKind(kind);
  if (!defaults.Active()) return 0;
  const int64_t project = projects.Fields(data::field::Projekt).AsInteger();
  data::BusyScope busy(p);
  int written = 0;
  for (int i = first; i <= last; ++i) {
    // The two sides have different keys: for kind 0, project 7 and row 5 they are {1, 5} and {7,
    // 5}.
    if (!defaults.FindKey({int64_t(kind + 1), int64_t(i)}) || !own.FindKey({project, int64_t(i)})) continue;
    tables::Cursor& from = restore ? defaults : own;
    tables::Cursor& to = restore ? own : defaults;
    to.Edit();
    try {
      copy(i, from, to);
      to.Post();
    } catch (...) {
      // The half-written row is dropped so the cursor does not stay in edit state; rows posted
      // earlier remain written.
      if (to.State() != tables::DataSetState::Browse) to.Cancel();
      throw;
    }
    ++written;
  }
  return written;
}

}  // namespace shell
