// The editor's modes and the dispatch of a sheet window's events.
#include "editor/EditorModes.h"

namespace editor {

namespace {

using E = TEditOperation;

// Turns pointer, key and timer events into picks, placements and confirmed writes.
// TEditorDispatcher chooses a mode from the editor's state and passes it a context of picks,
// placement and feedback; the mode answers with an outcome of focus, hints and redraws for the
// caller to carry out. TPlacingMode fixes the order of picking, placing and accepting, and the
// table modes supply those steps. Enter, the OK button and the elapsed hold all end in Confirm,
// which writes through the sink. A flag set by pointer events and cleared by a write keeps one
// placement from being confirmed twice.
TPickInput PickInputOf(const TModeContext& c) {
  return {c.In.Rows, c.In.Sheet, c.Editor, c.In.MainObjectHorizontal};
}

// The snap data goes by address, so the result must not outlive the context's input.
TPlacementInput PlacementInputOf(const TModeContext& c) {
  return {c.In.Rows, c.In.Sheet, c.Editor, c.In.CurrentRowHasXY, c.In.ProfileNumber, &c.In.Snap};
}

// The route row under the pointer: the pick of every hover that searches, and of every hover of
// the other tables.
void PickRoute(TModeContext& c, TModeOutcome& out) {
  // In the route table without the search, the row already picked must stay put; the other tables
  // go on following the route row.
  if (!c.Editor.Searching() && c.Editor.TableIndex() <= 0) return;
  out.RoutePick = HitTestRoute(PickInputOf(c), c.Picks);
  c.Picks = out.RoutePick.Picks;
  // Only a request: NoteMoves drops it when the row is the one last moved to.
  out.MoveRoute = out.RoutePick.MoveMain;
}

// Called after the picks and the placement, so it reads the cursor as they left it.
void FeedbackAtPointer(const TModeContext& c, TModeOutcome& out) {
  out.Feedback = TFeedbackDraw::AtPointer;
  out.FeedbackX = c.Picks.Points.Cursor.WorldX;
  out.FeedbackY = c.Picks.Points.Cursor.WorldY;
  out.FeedbackAngle = c.Picks.Points.ReferenceAzimuth;
}

// The entry field to focus: 2 for utilities, fittings and elements, 1 for the other tables.
int EntryOf(const TEditorState& e) { return e.TableIndex() > 1 ? 2 : 1; }

// Moving a record on the profile keeps the pointed level as the anchor's.
void AnchorAtPointerLevel(TModeContext& c) {
  if (c.Editor.Plan || !c.Editor.Editing() || !c.Editor.Down(E::Location)) return;
  // Sheet and world level change together so that they keep describing one point; the anchor's X
  // is not touched.
  c.Picks.Points.Anchor.SheetY = c.Picks.Points.Cursor.SheetY;
  c.Picks.Points.Anchor.WorldY = c.Picks.Points.Cursor.WorldY;
}

// An adjustment found by the search and ready to confirm skips the hold; every other accepted
// click waits for it.
bool AdjustConfirmsAtOnce(const TModeContext& c) {
  const TEditorState& e = c.Editor;
  return e.Chosen(E::Adjust) && c.Placement.ConfirmEnabled && e.Searching();
}

}  // namespace

// ---- The placing modes.

TModeOutcome TPlacingMode::MouseMove(TModeContext& c, const TPointerEvent&) {
  TModeOutcome out;
  // The route row is picked first, so that Pick and Place work with the row now under the pointer.
  PickRoute(c, out);
  if (c.Editor.Searching()) {
    Pick(c, out);
    // A hover places without reporting, and a hint in the result is not passed on; only a click
    // shows hints.
    const TPlaceResult r = Place(c, false);
    out.Placed = true;
    out.Accepted = r.Accepted;
    out.Prompt = r.Prompt;
    if (c.Editor.Table == TEditTable::Route && c.Editor.Plan) out.AzimuthLabel = c.Placement.AzimuthLabel;
    FeedbackAtPointer(c, out);
  } else {
    // The placement waiting for its confirmation stays where it was.
    out.Feedback = TFeedbackDraw::Saved;
  }
  out.Focus = EntryOf(c.Editor);
  out.RefreshEntry = true;
  return out;
}

TModeOutcome TPlacingMode::MouseDown(TModeContext& c, const TPointerEvent&) {
  const TEditorState& e = c.Editor;
  TModeOutcome out;
  // The old pending flag is dropped before placing, so a refused click cannot leave the previous
  // placement to be redrawn after a repaint.
  if (e.TableIndex() > 0) c.Feedback.RecordFeedbackPending = false;
  else c.Feedback.RouteFeedbackPending = false;
  const TPlaceResult r = Place(c, true);
  out.Placed = true;
  out.Prompt = r.Prompt;
  out.Hint = r.Hint;
  if (e.Table == TEditTable::Route && e.Plan) out.AzimuthLabel = c.Placement.AzimuthLabel;
  // A route click during the search is accepted even when it cannot be confirmed yet; the focus
  // then does not move to 4.
  const bool accepted = c.Placement.ConfirmEnabled || (e.Searching() && e.Table == TEditTable::Route);
  if (!accepted) {
    out.Focus = EntryOf(e);
    return out;
  }
  out.Accepted = true;
  if (c.Placement.ConfirmEnabled) out.Focus = 4;
  // Returning here skips Accepted, the redraw and the hold, since the dispatcher confirms straight
  // away.
  if (ConfirmsAtOnce(c)) {
    out.ConfirmNow = true;
    return out;
  }
  Accepted(c);
  FeedbackAtPointer(c, out);
  out.Hint = THint::Show("Potwierdzenie automatyczne po upływie 1 s.");
  // The dispatcher starts the timer from this; Tick confirms when it runs out, and MouseUp stops
  // it.
  out.StartHold = true;
  return out;
}

TPlaceResult TRouteAddMode::Place(TModeContext& c, bool) {
  return PlaceRoutePoint(PlacementInputOf(c), c.Picks, c.Placement, c.Feedback);
}

TPlaceResult TRouteChangeMode::Place(TModeContext& c, bool report) {
  // A picked row has a number above 0. Hovers call Place only with the search on, so the branch
  // below serves clicks.
  if (c.Picks.PickedRouteNr > 0 || c.Editor.Searching())
    return PlaceRoutePoint(PlacementInputOf(c), c.Picks, c.Placement, c.Feedback);
  // Without the search no node is chosen until it is double-clicked (the mode changed with the
  // pointer off the sheet): the click places nothing, rather than moving a node the user did not
  // point at.
  TPlaceResult r;
  // With the values empty, confirming off and the search off, MouseDown finds the click not
  // accepted: it shows the hint and starts no hold.
  for (int i = 0; i < 3; ++i) c.Placement.RouteGrid.Values[static_cast<size_t>(i)].clear();
  c.Placement.ConfirmEnabled = false;
  c.Feedback.RouteFeedbackPending = false;
  if (report) r.Hint = THint::Show(kDoubleClickHint);
  return r;
}
bool TRouteChangeMode::ConfirmsAtOnce(const TModeContext& c) const { return AdjustConfirmsAtOnce(c); }
void TRouteChangeMode::Accepted(TModeContext& c) { AnchorAtPointerLevel(c); }

void TTerrainPointMode::Pick(TModeContext& c, TModeOutcome& out) {
  c.Picks = PickTerrainPoint(PickInputOf(c), c.Picks);
  // Row numbers count from 0 here, and a negative one means that no point was found.
  out.MoveTerrain = c.Picks.TerrainPointNr >= 0;
}
TPlaceResult TTerrainPointMode::Place(TModeContext& c, bool report) {
  return PlaceItem(PlacementInputOf(c), c.Picks, c.Placement, c.Feedback, report);
}
bool TTerrainPointMode::ConfirmsAtOnce(const TModeContext& c) const { return AdjustConfirmsAtOnce(c); }
void TTerrainPointMode::Accepted(TModeContext& c) { AnchorAtPointerLevel(c); }

void TObjectPlacementMode::Pick(TModeContext& c, TModeOutcome& out) {
  // Adding looks for no object.
  if (c.Editor.Adding) return;
  // The last argument tells the pick whether an existing object is being adjusted.
  c.Picks = PickObject(PickInputOf(c), c.Picks, c.Editor.Chosen(E::Adjust));
  out.MoveObject = c.Picks.ObjectPointNr >= 0;
}
TPlaceResult TObjectPlacementMode::Place(TModeContext& c, bool report) {
  return PlaceItem(PlacementInputOf(c), c.Picks, c.Placement, c.Feedback, report);
}
bool TObjectPlacementMode::ConfirmsAtOnce(const TModeContext& c) const { return AdjustConfirmsAtOnce(c); }
void TObjectPlacementMode::Accepted(TModeContext& c) { AnchorAtPointerLevel(c); }

// ---- The data fields.

TModeOutcome TDataFieldMode::MouseMove(TModeContext& c, const TPointerEvent&) {
  TModeOutcome out;
  PickRoute(c, out);
  // Data fields place nothing: a hover either draws no feedback or keeps the saved one.
  out.Feedback = c.Editor.Searching() ? TFeedbackDraw::None : TFeedbackDraw::Saved;
  out.Focus = EntryOf(c.Editor);
  out.RefreshEntry = true;
  return out;
}

TModeOutcome TDataFieldMode::MouseDown(TModeContext&, const TPointerEvent&) {
  TModeOutcome out;
  // The click leaves picks and placement alone and asks the caller to pick again.
  out.Repick = true;
  return out;
}

// ---- The dispatcher.

TEditorMode& TEditorDispatcher::Mode() {
  const TEditorState& e = Editor;
  // Tested before the table, because editing data fields works the same way for all of them.
  if (e.DataMode()) return data_;
  switch (e.Table) {
    // The cast gives both branches one type; the two mode classes are otherwise unrelated to the
    // conditional operator.
    case TEditTable::Route: return e.Adding ? static_cast<TEditorMode&>(routeAdd_) : routeChange_;
    case TEditTable::Terrain: return terrain_;
    case TEditTable::Utilities:
    case TEditTable::Fittings:
    case TEditTable::Elements: return object_;
    case TEditTable::None: break;
  }
  // With no table chosen the data mode answers, as it never places anything.
  return data_;
}

void TEditorDispatcher::NoteMoves(TModeOutcome& out, const TPicks& picks) {
  // The data sheets follow the pointer only from one record to another.
  if (out.MoveRoute) {
    // Hovers over rows 4, 4, 5 move, stay, move. The remembered number changes only on a request,
    // so leaving row 4 for empty space and coming back does not move again.
    out.MoveRoute = picks.PickedRouteNr != movedRouteNr_;
    movedRouteNr_ = picks.PickedRouteNr;
  }
  if (out.MoveTerrain) {
    out.MoveTerrain = picks.TerrainPointNr != movedTerrainNr_;
    movedTerrainNr_ = picks.TerrainPointNr;
  }
  if (out.MoveObject) {
    out.MoveObject = picks.ObjectPointNr != movedObjectNr_;
    movedObjectNr_ = picks.ObjectPointNr;
  }
}

TMoveOutcome TEditorDispatcher::MouseMove(const TEditorInput& in, TPicks& picks, view::TPointerState& pointer,
                                          const TPointerEvent& e) {
  TMoveOutcome out;
  // A pane number below 1 means the pointer is over no pane, and the last cursor is kept.
  if (e.Pane >= 1) picks.Points.Cursor = e.At;
  // Synthetic moves do not count as new pointing; otherwise one following a write would let Enter
  // write the same placement again.
  if (!e.Synthetic) placedSinceConfirm_ = true;
  out.Pointer = view::PointerMove(pointer, e.Shift, e.X, e.Y, e.Pane);
  // A move used for something other than hovering ends here, before it can change picks or
  // placement.
  if (out.Pointer.What != view::TMoveResult::Hover) return out;
  TModeOutcome& r = out.Editor;
  if (in.ViewActive && Editor.On) {
    if (pointer.ZoomChecked) {
      r.RefreshEntry = true;
    } else if (!in.PanelVisible || Editor.Import) {
      r.Focus = 3;
      r.RefreshEntry = true;
    } else {
      TModeContext c{in, Editor, picks, Placement, Feedback};
      // The mode's outcome replaces r as a whole, so fields set before this call would be lost.
      r = Mode().MouseMove(c, e);
      NoteMoves(r, picks);
    }
  } else if (in.ViewActive && Editor.Import) {
    r.Focus = 5;
  } else if (in.ViewActive && in.Measuring) {
    r.Feedback = TFeedbackDraw::AtPointer;
    r.FeedbackX = picks.Points.Cursor.WorldX;
    r.FeedbackY = picks.Points.Cursor.WorldY;
    r.FeedbackAngle = picks.Points.ReferenceAzimuth;
  }
  return out;
}

TMouseDownOutcome TEditorDispatcher::MouseDown(const TEditorInput& in, TPicks& picks, view::TPointerState& pointer,
                                               const TPointerEvent& e) {
  TMouseDownOutcome out;
  placedSinceConfirm_ = true;
  TModeContext c{in, Editor, picks, Placement, Feedback};
  // Checked first, so in data mode no click reaches the placing modes or the pane's own pointer
  // handling.
  if (Editor.On && Editor.DataMode()) {
    out.Branch = TMouseDownOutcome::TBranch::DataPick;
    out.Editor = data_.MouseDown(c, e);
    return out;
  }
  // The state must equal the left button exactly; a click with anything else set goes to
  // PointerDown.
  if (in.ViewActive && Editor.On && !Editor.Import && !pointer.ZoomChecked && e.Shift == view::kLeftButton) {
    out.Branch = TMouseDownOutcome::TBranch::Editor;
    out.Editor = Mode().MouseDown(c, e);
    // The confirmation runs inside the click, using the placement the mode has just made.
    if (out.Editor.ConfirmNow) out.Editor.Confirmed = Confirm(in, picks);
    if (out.Editor.StartHold) Hold.Start(e.TimeMs);
    return out;
  }
  out.Pointer = view::PointerDown(pointer, e.Shift, e.X, e.Y, e.Pane, e.PaneWidth, in.Measuring);
  if (out.Pointer.SetBase) {
    // The click is the base of every distance measured.
    view::TSheetPoints& p = picks.Points;
    // All five points start at the base, so the measured distance begins at zero.
    p.Cursor = p.Route = p.Anchor = p.Terrain = p.Object = e.At;
    out.Editor.Feedback = TFeedbackDraw::AtPointer;
    out.Editor.FeedbackX = e.At.WorldX;
    out.Editor.FeedbackY = e.At.WorldY;
    out.Editor.FeedbackAngle = p.ReferenceAzimuth;
  }
  return out;
}

// Letting go before the time is up cancels only the automatic confirmation; Enter or OK can still
// confirm the placement.
void TEditorDispatcher::MouseUp(const TPointerEvent&) { Hold.Stop(); }

TConfirmOutcome TEditorDispatcher::Confirm(const TEditorInput& in, const TPicks& picks) {
  // Stopped first, so that a running hold cannot confirm again after Enter or OK.
  Hold.Stop();
  TConfirmOutcome out;
  out.Result = Editor.TableIndex() < 2 ? sink_.ConfirmRoute(Editor, picks, Placement.RouteGrid, in.EntryText)
                                       : sink_.ConfirmItem(Editor, picks, Placement.ItemGrid, in.EntryText);
  if (out.Result.Refusal) out.Hint = THint::Show(*out.Result.Refusal);
  // A refusal leaves the flag set, so the user can correct the entry and confirm again without
  // moving the pointer.
  if (out.Result.Written) placedSinceConfirm_ = false;
  return out;
}

// After a write, confirming needs a new pointer event or an entry that is not just spaces and
// tabs; data fields can be confirmed at any time.
bool TEditorDispatcher::Confirmable(const TEditorInput& in) const {
  if (placedSinceConfirm_ || Editor.DataMode()) return true;
  for (char ch : in.EntryText)
    if (ch != ' ' && ch != '\t') return true;
  return false;
}

std::optional<TConfirmOutcome> TEditorDispatcher::Key(const TEditorInput& in, const TPicks& picks, const TKeyEvent& e) {
  // An empty result tells the caller that nothing was confirmed, unlike a refusal, which carries a
  // reason.
  if (e.Key != kEnterKey || !Confirmable(in)) return std::nullopt;
  return Confirm(in, picks);
}

std::optional<TConfirmOutcome> TEditorDispatcher::OkButton(const TEditorInput& in, const TPicks& picks) {
  if (!in.PanelVisible || !Confirmable(in)) return std::nullopt;
  return Confirm(in, picks);
}

std::optional<TConfirmOutcome> TEditorDispatcher::Tick(const TEditorInput& in, const TPicks& picks, uint64_t nowMs) {
  if (!Hold.Tick(nowMs)) return std::nullopt;
  // The elapsed hold passes the same tests as the button, so a panel hidden in the meantime stops
  // it.
  return OkButton(in, picks);
}

TModeChange TEditorDispatcher::ChangeMode(const TEditorInput& in, const TPicks& picks) {
  // The placement waiting for confirmation goes with the mode it was made in.
  Hold.Stop();
  // Clear keeps the pending flags, so they are reset here; left set, a repaint would bring back
  // marks of the old mode.
  Feedback.RouteFeedbackPending = false;
  Feedback.RecordFeedbackPending = false;
  Feedback.Clear();
  // Reads Editor.Table, so the editor must already hold the new mode; it also comes before the
  // prompt, which uses the item grid.
  RestoreItemDefaults(ItemDefaults, Editor.Table, Placement.ItemGrid);
  const TPromptInput prompt{Editor, in.Rows, picks, Placement.RouteGrid, Placement.ItemGrid, in.Sheet.ProfileOriginX};
  // The qualifier is needed because the member of the same name hides the free function.
  return editor::ChangeMode(prompt, in.ViewActive);
}

std::optional<std::string> TEditorDispatcher::GridEdited(const TEditorInput& in, const TPicks& picks, bool itemGrid) {
  // Edited values become the defaults of their table, which ChangeMode restores when the table is
  // chosen again.
  if (itemGrid && Editor.TableIndex() > 1) StoreItemDefaults(ItemDefaults, Editor.Table, Placement.ItemGrid);
  // No snap data is passed here, unlike in PlacementInputOf, because the values come from typing
  // and not from the pointer.
  const TPlacementInput p{in.Rows, in.Sheet, Editor, in.CurrentRowHasXY, in.ProfileNumber};
  return RefreshPlacementGrid(p, picks, Placement);
}

}  // namespace editor
