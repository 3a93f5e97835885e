#pragma once
// The editor's confirmations written to the tables: the dispatcher's sink over the entry writes.
// A refused value's box is shown through the shell's services at once; the hint goes back to the
// dispatcher, which shows it on the hint strip. What the write left (the picks it moved, the grid
// it emptied or kept) stays here for the window to take.
#include <functional>
#include <optional>
#include <string_view>

#include "editor/EditorConfirm.h"
#include "editor/EntryWrites.h"

namespace data {
class Program;
}

namespace editor {

class TEntryConfirmSink : public TConfirmSink {
 public:
  explicit TEntryConfirmSink(data::Program& p) : p_(p) {}

  // What the window adds to the switches at the time of the confirmation.
  std::function<TEntryContext()> Context;

  TConfirmResult ConfirmRoute(const TEditorState& editor, const TPicks& picks, const TRouteGrid& grid,
                              std::string_view entryText) override;
  TConfirmResult ConfirmItem(const TEditorState& editor, const TPicks& picks, const TItemGrid& grid,
                             std::string_view entryText) override;

  // The last confirmation: whether one ran since Take, the picks as it left them and the grid it
  // left (only the one of its table).
  struct TLast {
    bool Ran = false;
    TEntryResult Result;
    TPicks Picks;
    std::optional<TRouteGrid> RouteGrid;
    std::optional<TItemGrid> ItemGrid;
  };
  // The last confirmation, handed over once.
  TLast Take();

 private:
  TConfirmResult Finish(const TEntryResult& r);
  data::Program& p_;
  TLast last_;
};

}  // namespace editor
