#pragma once
// The editor's and the measuring's transient marks over a sheet: a cross at the anchor, a small
// cross at the pointer and a rubber line from the anchor to it, and, while route nodes are added on
// the plan with rounding, three rays and three arcs around the anchor that show the rounding steps
// (with a small cross at the rounded point); for terrain points and objects a line from the record
// to the pointer, a cross at the pointer and a tick across it.
//
// Each call works out the marks of the pointer's new position and keeps them with the pixels they
// were found for; the pane paints what is kept over its picture (inverted dots, so they show on
// every colour) until the next call replaces them. A mark the call removes goes; a mark it neither
// removes nor draws again stays, as it would on the pane. Pan, zoom and the switches that repaint
// the pane forget every mark (Clear): their pixels are no longer where the marks were found.
#include <cstdint>
#include <vector>

#include "editor/EditorState.h"
#include "view/DisplayPainter.h"
#include "view/SheetPointer.h"
#include "view/SheetTransform.h"

namespace editor {

// One mark in pixels of a pane: a straight line from A to B, or the arc of the circle in the box
// from the ray through A counter-clockwise to the ray through B.
struct TFeedbackShape {
  bool Arc = false;
  view::TPixelPoint A, B;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TFeedbackShape&) const = default;
};

// The marks of one kind and the pane they were drawn on (none: nothing shown).
struct TFeedbackMarks {
  int Pane = 0;
  std::vector<TFeedbackShape> Shapes;
  bool Shown() const { return !Shapes.empty(); }
};

struct TEditFeedback {
  // The anchor cross and where it was drawn.
  bool AnchorCrossShown = false;
  view::TSheetPoint SavedAnchor;
  // The route feedback: the pointer (world), its anchor (plan: world; profile: sheet), direction
  // (degrees, the reference included) and distance (metres).
  bool RouteFeedbackShown = false;
  double FeedbackX = 0, FeedbackY = 0, FeedbackAnchorX = 0, FeedbackAnchorY = 0;
  double FeedbackAngle = 0, FeedbackDistance = 0;
  // The placements ask for their feedback to be drawn again after a repaint.
  bool RouteFeedbackPending = false;
  bool RecordFeedbackPending = false;
  // The record feedback: the pointer (world), the record's point (plan: world; profile: sheet) and
  // the tick's reference angle (degrees).
  bool RecordFeedbackShown = false;
  double RecordCursorX = 0, RecordCursorY = 0, RecordPointX = 0, RecordPointY = 0, RecordAngle = 0;

  // What is on the pane.
  TFeedbackMarks AnchorCross, PointerCross, RubberLine, RoundingMarks, RecordLine, RecordCross, RecordTick;

  // The pane was painted anew: no mark is shown any more (what is saved stays).
  void Clear();
};

struct TFeedbackInput {
  const TEditorState& Editor;
  // The window's transform: its zoom (pixels per sheet millimetre), its sheet extents, its scales,
  // the plan's origin and the profile's chainage and level reference.
  const view::TSheetTransform& View;
  int Pane = 1;
  double OffsetX = 0, OffsetY = 0;  // the pane's pixel offsets (pan)
  // The pointer: plan world X, Y; profile chainage and level. The reference angle in degrees.
  double X = 0, Y = 0, RefAngle = 0;
  const view::TSheetPoints& Points;  // Anchor, Terrain, Object
  bool Measuring = false;            // "Pomiar"
  bool TerrainRows = true;           // the profile has terrain points
  bool ObjectRows = true;            // the main object cursor has rows
  bool RouteWithoutCoordinates = false;  // at most one route node, without X or Y
};

// The marks for the pointer at (X, Y): the previous ones removed, the new ones kept.
void DrawEditFeedback(TEditFeedback& feedback, const TFeedbackInput& in);

// Paints the marks shown on `pane` in the feedback's pen: dotted, one pixel, the drawing colour of
// the background (the pane inverts what lies under it).
void PaintEditFeedback(const TEditFeedback& feedback, int pane, view::TBackground background, view::TCanvas& canvas);

// The direction from the anchor (ax, ay) to (x, y) in degrees less the reference, in (-180, 180]:
// straight up +90, straight down and on the anchor itself -90 before the reference.
double FeedbackDirection(double ax, double ay, double x, double y, double reference);

// The rounding marks' distance step (metres) for the distance step's item at `metresPerMm`, and
// the angle step (degrees) for the angle step's item.
double FeedbackDistanceStep(int item, double metresPerMm);
double FeedbackAngleStep(int item);

// After a repaint, with the editor's panel shown and the search off, the marks of the placement
// waiting for confirmation are drawn again at the pointer they were saved with: the route's with
// the reference azimuth, the records' with their own angle.
struct TFeedbackRedraw {
  bool Due = false;
  double X = 0, Y = 0, RefAngle = 0;
};
TFeedbackRedraw RedrawAfterRepaint(const TEditFeedback& feedback, const TEditorState& editor, bool panelShown,
                                   double referenceAzimuth);

}  // namespace editor
