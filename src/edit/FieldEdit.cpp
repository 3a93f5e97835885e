#include "edit/FieldEdit.h"

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"

namespace edit {

namespace {

struct TFieldEditState {
  const TFieldEdit* Current = nullptr;
};

TFieldEditState& State(data::Program& p) { return p.LayerState<TFieldEditState>(); }

void EditCell(data::Program& p, tables::Cursor& c, const TFieldEdit& edit,
              const std::function<void(tables::Cursor&)>& write) {
  TFieldEditScope scope(p, edit);
  c.Edit();
  write(c);
}

}  // namespace

TFieldEditScope::TFieldEditScope(data::Program& p, const TFieldEdit& edit)
    : p_(p), previous_(State(p).Current), edit_(edit) {
  State(p_).Current = &edit_;
}

TFieldEditScope::~TFieldEditScope() { State(p_).Current = previous_; }

const TFieldEdit* EditUnderWay(data::Program& p) { return State(p).Current; }

void EditRouteCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, p.DM->Trasa, edit, write);
}

void EditSegmentCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, p.DM->Wykopy, edit, write);
}

void EditProjectCell(data::Program& p, const TFieldEdit& edit, const std::function<void(tables::Cursor&)>& write) {
  EditCell(p, p.DM->Projekty, edit, write);
}

}  // namespace edit
