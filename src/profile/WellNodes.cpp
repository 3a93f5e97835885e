// Wells, chambers and gullies at route nodes: the expansion-loop extras, the node body (well
// section, start shaft, gully or channel drain), the marks of the chamber kinds, the level labels
// and the well axis, in this order (it is the order of the entities in the CAD file).
#include "profile/WellNodes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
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

// Draws one well, chamber or gully from values already worked out for its node. DrawWellFamilyNode
// packs the sheet, view, node values, direction and scales into one context, which each drawing
// step takes in turn. Until the labels the steps only read the node values; DrawLevelLabels also
// rewrites the label side and rise, so the order of its calls matters. The small functions ahead
// of the steps settle kinds, sizes and sides without drawing; in a drop entry a W outranks a K,
// and either one replaces the node's own kind.
std::string CascadeKind(std::string_view kind, std::string_view nextDropEntry) {
  if (nextDropEntry.find('W') != std::string_view::npos) return "KASKADOWA-W";
  if (nextDropEntry.find('K') != std::string_view::npos) return "KASKADOWA";
  return std::string(kind);
}

// Caps the size at 0.2 except at the last node: 0.315 becomes 0.2, 0.16 stays 0.16.
double ChannelDrainSize(double inSize, bool lastNode) {
  if (lastNode || inSize <= 0.2) return inSize;
  return 0.2;
}

// The lower limit is applied after the cap and therefore wins: a width of 0.05 still gives 0.1.
double MeterSymbolSize(double inSize, double widthMm) { return std::max(std::min(inSize, widthMm), 0.1); }

// Height of the cascade's lower pipe axis above its foot level. A number after the K in RC2
// replaces the fixed offsets, plus 0.075, half of the 0.15 cascade pipe; a K without a readable
// number gives just 0.075.
double CascadeBendOffset(std::string_view rc2, bool inside) {
  const size_t k = rc2.find('K');
  if (k == std::string_view::npos) return inside ? 0.09 : 0.125;
  return ReadLeadingNumber(rc2.substr(k + 1, 10)).value_or(0) + 0.075;
}

// The letter picks the side and its case the rise. Any other text, longer strings included,
// returns false and leaves side and rise untouched, which the label step relies on to keep its
// earlier setting.
bool LevelLabelSides(std::string_view letter, int& side, int& rise) {
  if (letter == "L") side = -1, rise = 1;
  else if (letter == "l") side = -1, rise = -1;
  else if (letter == "P") side = 1, rise = 1;
  else if (letter == "p") side = 1, rise = -1;
  else return false;
  return true;
}

namespace {

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// Raises only the letters a to z; other bytes pass unchanged, which is enough for the search for U
// and Z.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Holds references, so it must not outlive the drawing call. It is filled by position, so a new or
// moved field needs the same change in DrawWellFamilyNode. D is the drawing direction; dividing
// metres by H or V gives sheet units across or up.
struct TWellContext {
  uint8_t mode;
  int group, column;
  TProfileSheet& s;
  view::TFormView& view;
  TNodeValues& v;
  double D, H, V;
};

// Step 1: the expansion loop ("U") or the offset piece ("Z") on the incoming side. The pieces
// turn with the drawing direction themselves; their places along the route do so here (D), so
// that a node drawn from the profile's end is the mirror image of the node drawn from its start.
void DrawExpansionExtras(const TWellContext& c) {
  // An index with both letters is drawn as a U, since that is tested first.
  const TNodeValues& v = c.v;
  const std::string index = Upper(v.Index);
  const double s = v.InSize, w = s / 20;
  // The sheet x of a point `along` metres back from the node on the incoming side.
  auto back = [&](double along) { return v.NodeX - c.D * along / c.H; };
  if (Contains(index, 'U')) {
    // Distance from the node in metres, growing by 1.061 s per unit of k. With s = 0.2 and a node
    // size of 1, L(5) = (0.07 + 1 + 2.122) / 2 = 1.596.
    auto L = [&](double k) { return (0.35 * s + v.NodeSize + 2.122 * s * k) / 2; };
    // The loop starts one pipe size below the invert, taken along the slope to its far end. The
    // pieces then climb to 1.59 s above this and come back down to 0.175 s at the node's edge.
    const double y0 = v.InInvertY - v.InSlope * L(5) / c.V - s / c.V;
    DrawBendOutline(c.s, c.mode, c.group, c.column, back(L(5)), y0, s, w, 45.0, 1, 45, false);
    DrawPipePiece(c.s, c.mode, c.group, c.column, back(L(4)), y0 + 1.06 * s / c.V, s, w, 0.75 * s, -45.0, true);
    DrawBendOutline(c.s, c.mode, c.group, c.column, back(L(2.5)), y0 + 1.59 * s / c.V, s, w, 90.0, 4, -45, false);
    DrawPipePiece(c.s, c.mode, c.group, c.column, back(L(1.5)), y0 + 0.53 * s / c.V, s, w, s, 45.0, true);
    DrawBendOutline(c.s, c.mode, c.group, c.column, back(v.NodeSize / 2), y0 + 0.175 * s / c.V, s, w, 45.0, 2, 0,
                    false);
  } else if (Contains(index, 'Z')) {
    // Half of this is the far end of the piece: with s = 0.2 and a node size of 1, a = 2.698, so
    // it runs from 1.349 m to 0.5 m behind the node and drops 0.549 m.
    const double a = 8.488 * s + v.NodeSize;
    const double l0 = v.InInvert - a * v.InSlope / 2;
    DrawOffsetPiece(c.s, c.mode, c.group, c.column, 2.744 * s, back(a / 2), back(v.NodeSize / 2), l0, l0 - 2.744 * s,
                    0.0, s, v.InDim1, v.InDim2, v.InDim3, s, v.InDim1, v.InDim2, v.InDim3, v.DatumStep, v.Dn);
  }
}

// Step 2: the well section (and a start shaft's outline), the gully or the channel drain.
void DrawBody(const TWellContext& c, const compute::TWellDrawRecord& well, bool pressure) {
  const TProfileSheet& s = c.s;
  const TNodeValues& v = c.v;
  if (v.Typ != "WPUST") {
    // The datum step is dropped for a node at or before the sheet's start.
    const int levelStep = v.DatumStep != 0 && v.NodeX > c.s.State.SheetStartX ? v.DatumStep : 0;
    const auto detail = static_cast<uint8_t>(std::clamp(c.view.DetailLevel, 0, 3));
    // Shared by both outlines, so they differ only in diameter, detail level and the start flag.
    auto section = [&](double diameter, uint8_t detailLevel, uint8_t start) {
      DrawManholeSection(s, c.mode, c.group, c.column, well, v.NodeX, v.UpperY, v.NextDropMm, v.LowerY, v.BaseY,
                         v.InInvertY, v.InWallY, v.InSizeMm, v.OutInvertY, v.OutWallY, v.OutSizeMm, diameter, pressure,
                         levelStep, detailLevel, start);
    };
    section(v.WidthMm, detail, 0);
    // The start shaft comes as a second outline over the normal section, at detail level 1
    // whatever the view uses. Layer 14 is selected for it and not put back here.
    if (v.Rodz == "STARTOWA") {
      c.view.SelectLayer(c.mode, 14);
      section(ProfileStartShaftLength(s, static_cast<int32_t>(v.NextCode), v.OutSize), 1, 1);
    }
  } else if (v.Rodz != "ACO" && v.Rodz != "KORYTO") {
    DrawGullySection(s, c.mode, c.group, c.column, well, v.NodeX, v.UpperY, v.LowerY, v.WidthMm, v.BaseAllowance,
                     v.DatumStep);
  } else {
    // The limited size also sets the wall, one twentieth of it, so 0.2 gives 0.01.
    const double size = ChannelDrainSize(v.InSize, v.PZ == v.LastPZ);
    DrawSurfaceInlet(s, c.mode, c.group, c.column, v.PZ, v.LastPZ, v.NodeX, size, v.LowerLevel, v.NodeSize, size,
                     size / 20, v.InAxis, v.InSlope, v.DesignTerrain, v.UpperLevel, v.Typ, v.Rodz);
  }
}

// Step 5: the cascade pipe, on the side that stands higher.
void DrawCascadePipe(const TWellContext& c, bool inside) {
  const TProfileSheet& s = c.s;
  const TNodeValues& v = c.v;
  const double D = c.D, H = c.H;
  const double inv = c.s.State.LevelRefBelow;
  // An outside riser stands further from the node, so the slopes are followed 0.375 m more.
  const double half = v.NodeSize / 2 + (inside ? 0 : 0.375);
  const double I = v.InLevel - half * v.InSlope - inv * v.InSize;
  const double O = v.OutLevel + half * v.OutSlope - inv * v.OutSize;
  constexpr double kSize = 0.15, kWall = 0.0075;
  const double k = CascadeBendOffset(v.RC2, inside);
  const bool rc2K = Contains(v.RC2, 'K'), nextK = Contains(v.NextORC1, 'K');
  // Asks for a drop of 0.599 m, so 0.6 m passes despite rounding: with LevelRefBelow 0, levels
  // 100.00 and 100.60 qualify, 100.00 and 100.59 only with a K in NextORC1. Even then O must lie
  // above I.
  if ((v.InLevel + 0.599 <= v.OutLevel - inv * v.OutSize || nextK) && O > I) {
    c.view.SelectLayer(c.mode, 5);
    // An inside cascade starts 0.48 m in from the wall; with the 0.375 m added below, its riser
    // stands 0.105 m from the wall.
    double px = v.NodeX + 0.5 * v.WidthMm * D - (inside ? 0.48 * D / H : 0);
    // The foot rests on the well's lower level at the first node, which has no incoming pipe to
    // stand on, or when RC2 carries a K.
    double ly = (v.PZ < 1 || rc2K ? v.LowerLevel : v.InLevel) + k;
    if (!inside)
      DrawPipeOutline(s, c.mode, c.group, c.column, -1, px, LevelToSheetY(s, ly), px + 0.3 * D / H,
                      LevelToSheetY(s, ly), LevelToSheetY(s, ly), kSize, kWall, 1);
    c.view.SelectLayer(c.mode, 5);
    // 0.225 is 1.5 times the pipe size, the height from the foot's axis to the end of the bend.
    ly += 0.225;
    DrawBendOutline(s, c.mode, c.group, c.column, px + (inside ? 0.15 : 0.3) * D / H, LevelToSheetY(s, ly), kSize,
                    kWall, 90.0, 4, 0, false);
    px += (inside ? 0.375 : 0.525) * D / H;
    // The riser fills what is left: a foot at 100.00 outside gives ly = 100.125 + 0.225 = 100.35,
    // so with O = 101.50 it is 1.15 m long.
    DrawPipePiece(s, c.mode, c.group, c.column, px, LevelToSheetY(s, ly), kSize, kWall, O - ly, 90.0, true);
  } else if (v.PZ > 0 && (v.OutLevel + 0.599 <= v.InLevel - inv * v.InSize || nextK) && I > O) {
    c.view.SelectLayer(c.mode, 5);
    double px = v.NodeX - 0.5 * v.WidthMm * D + (inside ? 0.48 * D / H : 0);
    double ly = (rc2K ? v.LowerLevel : v.OutLevel) + k;
    if (!inside)
      DrawPipeOutline(s, c.mode, c.group, c.column, -1, px, LevelToSheetY(s, ly), px - 0.3 * D / H,
                      LevelToSheetY(s, ly), LevelToSheetY(s, ly), kSize, kWall, 1);
    c.view.SelectLayer(c.mode, 5);
    ly += 0.225;
    DrawBendOutline(s, c.mode, c.group, c.column, px - (inside ? 0.15 : 0.3) * D / H, LevelToSheetY(s, ly), kSize,
                    kWall, 90.0, 3, 0, false);
    px -= (inside ? 0.375 : 0.525) * D / H;
    // The incoming side is drawn higher by the datum step, so the riser is longer by the same
    // amount.
    DrawPipePiece(s, c.mode, c.group, c.column, px, LevelToSheetY(s, ly), kSize, kWall, v.DatumStep + I - ly, 90.0,
                  true);
  }
}

// Step 4: the mark of the chamber kind (step 5 for the cascades).
void DrawKindMark(const TWellContext& c, const std::string& kind, bool pressure) {
  const TProfileSheet& s = c.s;
  const TNodeValues& v = c.v;
  const double D = c.D, V = c.V;
  const double step = v.DatumStep / V;
  auto line = [&](double x1, double y1, double x2, double y2) {
    c.view.DrawLine(c.mode, c.group, c.column, x1, y1, x2, y2, 0, 0);
  };
  if (kind == "ZASUW") {
    DrawValveSymbol(s, c.mode, c.group, c.column, v.NodeX, v.InAxisY, v.OutSize, v.OutSize, v.UpperY, v.DatumStep,
                    false, 1.0);
  } else if (kind == "WODOMIERZOWA" || kind == "POMIAROWA") {
    const double d = MeterSymbolSize(v.InSize, v.WidthMm);
    c.view.DrawCircle(c.mode, c.group, c.column, v.NodeX, v.InAxisY + step, 0, d / 2, 10);
    const double y = v.InAxisY - 0.7 * d / V + step;
    // With pressure the arrow moves to the other side of the node and its angle changes sign; D
    // mirrors both.
    if (!pressure)
      DrawArrowLine(s, c.mode, c.group, c.column, 1, v.NodeX + 0.7 * d * D / V, y, 2 * d / V, 45 * D, 0);
    else
      DrawArrowLine(s, c.mode, c.group, c.column, 1, v.NodeX - 0.7 * d * D / V, y, 2 * d / V, -45 * D, 0);
  } else if (kind == "POMP") {
    c.view.DrawCircle(c.mode, c.group, c.column, v.NodeX, v.InAxisY + step, 0, v.InSize / 2, 10);
    // The vertical scale serves for the width too, so the triangle keeps its shape when the two
    // scales differ.
    const double r = v.InSize / 2 / V;
    // Without pressure the triangle's tip points to the left on the sheet, with pressure to the
    // right.
    const double sense = pressure ? -1 : 1;
    const std::array<TTaggedPoint, 3> triangle{{
        {v.NodeX - 1.1 * r * sense, v.InAxisY + step},
        {v.NodeX + 0.45 * r * sense, LevelToSheetY(s, v.InAxis - v.InSize / 2 + v.DatumStep)},
        {v.NodeX + 0.45 * r * sense, LevelToSheetY(s, v.InAxis + v.InSize / 2 + v.DatumStep)},
    }};
    c.view.DrawPolyline(c.mode, c.group, c.column, 0, 1, triangle, 2, 0, 0);
  } else if (kind == "PRZELEWOWA") {
    double y1, y2;
    // The side with the higher wall decides whose pipe size counts. When NextDrop equals the
    // outgoing less the incoming wall level, both ends are level: 100.30 and 100.00 with NextDrop
    // -0.30 and OutSize 0.5 both give 100.35.
    if (v.InWallLevel >= v.OutWallLevel) {
      y1 = LevelToSheetY(s, v.InWallLevel + 0.7 * v.OutSize + v.NextDrop + v.DatumStep);
      y2 = LevelToSheetY(s, 0.7 * v.OutSize + v.OutWallLevel);
    } else {
      y1 = LevelToSheetY(s, v.InWallLevel + 0.7 * v.InSize + v.DatumStep);
      y2 = LevelToSheetY(s, 0.7 * v.InSize + v.OutWallLevel - v.NextDrop);
    }
    const double back = v.NodeX - 0.5 * v.WidthMm * D, fwd = v.NodeX + 0.5 * v.WidthMm * D;
    // With a datum step the two halves lie on different datums, so the line breaks at the node's
    // axis into two level pieces.
    if (v.DatumStep != 0) {
      line(back, y1, v.NodeX, y1);
      line(v.NodeX, y2, fwd, y2);
    } else {
      line(back, y1, fwd, y2);
    }
  } else if (kind == "SPADOWA") {
    // The line stays in the half of the well with the higher wall level; equal levels fall to the
    // incoming half.
    if (v.OutWallLevel > v.InWallLevel)
      line(v.NodeX, LevelToSheetY(s, v.InWallLevel), v.NodeX + 0.5 * v.WidthMm * D, LevelToSheetY(s, v.OutWallLevel));
    else
      line(v.NodeX - 0.5 * v.WidthMm * D, LevelToSheetY(s, v.InWallLevel + v.DatumStep), v.NodeX,
           LevelToSheetY(s, v.OutWallLevel + v.DatumStep));
  } else if (kind == "KASKADOWA" || kind == "KASKADOWA-W") {
    DrawCascadePipe(c, kind == "KASKADOWA-W");
  }
}

// Step 6: the level labels; a side letter of RC1 or RC2 sets the sides of its label, the leader
// corner of style 5 sets them back.
void DrawLevelLabels(const TWellContext& c) {
  const TProfileSheet& s = c.s;
  TNodeValues& v = c.v;
  const int32_t bits = c.s.Word(19);
  const int styleSelect = v.DepthLabels ? 1 : 0;
  // Reads the label side and rise when it is called, so they must be set before each marker.
  auto marker = [&](int style, bool shortLeader, double y, double size, double row, double level) {
    DrawLevelMarker(s, c.mode, c.group, c.column, style, shortLeader, v.NodeX, y, size, static_cast<int>(row), level,
                    v.LabelSide, v.LabelRise);
  };
  auto reset = [&] {
    const TCornerSides corner = LeaderCornerDirection(s, 5);
    v.LabelSide = corner.Horizontal;
    v.LabelRise = corner.Vertical;
  };
  // The terrain label is left out when the upper level label is switched on and would show the
  // same level.
  if ((bits & 0x1) && (v.DesignTerrain != v.UpperLevel || !(bits & 0x2)))
    marker(styleSelect, false, v.TerrainY, v.NodeSize, 0, v.LabelTerrain);
  // A side letter forces the upper label, with a short leader, even when bit 0x2 is off. Either
  // way a drawn upper label sets the rise to -1 for the slab label after it.
  if (!LevelLabelSides(v.SideCodes.LetterUpper, v.LabelSide, v.LabelRise)) {
    if (bits & 0x2) {
      marker(styleSelect, false, v.UpperY, v.NodeSize, 0, v.LabelUpper);
      v.LabelRise = -1;
    }
  } else {
    marker(styleSelect, true, v.UpperY, v.NodeSize, v.SideCodes.RowUpper, v.LabelUpper);
    reset();
    v.LabelRise = -1;
  }
  if (bits & 0x4) marker(styleSelect, false, v.UpperY - 0.15 / c.V, v.NodeSize, 0, v.LabelUpperSlab);
  // Clears what the upper labels left behind; without a letter the lower labels keep these corner
  // sides.
  reset();
  const bool lowerLetter = LevelLabelSides(v.SideCodes.LetterLower, v.LabelSide, v.LabelRise);
  if (lowerLetter) {
    marker(styleSelect, true, v.LowerY, 1.2 * v.NodeSize, v.SideCodes.RowLower, v.LabelLower);
    reset();
  }
  if (bits & 0x8) {
    if (!lowerLetter) marker(styleSelect, false, v.OutLevelY, 1.2 * v.NodeSize, 0, v.LabelOut);
    else if (v.OutLevel != v.LowerLevel) marker(0, false, v.OutLevelY, 1.2 * v.NodeSize, 0, v.LabelOut);
  }
  if (bits & 0x10)
    marker(styleSelect, false, v.BaseY - v.BaseAllowance / c.V, 1.2 * v.NodeSize, 0, v.LabelBase);
}

}  // namespace

void DrawWellFamilyNode(TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState&) {
  const TWellContext c{mode, group, column, s, s.View, v, static_cast<double>(s.State.Direction), s.View.HorzScale,
                       s.View.VertScale};
  const compute::TWellDrawRecord& well = v.Well;
  // Read from the current row of ProjektyPom, so the cursor must already stand on the right
  // record.
  const double flowKind = s.DP().ProjektyPom.Fields(data::field::ODC).AsFloat();

  DrawExpansionExtras(c);
  DrawBody(c, well, flowKind > 0);
  // Pressure is tested differently here: a value of 0.5 counts as pressure for the body but not
  // for the mark, while 0 and 1 agree in both.
  DrawKindMark(c, CascadeKind(v.Rodz, v.NextORC1), !(flowKind < 1));
  DrawLevelLabels(c);
  if (s.Word(12) & 0x200) {
    s.View.SelectLayer(mode, 14);
    s.View.DrawLine(mode, group, column, v.NodeX, v.LowerY, v.NodeX, v.UpperY, 0, 0);
  }
}

}  // namespace profile
