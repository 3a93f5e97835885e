#pragma once
// What a confirmation of the on-sheet editor hands on: the switches, the picks, the placement grid
// of the table and the entry field's text. The writes of the tables live behind this interface; the
// confirmation triggers (Enter, the OK button, the held button) only decide when it is called.
#include <optional>
#include <string>
#include <string_view>

#include "editor/EditorState.h"
#include "editor/PlacementGrid.h"
#include "editor/Picks.h"

namespace editor {

struct TConfirmResult {
  bool Written = false;
  // Why nothing was written, for the hint strip.
  std::optional<std::string> Refusal;
};

class TConfirmSink {
 public:
  virtual ~TConfirmSink() = default;
  // Route nodes and terrain points (tables 0 and 1), the data fields of both included.
  virtual TConfirmResult ConfirmRoute(const TEditorState& editor, const TPicks& picks, const TRouteGrid& grid,
                                      std::string_view entryText) = 0;
  // Utilities, fittings and elements (tables 2 to 4).
  virtual TConfirmResult ConfirmItem(const TEditorState& editor, const TPicks& picks, const TItemGrid& grid,
                                     std::string_view entryText) = 0;
};

}  // namespace editor
