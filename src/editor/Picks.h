#pragma once
// Picking on a sheet: which route row, segment, terrain point or object of the current profile the
// pointer designates, where it lies on the sheet, and the anchor from which the editor and the
// measuring measure. Rules over the profile's rows as the reader took them (TPickSnapshot) and the
// editor's switches; each takes the picks as they stand and gives them back as the pick leaves
// them. Moving the main cursors onto the picked rows is a separate step (PickCursors.h).
//
// Route rows are picked on the plan by the nearest node (no tolerance; of two equally near the
// earlier) or by the segment whose pipe the pointer touches (half the pipe's outside diameter plus
// 1 m while adding route nodes, else plus 0.2 m, inside the segment's box whose narrow sides grow
// by 1 m); in the profile by chainage: the node whose half-segment holds the pointer, or the
// segment under it.
#include <cstddef>
#include <cstdint>

#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "view/SheetPointer.h"
#include "view/SheetTransform.h"

namespace view {
class TFormView;
}

namespace editor {

// Which level of a route row a profile pick took, for the level and the slope operations.
enum class TLevelSource : uint8_t {
  None = 0,
  UpperLevel = 1,     // the node's _RC1
  PipeAtPointer = 2,  // the segment's RN2 at the pointer's chainage
  SegmentStart = 3,   // the segment's RN2 at its start
};

// What the picks leave for the editor, the status line and the next pick. Both sheet windows share
// one.
struct TPicks {
  // Cursor: the pointer (a pick may move it onto a node); Route: the route row picked last, the
  // base of measuring; Anchor: where the editor measures from; Terrain, Object: the terrain point's
  // and the object's points picked last; ReferenceAzimuth: the azimuth of the row located last.
  view::TSheetPoints Points;
  int32_t PickedRouteNr = 0;
  int32_t TerrainPointNr = -1;  // -1: none
  int32_t ObjectPointNr = -1;   // -1: none
  TLevelSource LevelSource = TLevelSource::None;
  // The pick fell beyond the last route row while adding: a new node goes after the last one.
  bool PickAfterLastRow = false;
  // Where the route pick left the profile's route nodes, for the placements: the index of the node
  // that ends the pointed segment (or the node picked), and whether the walk ran past the last one
  // (or the last node was taken for a pick beyond the route). -1: the profile has no node.
  int NodeRow = -1;
  bool PastLastNode = false;
  int ObjectRow = -1;  // the index of the object picked last, -1 none
};

// The window's conversions and what of its panels the picks read. Its scales are positive and
// finite (PickSheetOf makes them so).
struct TPickSheet {
  view::TSheetTransform Transform;  // scales, plan origin, the profile's chainage and level reference
  double ProfileOriginX = 0;        // profile: the sheet x where the drawn profile begins
  int DetailLevel = 2;              // plan: "Schematowy" 0 .. "Rzeczywisty" 3

  // Plan: the sheet point of a world point. Profile: the sheet x of a chainage, the sheet y of a
  // level, and back.
  view::TSheetPoint PlanPoint(double x, double y) const;
  double SheetX(double chainage) const { return Transform.SheetXOfChainage(chainage); }
  double SheetY(double level) const { return Transform.SheetYOfLevel(level); }
  double Chainage(double sheetX) const { return Transform.ChainageOfSheetX(sheetX); }
  double Level(double sheetY) const { return Transform.LevelOfSheetY(sheetY); }
};
// The picks' sheet of a window whose pane converts with `t`.
TPickSheet PickSheetOf(const view::TFormView& v, const view::TSheetTransform& t);

struct TPickInput {
  const TPickSnapshot& Rows;
  const TPickSheet& Sheet;
  const TEditorState& Editor;
  // The main object cursor's _Rodz reads "POZIOMY" (any case): a dimension element's anchor then
  // lies beside its level instead of before it.
  bool MainObjectHorizontal = false;
};

struct TRoutePick {
  TPicks Picks;
  // The main route cursor goes onto the row PickedRouteNr names (and the trench cursor onto its
  // segment).
  bool MoveMain = false;
};
// The route row or segment under the pointer (Points.Cursor); clears PickAfterLastRow and
// LevelSource first.
TRoutePick HitTestRoute(const TPickInput& in, TPicks picks);

// Where a route node lies for LocateRouteRowOnSheet, with what the route walk knew of it.
struct TRowOnSheet {
  size_t Row = 0;               // the node (the end of the segment when AtSegmentStart)
  bool AtSegmentStart = false;  // the segment ending at the node, rather than the node
  bool FirstRow = false;        // the walk stands on the first node
  bool PastLast = false;        // the walk ran past the last node
  view::TSheetPoint Fallback;   // the pointer (or the object) the pick started from
  double StartRTi = 0, StartRC1 = 0, StartRC2 = 0;  // the segment's start node's levels
};
// The sheet and world position of the node (or of its segment's start) into Points.Route and
// Points.Anchor, with ReferenceAzimuth, PickedRouteNr and, on the profile, LevelSource,
// PickAfterLastRow and the pointer following a node for the level operation.
void LocateRouteRowOnSheet(const TPickInput& in, TPicks& picks, const TRowOnSheet& at);

// The terrain point nearest the pointer (plan: by plane distance among the terrain points; profile:
// by chainage among the route rows, only the terrain points while moving one).
TPicks PickTerrainPoint(const TPickInput& in, TPicks picks);
// The object of the editor's table nearest the pointer; with `adjust` a pipe element's anchor is
// its description point, and on the plan the route anchor becomes the start of the segment holding
// the object. The profile picks no object at a chainage of 0 or below.
TPicks PickObject(const TPickInput& in, TPicks picks, bool adjust);
// The anchor of object `object` into Points.Object and ObjectPointNr.
void ComputeObjectPoint(const TPickInput& in, TPicks& picks, size_t object, bool adjust);

}  // namespace editor
