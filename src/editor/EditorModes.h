#pragma once
// The on-sheet editor's interactive modes and the dispatch of the sheet's pointer and key events
// among them. Each mode takes the events as plain values and says what the window must do: move the
// data cursors onto the picks, draw the feedback, show the grid, the prompt and the hint, focus an
// entry. The dispatcher also keeps the confirmation triggers: Enter in the entry field, the OK
// button, and the left button held for a second after an accepted click (a timer fed with the
// window's clock, started by the press, stopped by the release).
//
// A click that is not the editor's (the zoom window's confirmation, the measuring base point, a
// zoom window or a pan starting) comes back as the pointer's own result, for the window to perform.
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/EditorConfirm.h"
#include "editor/EditorPanel.h"
#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "editor/Placements.h"
#include "view/SheetPointer.h"

namespace editor {

inline constexpr int kEnterKey = 13;

// A pointer event on pane 1 or 2 (0: the print preview), with the pixel converted by the window.
struct TPointerEvent {
  view::TShiftState Shift;
  int X = 0, Y = 0;
  int Pane = 1;
  int PaneWidth = 0;  // for the zoom window's factor
  view::TSheetPoint At;
  uint64_t TimeMs = 0;  // the window's clock
  // Made by the window (the pointer tracked again after a confirmation), not by the user.
  bool Synthetic = false;
};

struct TKeyEvent {
  int Key = 0;
};

// What the window knows when an event comes.
struct TEditorInput {
  const TPickSnapshot& Rows;
  const TPickSheet& Sheet;
  bool MainObjectHorizontal = false;
  bool CurrentRowHasXY = true;  // the main route cursor's row has X and Y
  int32_t ProfileNumber = 0;    // the current profile's Wersja
  bool ViewActive = false;      // shown and active
  bool PanelVisible = true;     // the editor panel is shown
  bool Measuring = false;       // "Pomiar"
  std::string_view EntryText;   // the entry field
  // Plan, adding: the map point that caught the pointer on this move.
  std::optional<TSnapPoint> Snap;
};

enum class TFeedbackDraw : uint8_t {
  None,
  AtPointer,  // DrawEditFeedback at (FeedbackX, FeedbackY) with FeedbackAngle
  Saved,      // DrawEditFeedback where the placement waiting for confirmation saved it
};

// A confirmation that ran: what the sink said; the window then clears the anchor cross, the route
// and terrain markers and the route and record feedback, selects a non-empty entry whole and picks
// again at the last pointer position.
struct TConfirmOutcome {
  TConfirmResult Result;
  THint Hint;  // the refusal, when there is one
};

struct TModeOutcome {
  // A placement was computed, and whether the click was accepted.
  bool Placed = false;
  bool Accepted = false;
  std::optional<std::string> Prompt;
  std::optional<std::string> AzimuthLabel;
  THint Hint;
  TFeedbackDraw Feedback = TFeedbackDraw::None;
  double FeedbackX = 0, FeedbackY = 0, FeedbackAngle = 0;
  // The data cursors onto the picks (MoveToRoutePick with RoutePick, MoveToTerrainPick,
  // MoveToObjectPick): only when the picked record changed.
  bool MoveRoute = false, MoveTerrain = false, MoveObject = false;
  TRoutePick RoutePick;
  // The entry to focus (FocusWorkControl): 0 none.
  int Focus = 0;
  bool RefreshEntry = false;  // the entry panel's texts
  bool Repick = false;        // pick again at the last pointer position (the double click)
  bool ConfirmNow = false;    // the mode asks for the confirmation at once
  bool StartHold = false;     // the mode asks for the held-button confirmation
  std::optional<TConfirmOutcome> Confirmed;  // the confirmation ran inside the event
};

// What a mode works on: the window's inputs, the switches, the picks both windows share and the
// window's placement.
struct TModeContext {
  const TEditorInput& In;
  const TEditorState& Editor;
  TPicks& Picks;
  TPlacement& Placement;
  TEditFeedback& Feedback;
};

// One interactive mode of the editor.
class TEditorMode {
 public:
  virtual ~TEditorMode() = default;
  // A hover over a pane with the editor's panel shown: the picks, the placement, the feedback.
  virtual TModeOutcome MouseMove(TModeContext& c, const TPointerEvent& e) = 0;
  // A plain left click with the editor on.
  virtual TModeOutcome MouseDown(TModeContext& c, const TPointerEvent& e) = 0;
  virtual TModeOutcome MouseUp(TModeContext&, const TPointerEvent&) { return {}; }
  virtual TModeOutcome Key(TModeContext&, const TKeyEvent&) { return {}; }
};

// The modes that place a record on a click: the picks of a hover, the placement, and the click's
// acceptance with its feedback and timer.
class TPlacingMode : public TEditorMode {
 public:
  TModeOutcome MouseMove(TModeContext& c, const TPointerEvent& e) override;
  TModeOutcome MouseDown(TModeContext& c, const TPointerEvent& e) override;

 protected:
  // The table's own pick after the route's, while searching.
  virtual void Pick(TModeContext&, TModeOutcome&) {}
  virtual TPlaceResult Place(TModeContext& c, bool report) = 0;
  // An accepted click is confirmed at once (the adjustment with the search on).
  virtual bool ConfirmsAtOnce(const TModeContext&) const { return false; }
  // An accepted click that waits for its confirmation.
  virtual void Accepted(TModeContext&) {}
};

// Adding route nodes.
class TRouteAddMode : public TPlacingMode {
 protected:
  TPlaceResult Place(TModeContext& c, bool report) override;
};

// Moving a route node, changing its levels, adjusting its description or its segment's slope.
class TRouteChangeMode : public TPlacingMode {
 protected:
  TPlaceResult Place(TModeContext& c, bool report) override;
  bool ConfirmsAtOnce(const TModeContext& c) const override;
  void Accepted(TModeContext& c) override;
};

// Adding, moving and changing additional terrain points.
class TTerrainPointMode : public TPlacingMode {
 protected:
  void Pick(TModeContext& c, TModeOutcome& out) override;
  TPlaceResult Place(TModeContext& c, bool report) override;
  bool ConfirmsAtOnce(const TModeContext& c) const override;
  void Accepted(TModeContext& c) override;
};

// Adding, moving, changing and adjusting utilities, fittings and elements.
class TObjectPlacementMode : public TPlacingMode {
 protected:
  void Pick(TModeContext& c, TModeOutcome& out) override;
  TPlaceResult Place(TModeContext& c, bool report) override;
  bool ConfirmsAtOnce(const TModeContext& c) const override;
  void Accepted(TModeContext& c) override;
};

// The data fields ("Dane (&i)"): a click picks the record under the pointer for the entry field.
class TDataFieldMode : public TEditorMode {
 public:
  TModeOutcome MouseMove(TModeContext& c, const TPointerEvent& e) override;
  TModeOutcome MouseDown(TModeContext& c, const TPointerEvent& e) override;
};

// The held-button confirmation: started by an accepted press, stopped by the release; fires once
// when a tick comes a second or more after the start.
class THoldTimer {
 public:
  static constexpr uint64_t kIntervalMs = 1000;
  void Start(uint64_t nowMs) {
    running_ = true;
    start_ = nowMs;
  }
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  // True once when the interval has passed; the timer then stops itself.
  bool Tick(uint64_t nowMs) {
    if (!running_ || nowMs < start_ || nowMs - start_ < kIntervalMs) return false;
    running_ = false;
    return true;
  }

 private:
  bool running_ = false;
  uint64_t start_ = 0;
};

struct TMouseDownOutcome {
  enum class TBranch : uint8_t {
    Pointer,    // the pointer's click: zoom window, measuring base, pan (Pointer says which)
    Editor,     // the editor's click (Editor says what to do)
    DataPick,   // the data fields: pick again at the click (the double click)
  } Branch = TBranch::Pointer;
  view::TClickResult Pointer;
  TModeOutcome Editor;
};

struct TMoveOutcome {
  view::TMoveResult Pointer;  // the rubber rectangle or the pan
  TModeOutcome Editor;        // the hover's editor part (also the measuring feedback)
};

// One window's editor: its switches, its placement, the remembered object values, the timer, and
// the dispatch of its events to the mode of its switches.
class TEditorDispatcher {
 public:
  explicit TEditorDispatcher(TConfirmSink& sink) : sink_(sink) {}

  TEditorState Editor;
  TPlacement Placement;
  TEditFeedback Feedback;  // the window draws and paints it
  TItemDefaults ItemDefaults{};
  THoldTimer Hold;

  // The mode the switches choose.
  TEditorMode& Mode();

  // A move over pane 1 or 2 (its point becomes the shared pointer) or the preview (pane 0).
  TMoveOutcome MouseMove(const TEditorInput& in, TPicks& picks, view::TPointerState& pointer, const TPointerEvent& e);
  // A press: the data fields' pick, the editor's click, or the pointer's click.
  TMouseDownOutcome MouseDown(const TEditorInput& in, TPicks& picks, view::TPointerState& pointer,
                              const TPointerEvent& e);
  // The release stops the held-button confirmation.
  void MouseUp(const TPointerEvent& e);
  // A key in the entry field: Enter confirms. The confirmations (Enter, the OK button, the held
  // button) confirm what the user placed since the last one that wrote, or what is typed: Enter
  // again after an addition adds nothing (outside the data fields, whose typed text is the value).
  std::optional<TConfirmOutcome> Key(const TEditorInput& in, const TPicks& picks, const TKeyEvent& e);
  // The OK button: confirms while the panel is shown.
  std::optional<TConfirmOutcome> OkButton(const TEditorInput& in, const TPicks& picks);
  // The window's timer tick: confirms once the button has been held for a second.
  std::optional<TConfirmOutcome> Tick(const TEditorInput& in, const TPicks& picks, uint64_t nowMs);

  // A switch changed (the new switches in Editor): the panel, with the remembered object values
  // back in the grid; the placement waiting for confirmation is dropped.
  TModeChange ChangeMode(const TEditorInput& in, const TPicks& picks);
  // A cell of a placement grid was typed into (already in Placement): the object grid's values are
  // remembered for its table, and the grid is filled again with the search off.
  std::optional<std::string> GridEdited(const TEditorInput& in, const TPicks& picks, bool itemGrid);

 private:
  TConfirmOutcome Confirm(const TEditorInput& in, const TPicks& picks);
  // Something to confirm: a placement the user made since the last written confirmation, a typed
  // text, or the data fields.
  bool Confirmable(const TEditorInput& in) const;
  void NoteMoves(TModeOutcome& out, const TPicks& picks);

  TConfirmSink& sink_;
  TRouteAddMode routeAdd_;
  TRouteChangeMode routeChange_;
  TTerrainPointMode terrain_;
  TObjectPlacementMode object_;
  TDataFieldMode data_;
  // The records the data cursors were last moved onto.
  int32_t movedRouteNr_ = INT32_MIN, movedTerrainNr_ = INT32_MIN, movedObjectNr_ = INT32_MIN;
  // The user moved or pressed over the sheet since the last written confirmation.
  bool placedSinceConfirm_ = false;
};

}  // namespace editor
