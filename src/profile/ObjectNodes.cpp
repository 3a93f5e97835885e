// Unit RysProfil (fittings, objects, supports and blocks at route nodes).
#include <array>
#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "profile/AngleMarks.h"
#include "profile/BuildingsAndGullies.h"
#include "profile/ManholeSections.h"
#include "profile/NodeDrawingHelpers.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/ReducerSymbols.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"
#include "profile/ValveSymbols.h"

namespace profile {

namespace {

constexpr int kHeatingNetwork = 2;
constexpr int kSpacingLineLayer = 15, kSpacingTextLayer = 16;
constexpr int kSpacingStyle = 6;
// Table rows: the sliding supports' spacing lies between rows 21 and 22, the fixed ones' between 22
// and 23.
constexpr int kSlidingRow = 22, kFixedRow = 23;

int32_t NetworkKind(const TProfileSheet& s) {
  return WholeNumber(s.DP().ProjektyPom.Fields(data::field::Mb).AsFloat());
}
bool PressureFlow(const TProfileSheet& s) { return s.DP().ProjektyPom.Fields(data::field::ODC).AsInteger() >= 1; }

// The sheet x of a chainage, as the node loop places a node.
double ChainageX(const TProfileSheet& s, double mb) {
  const TProfileSheetState& st = s.State;
  return (st.Direction == 1 ? mb - st.StartMb : st.EndMb - mb) / s.View.HorzScale + st.SheetStartX;
}

TReducerSpec ReducerFor(const TProfileSheet& s, const TNodeValues& v) {
  const double inv = s.State.LevelRefBelow;
  TReducerSpec r;
  r.Typ = v.Typ;
  r.LevelStep = v.DatumStep;
  r.Kind = NetworkKind(s);
  r.MidLevel = v.InInvert;
  r.Offset = v.NextDrop;
  r.Outer1 = v.OutDim3;
  r.Wall1 = v.OutDim2;
  r.Ref1 = v.OutDim1;
  r.D1 = v.OutSize;
  r.Level1 = v.OutWallLevel + inv * v.OutSize;
  r.Outer2 = v.InDim3;
  r.Wall2 = v.InDim2;
  r.Ref2 = v.InDim1;
  r.D2 = v.InSize;
  r.Level2 = v.InWallLevel + inv * v.InSize;
  r.Length = v.NodeSize;
  r.X = v.NodeX;
  r.NodeSizeText = v.Dn;
  return r;
}

void Spindle(const TProfileSheet& s, uint8_t mode, int group, int column, const TNodeValues& v, double y) {
  DrawValveSpindle(s, mode, group, column, v.NodeX, y, v.UpperY, v.DatumStep, 1.0);
}

// A pipe fitting on the route: the reducer between the two pipes, or at the first node of a branch
// the riser that leads it out of the main pipe.
void DrawPipeFitting(const TProfileSheet& s, uint8_t mode, int group, int column, const TNodeValues& v) {
  if (v.PZ != 0) {
    DrawReducerSection(s, mode, group, column, ReducerFor(s, v));
  } else {
    const int32_t kind = NetworkKind(s);
    const double angle = v.Dn.empty() && kind == kHeatingNetwork ? 45 : ParseKAngle(v.Dn);
    const double rise = std::fabs(v.OutAxis - v.InAxis);
    if ((v.InSize + v.OutSize) / 2 < rise || (v.OutSize / 2 < rise && angle > 0)) {
      const double inv = s.State.LevelRefBelow;
      const double inLevel = v.InWallLevel + inv * v.InSize, outLevel = v.OutWallLevel + inv * v.OutSize;
      DrawBranchBend(s, mode, group, column, v.NodeX, v.NodeSize, inLevel, v.InSize, outLevel, v.OutSize, v.NextDrop,
                     angle, kind);
      // A heating network's supply and return pipe.
      if (kind == kHeatingNetwork)
        DrawBranchBend(s, mode, group, column, v.NodeX + 1.6 * v.InSize * s.State.Direction / s.View.HorzScale,
                       v.NodeSize, inLevel, v.InSize, outLevel, v.OutSize, v.NextDrop, angle, kind);
    }
  }
  if (v.Typ == "OBEJMA" && v.Rodz == "NAWIERTKA") Spindle(s, mode, group, column, v, v.InAxisY);
}

bool IsSideLetter(std::string_view l) { return l == "L" || l == "l" || l == "P" || l == "p"; }

// "L" left and above, "l" left and below, "P" right and above, "p" right and below.
void SetSidesFromLetter(std::string_view l, TNodeValues& v) {
  v.LabelSide = l == "L" || l == "l" ? -1 : 1;
  v.LabelRise = l == "L" || l == "P" ? 1 : -1;
}

void ResetLabelSides(const TProfileSheet& s, TNodeValues& v) {
  const TCornerSides c = LeaderCornerDirection(s, 5);
  v.LabelSide = c.Horizontal;
  v.LabelRise = c.Vertical;
}

// Buildings, outlets, inlets and ditches with their upper and lower level labels.
void DrawBuildingNode(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v) {
  const int dir = s.State.Direction;
  // The first drawn node has its building on the left unless its kind says otherwise.
  std::string side = v.Rodz;
  if (v.NodeX == s.State.SheetStartX && v.Rodz != "PRAWY") side = "LEWY";
  if (v.Typ == "ROW")
    DrawDitchSymbol(s, mode, group, column, v.NodeX, v.NodeSize, v.LowerY, v.UpperY, v.TerrainY, side, v.OutInvertY,
                    v.OutSizeMm, v.DatumStep);
  else if (v.Typ == "BUDYNEK")
    DrawBuildingWall(s, mode, group, column, v.NodeX, v.NodeSize, v.NodeSize2, v.LowerY, v.UpperY, v.TerrainY, v.RC1,
                     side, v.DatumStep);
  else
    DrawOutletSymbol(s, mode, group, column, v.NodeX, v.NodeSize, v.LowerY, v.UpperY, v.TerrainY, side, v.OutInvertY,
                     v.OutSizeMm, v.DatumStep);

  const int styleSelect = v.DepthLabels ? 1 : 0;
  const int32_t w19 = s.Word(19);
  const double H = s.View.HorzScale;
  ResetLabelSides(s, v);
  const std::string& upper = v.SideCodes.LetterUpper;
  if (IsSideLetter(upper)) {
    SetSidesFromLetter(upper, v);
    const double xu = v.NodeX + v.NodeSize / 2 / H * v.LabelSide;
    // The label on the backward wall stands on its raised top.
    const bool raised = (side == "LEWY" && dir == 1) || (side != "LEWY" && dir == -1);
    const double y = v.UpperY + (raised ? v.DatumStep / s.View.VertScale : 0);
    DrawLevelMarker(s, mode, group, column, styleSelect, true, xu, y, 1.0, static_cast<int>(v.SideCodes.RowUpper),
                    v.LabelUpper, v.LabelSide, v.LabelRise);
  } else if (w19 & 0x20) {
    const double xu = v.NodeX + v.NodeSize / 2 / H * v.LabelSide;
    DrawLevelMarker(s, mode, group, column, styleSelect, false, xu, v.UpperY, 1.0, 0, v.LabelUpper, v.LabelSide,
                    v.LabelRise);
  }
  ResetLabelSides(s, v);
  const std::string& lower = v.SideCodes.LetterLower;
  if (IsSideLetter(lower)) {
    SetSidesFromLetter(lower, v);
    DrawLevelMarker(s, mode, group, column, styleSelect, true, v.NodeX, v.LowerY, 1.5,
                    static_cast<int>(v.SideCodes.RowLower), v.LabelLower, v.LabelSide, v.LabelRise);
  } else if (w19 & 0x40) {
    DrawLevelMarker(s, mode, group, column, styleSelect, false, v.NodeX, v.LowerY, 1.5, 0, v.LabelLower, v.LabelSide,
                    v.LabelRise);
  }
}

// The spacing of supports in the profile table: a line between the two row bottoms at the support
// and the distance from the last support midway between them. Only when the two lie more than
// `minMm` apart on the sheet; the last support then moves here.
bool DrawSupportSpacing(const TProfileSheet& s, uint8_t mode, int group, int column, double mb, double nodeX,
                        double& lastMb, int row, double minMm, bool closing) {
  view::TFormView& view = s.View;
  if (!(std::fabs(mb - lastMb) / view.HorzScale > minMm) || !s.RowOn(row)) return false;
  if (closing) s.View.SelectLayer(mode, kSpacingLineLayer);
  view.DrawLine(mode, group, column, nodeX, s.RowBottom[row - 1], nodeX, s.RowBottom[row], 0, 0);
  if (closing) s.View.SelectLayer(mode, kSpacingTextLayer);
  view.DrawText(mode, group, column, 0, FormatFixedDot(mb - lastMb, 2), ChainageX(s, (mb + lastMb) / 2),
                s.RowBottom[row] + 1, 0, 0, 0, 1, kSpacingStyle);
  lastMb = mb;
  return true;
}

void DrawSupport(const TProfileSheet& s, uint8_t mode, int group, int column, const TNodeValues& v,
                 TNodeRunState& run) {
  view::TFormView& view = s.View;
  const double x = v.NodeX;
  if (v.Rodz == "STALA") {
    DrawSupportSpacing(s, mode, group, column, v.Mb, x, run.LastFixedSupportMb, kFixedRow, 0.5, false);
    // A post through the pipe with a cross below and above it.
    const double b = v.InInvertY, t = LevelToSheetY(s, v.InInvert + std::max(v.InSize, v.OutSize));
    view.DrawLine(mode, group, column, x, b - 3, x, t + 3, 0, 0);
    view.DrawLine(mode, group, column, x - 1, b - 3, x + 1, b - 1, 0, 0);
    view.DrawLine(mode, group, column, x - 1, b - 1, x + 1, b - 3, 0, 0);
    view.DrawLine(mode, group, column, x - 1, t + 3, x + 1, t + 1, 0, 0);
    view.DrawLine(mode, group, column, x - 1, t + 1, x + 1, t + 3, 0, 0);
  } else {
    DrawSupportSpacing(s, mode, group, column, v.Mb, x, run.LastSlidingSupportMb, kSlidingRow, 0.5, false);
    const double t = v.InInvertY - 0.05 * v.OutSizeMm;
    DrawCappedBlock(s, mode, group, column, x, t - 0.04 / view.VertScale, 0.1, v.NodeSize, t, v.DatumStep);
  }
}

}  // namespace

void DrawObjectFamilyNode(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                          TNodeRunState& run) {
  view::TFormView& view = s.View;
  const std::string& typ = v.Typ;
  const auto ltsy = [&](double level) { return LevelToSheetY(s, level); };

  if (typ == "SKRZYNKA" && v.Rodz == "ULICZNA") {
    if (v.PZ > 0) DrawReducerSection(s, mode, group, column, ReducerFor(s, v));
    Spindle(s, mode, group, column, v, v.InAxisY);
  } else if (typ == "ZLACZKA" || typ == "LIFT" || typ == "LUK" || typ == "REDUKCJA" || typ == "TROJNIK" ||
             typ == "ZASLEPKA" || (typ == "OBEJMA" && v.PZ == 0 && v.NextDrop != 0)) {
    // A clamp at a branch's first node with a drop is its start fitting.
    DrawPipeFitting(s, mode, group, column, v);
  } else if (typ == "OBEJMA") {
    if (v.Rodz == "NAWIERTKA") Spindle(s, mode, group, column, v, v.InAxisY);
    const double H = view.HorzScale;
    const double y1 = ltsy(v.OutWallLevel + 0.5 * v.OutSize);
    DrawPipeOutline(s, mode, group, column, -1, v.NodeX - v.NodeSize / 2 / H, ltsy(v.InWallLevel + 0.5 * v.InSize),
                    v.NodeX + v.NodeSize / 2 / H, y1, y1, 1.2 * v.InSize, v.InSize / 20, 1);
  } else if (typ == "BUDYNEK" || typ == "WYLOT" || typ == "WLOT" || typ == "ROW") {
    DrawBuildingNode(s, mode, group, column, v);
  } else if (typ == "HYDRANT" || typ == "RYNNA" || typ == "SKRZYNKA") {
    const double c = CappedMax(v.OutSize, v.InSize);
    if (typ == "HYDRANT")
      DrawHydrant(s, mode, group, column, v.PZ, run.LastPZ, v.NodeX, v.InSize, v.NodeSize, c, c / 20, v.InAxis,
                  v.InSlope, v.DesignTerrain, v.UpperLevel, v.Typ, v.Rodz);
    else
      DrawSurfaceInlet(s, mode, group, column, v.PZ, run.LastPZ, v.NodeX, v.InSize, v.LowerLevel, v.NodeSize, c, c / 20,
                       v.InAxis, v.InSlope, v.DesignTerrain, v.UpperLevel, v.Typ, v.Rodz);
  } else if (typ == "SLUPEK" || typ == "ZNACZNIK") {
    DrawCappedBlock(s, mode, group, column, v.NodeX, v.LowerY, v.Rodz == "SLUPEK" ? v.NodeSize : 0.05, v.NodeSize,
                    v.UpperY, v.DatumStep);
  } else if (typ == "KOLUMNA") {
    const double c = CappedMax(v.OutSize, v.InSize);
    DrawCappedBlock(s, mode, group, column, v.NodeX, ltsy(v.InInvert + c), v.NodeSize, v.NodeSize, v.LowerY,
                    v.DatumStep);
    DrawCappedBlock(s, mode, group, column, v.NodeX, v.LowerY, 0.05, 0.2, v.UpperY, v.DatumStep);
  } else if (typ == "PODPORA") {
    DrawSupport(s, mode, group, column, v, run);
  } else if (typ == "PLIK") {
    // The block name is project data: the sheet window takes only a bare name in the blocks folder
    // and silently skips any other, as it skips a missing block.
    view.InsertBlockFile(mode, group, column, 0, v.Rodz, v.NodeX, v.LowerY, std::fabs(v.NodeSize),
                         std::fabs(v.NodeSize2));
  }
}

void DrawValveFamilyNode(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                         TNodeRunState& run) {
  view::TFormView& view = s.View;
  const std::string& kind = v.Rodz;
  const double x = v.NodeX;
  if (kind == "ZASUWA" || kind == "ZAWOR") {
    // Only a valve within the drawn stretch carries its spindle.
    const bool spindle = s.State.SheetStartX <= x && x <= view.SheetCursorX;
    DrawValveSymbol(s, mode, group, column, x, v.InAxisY, v.NodeSize, v.OutSize, v.UpperY, v.DatumStep, spindle, 1.0);
  } else if (kind == "POMPA") {
    view.DrawCircle(mode, group, column, x, v.InAxisY, 0, v.NodeSize / 2, 10);
    // The triangle points along the flow: backward for gravity flow, forward under pressure.
    const double r = v.NodeSize / 2 / view.VertScale;
    const double sense = PressureFlow(s) ? 1 : -1;
    const std::array<TTaggedPoint, 3> p{
        TTaggedPoint{x + sense * 1.1 * r, v.InAxisY, 0, 0},
        TTaggedPoint{x - sense * 0.45 * r, LevelToSheetY(s, v.InAxis - v.NodeSize / 2), 0, 0},
        TTaggedPoint{x - sense * 0.45 * r, LevelToSheetY(s, v.InAxis + v.NodeSize / 2), 0, 0}};
    view.DrawPolyline(mode, group, column, 0, 1, p, 2, 0, 0);
  } else if (kind == "ODWADN.") {
    view.DrawCircle(mode, group, column, x, v.InInvertY + v.InSize / 4 / view.VertScale, 0, v.InSize / 4, 10);
    // A layer drawn without a weight of its own gets a visible arrow.
    const auto& layers = s.Config().LayerTable;
    const auto current = static_cast<size_t>(s.View.Out().CurrentLayer);
    const bool weighted = current < layers.size() && layers[current].Weight != 0;
    DrawArrowLine(s, mode, group, column, 1, x, v.InInvertY, 10, 180, weighted ? 0 : 0.25);
  } else {
    DrawReducerSection(s, mode, group, column, ReducerFor(s, v));
    if (x > s.State.SheetStartX && v.PZ < run.LastPZ)
      Spindle(s, mode, group, column, v, kind == "ODPOW." ? v.InCrownY : v.InAxisY);
  }
}

void DrawClosingSupportSpacing(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeRunState& run) {
  const double routeEnd = run.LastPZ / 100.0;
  if (routeEnd > run.LastFixedSupportMb)
    DrawSupportSpacing(s, mode, group, column, run.PrevMb, run.PrevNodeX, run.LastFixedSupportMb, kFixedRow, 5, true);
  if (routeEnd > run.LastSlidingSupportMb)
    DrawSupportSpacing(s, mode, group, column, run.PrevMb, run.PrevNodeX, run.LastSlidingSupportMb, kSlidingRow, 5,
                       true);
}

}  // namespace profile
