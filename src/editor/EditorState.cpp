// The editor's switches: what an enabled button adds to a down one.
#include "editor/EditorState.h"

namespace editor {

bool TEditorState::Enabled(TEditOperation op) const {
  switch (op) {
    case TEditOperation::Level: return !Plan;
    case TEditOperation::Location: return Plan || TableIndex() > 0;
    case TEditOperation::Adjust: return Plan || Table == TEditTable::Route || Table == TEditTable::Elements;
    case TEditOperation::Data: return true;
    case TEditOperation::None: return false;
  }
  return false;
}

bool TEditorState::SearchSwitchEnabled() const {
  if (Adding) return true;
  return !((Down(TEditOperation::Adjust) && !Plan) || Down(TEditOperation::Location) || Down(TEditOperation::Data));
}

}  // namespace editor
