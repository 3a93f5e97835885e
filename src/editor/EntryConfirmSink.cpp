// The editor's confirmations over the entry writes.
#include "editor/EntryConfirmSink.h"

#include "platform/ui/ShellServices.h"

namespace editor {

TConfirmResult TEntryConfirmSink::Finish(const TEntryResult& r) {
  if (r.Box) ui::Shell().ShowMessageBox(kRefusalCaption, r.Box->Line1, r.Box->Line2, false);
  TConfirmResult out;
  out.Written = r.Written;
  // An empty hint leaves Refusal untouched, so a refusal that already showed its box returns with
  // Written false and no hint.
  if (!r.Hint.empty()) out.Refusal = r.Hint;
  return out;
}

TConfirmResult TEntryConfirmSink::ConfirmRoute(const TEditorState& editor, const TPicks& picks, const TRouteGrid& grid,
                                               std::string_view entryText) {
  // Clearing first drops an untaken item grid, so a route result never carries both grids.
  last_ = {};
  last_.Ran = true;
  last_.Picks = picks;
  const TEntryContext ctx = Context ? Context() : TEntryContext{};
  // The entry moves the picks in place, so it works on the stored copy; a refused one puts them
  // back.
  TRouteEntryResult r = ConfirmRouteEntry(p_, editor, last_.Picks, grid, entryText, ctx);
  last_.RouteGrid = r.Grid;
  last_.Result = r;
  return Finish(r);
}

TConfirmResult TEntryConfirmSink::ConfirmItem(const TEditorState& editor, const TPicks& picks, const TItemGrid& grid,
                                              std::string_view entryText) {
  last_ = {};
  last_.Ran = true;
  last_.Picks = picks;
  // Calling an empty std::function would throw, so an unset Context means default values.
  const TEntryContext ctx = Context ? Context() : TEntryContext{};
  TItemEntryResult r = ConfirmItemEntry(p_, editor, last_.Picks, grid, entryText, ctx);
  last_.ItemGrid = r.Grid;
  last_.Result = r;
  return Finish(r);
}

TEntryConfirmSink::TLast TEntryConfirmSink::Take() {
  TLast out = std::move(last_);
  // Moving copies the Ran flag without clearing it; without this reset a second Take would report
  // the same confirmation again.
  last_ = {};
  return out;
}

}  // namespace editor
