// Fittings on the profile.
#include "profile/Fittings.h"

#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/BuildingsAndGullies.h"
#include "profile/ManholeSections.h"
#include "profile/NodeDrawingHelpers.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/ReducerSymbols.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"
#include "profile/ValveSymbols.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

// Draws the fittings of the profile from the objects rows whose N9 is "arm", along with their
// texts and level markers. DrawFittings puts a filter on the cursor for the length of the call,
// copies each row into a Row, derives its levels and sheet positions, and picks the symbol by type
// and kind. The row's text then goes to the strip and, if marked, into a bubble, and level markers
// follow from the row's codes. The datum in the sheet state is set for each row before levels are
// converted, while the bubble height and previous x carry over from row to row.
TFittingText SplitFittingText(std::string_view mat) {
  TFittingText t;
  // Only these three characters count as a mark; any other text is returned whole, without the
  // length limit.
  if (mat.empty() || (mat[0] != '^' && mat[0] != '|' && mat[0] != '.')) {
    t.Text = std::string(mat);
    return t;
  }
  t.Mark = mat[0];
  // Fifteen characters, not bytes: a cut inside a UTF-8 sequence would leave a broken text.
  size_t end = 1;
  // Each turn takes one lead byte and then its continuation bytes (10xxxxxx), so a two-byte letter
  // moves end by 2 but counts once. Starting at 1 leaves out the mark.
  for (int n = 0; end < mat.size() && n < 15; ++n) {
    ++end;
    while (end < mat.size() && (static_cast<unsigned char>(mat[end]) & 0xC0) == 0x80) ++end;
  }
  t.Text = std::string(mat.substr(1, end - 1));
  return t;
}

// Stacks a bubble above the last one when the fittings are closer than four text heights, else
// returns to the base line, and keeps it at least 2 above the fitting's upper end. With height
// 2.5, a gap of 8 and the last bubble at 50 the result is 60; an upper end at 61 raises it to 63.
double NextBubbleY(double previousX, double x, double textHeight, double bubbleY, double bubbleBase, double upperY) {
  double y = std::fabs(x - previousX) < 4 * textHeight ? bubbleY + 4 * textHeight : bubbleBase;
  if (upperY + 2 > y) y = upperY + 2;
  return y;
}

namespace {

struct Row {
  int32_t PZ = 0;
  double Mb = 0, RTp = 0, RN2 = 0, RN3 = 0, RN4 = 0;
  std::string RC1, RC2, Mat, Typ, Rodz;
  double Upper = 0, Lower = 0, Dn = 0, Dw = 0;
};

Row ReadRow(tables::Cursor& c) {
  Row r;
  r.PZ = c.Fields(f::PZ).AsInteger();
  r.Mb = c.Fields(f::Mb).AsFloat();
  r.RTp = c.Fields(f::RTp).AsFloat();
  r.RN2 = c.Fields(f::RN2).AsFloat();
  r.RN3 = c.Fields(f::RN3).AsFloat();
  r.RN4 = c.Fields(f::RN4).AsFloat();
  r.RC1 = c.Fields(f::RC1).AsString();
  r.RC2 = c.Fields(f::RC2).AsString();
  r.Mat = c.Fields(f::Mat).AsString();
  r.Upper = c.Fields(d::RC1).AsFloat();
  r.Lower = c.Fields(d::RC2).AsFloat();
  r.Typ = c.Fields(d::Typ).AsString();
  r.Rodz = c.Fields(d::Rodz).AsString();
  r.Dn = c.Fields(d::Dn).AsFloat();
  r.Dw = c.Fields(d::Dw).AsFloat();
  return r;
}

bool IsSideLetter(const std::string& l) { return l == "L" || l == "l" || l == "P" || l == "p"; }

// The letter gives the horizontal side and its case the vertical one: "l" gives -1, -1 and "P"
// gives 1, 1. Callers check IsSideLetter first, because any other text would pass as a right-hand
// code.
TCornerSides SidesOf(const std::string& l) {
  return {(l == "L" || l == "l") ? -1 : 1, (l == "L" || l == "P") ? 1 : -1};
}

// The object filter of the objects cursor, off again on every way out.
class ArmFilter {
 public:
  explicit ArmFilter(tables::Cursor& c) : c_(c) {
    c_.SetFilter("(N9 = 'arm')");
    c_.SetFiltered(true);
  }
  // Leaves the cursor unfiltered with an empty filter text; a filter set earlier by the caller is
  // not restored.
  ~ArmFilter() {
    c_.SetFiltered(false);
    c_.SetFilter("");
  }

 private:
  tables::Cursor& c_;
};

}  // namespace

// Requires the project cursor to stand on its row; an inactive objects cursor ends the call before
// the filter is applied.
void DrawFittings(TProfileSheet& s, uint8_t mode, int group, int column) {
  TProfileSheetState& st = s.State;
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  const data::TDrawingConfig& cfg = s.Config();
  st.CurrentDatum = st.ProfileDatum;
  s.LastComparisonLevel = st.CurrentDatum;

  tables::Cursor& project = dp.ProjektyPom;
  const int32_t networkKind = static_cast<int32_t>(std::lround(project.Fields(f::Mb).AsFloat()));
  const bool flowForward = project.Fields(f::ODC).AsInteger() > 0;
  // This bit makes level markers show heights relative to the terrain instead of absolute levels.
  const int styleSelect = (s.Word(16) & 0x10) ? 1 : 0;
  const double h7 = s.Style(7).Height, h13 = s.Style(13).Height;

  const double raise = s.Float(12);
  double base;
  // A positive raise measures from the first table row, zero or less from the frame, with a
  // further 2 taken off only at exactly zero. A raise of 1.5 thus puts bubbles 15 above
  // RowBottom[0], while a negative one lowers them.
  if (raise > 0) base = s.RowBottom[0];
  else base = st.FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2] - (raise == 0 ? 2 : 0);
  const double bubbleBase = base + 10 * raise;
  double bubbleY = bubbleBase, previousX = 0;
  // The strip lies lower when row 28 is off, to clear a line of style 7 text: with h13 = 2.5 and
  // h7 = 3 it is 7.5 below RowBottom[27] instead of 5.5.
  const double stripY = s.RowOn(28) ? s.RowBottom[27] - 3 - h13 : s.RowBottom[27] - 2 - h7 - h13;

  tables::Cursor& c = dp.ObiektyPom;
  if (!c.Active()) return;
  ArmFilter filter(c);
  c.Last();
  c.First();
  for (; !c.Eof(); c.Next()) {
    const Row r = ReadRow(c);
    // A row outside the range leaves previousX and the bubble height untouched.
    if ((st.StartFound && r.Mb < st.StartMb) || (st.EndFound && r.Mb > st.EndMb)) continue;
    const double x = (st.Direction == -1 ? st.EndMb - r.Mb : r.Mb - st.StartMb) / v.HorzScale + st.SheetStartX;
    if (st.DatumVaries) st.CurrentDatum = ComparisonLevelAt(s, r.Mb);
    st.DatumStep = 0;

    // The end levels lie half a length either way along the slope: RN4 = 100, Dn = 2 and RN3 =
    // 0.01 give 99.99 and 100.01. At chainage 0 the start keeps RN4, as there is no route before
    // it.
    const double startLevel = r.Mb == 0 ? r.RN4 : r.RN4 - 0.5 * r.Dn * r.RN3;
    const double endLevel = r.RN4 + 0.5 * r.Dn * r.RN3;
    const double invertLevel = r.RN4 - (1 - st.LevelRefAbove) * r.RN2;
    // Moves the reference level to the axis: with RN2 = 0.2 and LevelRefBelow = 0 it lies 0.1
    // above RN4, with 0.5 at RN4 itself.
    const double axisLevel = r.RN4 + (0.5 - st.LevelRefBelow) * r.RN2;
    const double yTerrain = LevelToSheetY(s, r.RTp), yUpper = LevelToSheetY(s, r.Upper),
                 yLower = LevelToSheetY(s, r.Lower), yAxis = LevelToSheetY(s, axisLevel);
    // In the relative style an upper level of 101 under terrain at 102.5 is shown as -1.5.
    const double v1 = styleSelect ? r.Upper - r.RTp : r.Upper, v2 = styleSelect ? r.Lower - r.RTp : r.Lower;
    const double cap = CappedMax(r.RN2, r.RN2);
    const TFittingText text = SplitFittingText(r.Mat);
    std::string letterA, letterB;
    double rowA = 0, rowB = 0;
    // The results arrive as letterA, rowB, rowA, letterB. Both rows are doubles, so swapping them
    // would compile and silently exchange the upper and lower markers' rows.
    ParseLevelMarkerCodes(r.RC1, r.RC2, letterA, rowB, rowA, letterB);

    v.SelectLayer(mode, 5);
    // Reuses the reducer with equal diameters at both ends, giving a straight piece of pipe that
    // follows the slope through its two end levels.
    auto outline = [&] {
      TReducerSpec spec;
      spec.Typ = r.Typ;
      spec.LevelStep = st.DatumStep;
      spec.Kind = networkKind;
      spec.MidLevel = invertLevel;
      spec.Offset = 0;
      spec.Outer1 = spec.Ref1 = spec.Outer2 = spec.Ref2 = 1.1 * r.RN2;
      spec.Wall1 = spec.Wall2 = r.RN2 / 20;
      spec.D1 = spec.D2 = r.RN2;
      spec.Level1 = endLevel;
      spec.Level2 = startLevel;
      spec.Length = r.Dn;
      spec.X = x;
      DrawReducerSection(s, mode, group, column, spec);
    };
    auto spindle = [&] { DrawValveSpindle(s, mode, group, column, x, yAxis, yUpper, st.DatumStep, 1.0); };
    const std::string& t = r.Typ;
    const std::string& k = r.Rodz;
    // The branch order matters: the named ARMATURA kinds come before the general one, and the
    // ULICZNA box before the other SKRZYNKA rows. Types and kinds are compared as stored, so case
    // counts.
    if (t == "ARMATURA" && (k == "ZASUWA" || k == "ZAWOR")) {
      DrawValveSymbol(s, mode, group, column, x, yAxis, r.Dn, r.RN2, yUpper, st.DatumStep, true, 1.0);
    } else if (t == "ARMATURA" && k == "POMPA") {
      outline();
      v.DrawCircle(mode, group, column, x, yAxis, 0, r.Dn / 2, 10);
      // The radius in sheet units by the vertical scale, used for x as well: Dn = 0.4 at scale 0.1
      // gives 2, so the tip lies 2.2 from the centre, just outside the circle, and the base 0.9
      // behind it.
      const double rr = r.Dn / 2 / v.VertScale;
      // The triangle points along the flow, whichever way the profile is drawn.
      const double sense = flowForward ? 1 : -1;
      const TTaggedPoint tri[] = {{x + sense * 1.1 * rr, yAxis},
                                  {x - sense * 0.45 * rr, LevelToSheetY(s, axisLevel - r.Dn / 2)},
                                  {x - sense * 0.45 * rr, LevelToSheetY(s, axisLevel + r.Dn / 2)}};
      v.DrawPolyline(mode, group, column, 0, 1, tri, 2, 0, 0);
    } else if (t == "ARMATURA") {
      outline();
      spindle();
    } else if (t == "SKRZYNKA" && k == "ULICZNA") {
      // At chainage 0 only the spindle is drawn, without the pipe piece.
      if (r.Mb > 0) outline();
      spindle();
    } else if (t == "ZLACZKA" || t == "LIFT" || t == "LUK" || t == "REDUKCJA" || t == "TROJNIK" || t == "ZASLEPKA") {
      outline();
    } else if (t == "OBEJMA") {
      // The start level belongs to the end nearer the profile's start, on the right when it is drawn
      // from its end, so that the clamp lies along the pipe.
      const double half = st.Direction * r.Dn / 2 / v.HorzScale, lift = (0.5 - st.LevelRefBelow) * r.RN2;
      const double y1 = LevelToSheetY(s, endLevel + lift);
      DrawPipeOutline(s, mode, group, column, -1, x - half, LevelToSheetY(s, startLevel + lift), x + half, y1, y1,
                      1.2 * r.RN2, r.RN2 / 20, 1);
    } else if (t == "BUDYNEK") {
      // A building at the very start of the sheet gets the left wall unless its kind says PRAWY.
      // The exact comparison holds because a row at the range's start adds zero to SheetStartX.
      const std::string side = x == st.SheetStartX && k != "PRAWY" ? std::string("LEWY") : k;
      DrawBuildingWall(s, mode, group, column, x, r.Dn, r.Dw, yLower, yUpper, yTerrain, r.RC1, side, 0);
      TCornerSides sides = LeaderCornerDirection(s, 5);
      // A side code in the row takes precedence and sets the corner; without one the marker
      // appears only if its option bit is on, at the default corner.
      if (IsSideLetter(letterA)) {
        sides = SidesOf(letterA);
        DrawLevelMarker(s, mode, group, column, styleSelect, true, x, yUpper, 1.0, static_cast<int>(rowA), v1,
                        sides.Horizontal, sides.Vertical);
      } else if (s.Word(19) & 0x20) {
        DrawLevelMarker(s, mode, group, column, styleSelect, false, x, yUpper, 1.0, 0, v1, sides.Horizontal,
                        sides.Vertical);
      }
      // Reset because a code for the upper marker may have replaced the default corner.
      sides = LeaderCornerDirection(s, 5);
      if (IsSideLetter(letterB)) {
        sides = SidesOf(letterB);
        DrawLevelMarker(s, mode, group, column, styleSelect, true, x, yLower, 1.5, static_cast<int>(rowB), v2,
                        sides.Horizontal, sides.Vertical);
      } else if (s.Word(19) & 0x40) {
        DrawLevelMarker(s, mode, group, column, styleSelect, false, x, yLower, 1.5, 0, v2, sides.Horizontal,
                        sides.Vertical);
      }
    } else if (t == "HYDRANT") {
      DrawHydrant(s, mode, group, column, r.PZ, -1, x, r.RN2, r.Dn, cap, cap / 20, axisLevel, 0.0, r.RTp, r.Upper, t,
                  k);
    } else if (t == "RYNNA" || t == "SKRZYNKA") {
      DrawSurfaceInlet(s, mode, group, column, r.PZ, -1, x, r.RN2, r.Lower, r.Dn, cap, cap / 20, axisLevel, 0.0, r.RTp,
                       r.Upper, t, k);
    } else if (t == "SLUPEK" || t == "ZNACZNIK") {
      DrawCappedBlock(s, mode, group, column, x, yLower, k == "SLUPEK" ? r.Dn : 0.05, r.Dn, yUpper, st.DatumStep);
    } else if (t == "KOLUMNA") {
      // Two stacked blocks: the column itself up to the lower level, then a thin piece from there
      // to the upper level.
      DrawCappedBlock(s, mode, group, column, x, LevelToSheetY(s, invertLevel + cap), r.Dn, r.Dn, yLower, st.DatumStep);
      DrawCappedBlock(s, mode, group, column, x, yLower, 0.05, 0.2, yUpper, st.DatumStep);
    } else if (t == "PLIK") {
      v.InsertBlockFile(mode, group, column, 2, k, x, yAxis, std::fabs(c.Fields(d::Dn).AsFloat()),
                        std::fabs(c.Fields(d::Dw).AsFloat()));
    }

    // A text marked '.' is kept in the data but not drawn; '|' turns it by 90 degrees, and '^'
    // shows it both in the strip and in a bubble.
    if (!text.Text.empty() && text.Mark != '.') {
      v.SelectLayer(mode, 16);
      if (text.Mark == '|') {
        v.DrawText(mode, group, column, 1, text.Text, x, stripY + h13, 0, 0, 90, 2, 13);
      } else {
        v.DrawText(mode, group, column, 1, text.Text, x, stripY, 0, 0, 0, 1, 13);
      }
      if (text.Mark == '^') {
        bubbleY = NextBubbleY(previousX, x, h13, bubbleY, bubbleBase, yUpper);
        v.DrawText(mode, group, column, 1, text.Text, x, bubbleY, 0, 0, 0, 1, 13);
        // The leader stops at the circle's lowest point: the centre is h13 / 2 above bubbleY and
        // the radius 2.5 * h13, so the bottom lies 2 * h13 below bubbleY.
        v.DrawLine(mode, group, column, x, yTerrain, x, bubbleY - 2 * h13, 0, 0);
        v.DrawCircle(mode, group, column, x, bubbleY + h13 / 2, 0, 2.5 * h13, 0);
      }
    }

    // Buildings already have both markers from their own branch. Other fittings get at most one,
    // and the upper code wins over the lower.
    if ((!r.RC1.empty() || !r.RC2.empty()) && t != "BUDYNEK") {
      const double size = t.empty() || text::PolishUpper(t) == "OPIS" ? 0 : r.Dn;
      if (IsSideLetter(letterA)) {
        const TCornerSides sides = SidesOf(letterA);
        DrawLevelMarker(s, mode, group, column, styleSelect, true, x, yUpper, size, static_cast<int>(rowA), v1,
                        sides.Horizontal, sides.Vertical);
      } else if (IsSideLetter(letterB)) {
        const TCornerSides sides = SidesOf(letterB);
        DrawLevelMarker(s, mode, group, column, styleSelect, true, x, yLower, size, static_cast<int>(rowB), v2,
                        sides.Horizontal, sides.Vertical);
      }
    }
    // Updated for every row drawn, with or without a bubble, so the spacing test compares
    // neighbouring fittings and not neighbouring bubbles.
    previousX = x;
  }
}

}  // namespace profile
