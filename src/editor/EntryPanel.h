#pragma once
// The editor's entry panel ("PanelEdit"): its size, the caption of the value ("Lbl1"), the value in
// effect for the record under the pointer ("LabelEdit") and, in the data operation, the stored
// text the user edits ("Edit_1"). The value shown is the derived one; the text edited is the one
// stored, so the panel shows both.
#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "editor/Picks.h"
#include "editor/PlacementGrid.h"

namespace data {
class Program;
}

namespace editor {

struct TEntryPanel {
  // The two description fields of a node or an object get a wide entry.
  bool Wide = false;
  std::string Caption, Value;
  // The data operation: the stored text to edit.
  std::optional<std::string> EditText;
};

// The texts for the switches from the main route and object cursors where the picks left them.
TEntryPanel RefreshEntryPanel(data::Program& p, const TEditorState& e, const TPicks& picks, const TRouteGrid& route,
                              const TItemGrid& item);

}  // namespace editor
