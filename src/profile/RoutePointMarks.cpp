// Side inlets and route-point marks.
#include "profile/RoutePointMarks.h"

#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "profile/AngleMarks.h"
#include "profile/ProfileSheet.h"
#include "profile/ProfileTexts.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

namespace field = data::field;

// Route row positions of the side inlets: _RW1.._RW4 (level) and _Kt1.._Kt4 (angle).
constexpr int kInletLevel1 = 113;
constexpr int kInletAngle1 = 122;
constexpr int kMarksLayer = 27;

constexpr double kDegree = M_PI / 180;

}  // namespace

// Draws the inlets of the row at the cursor, which it does not move. Bit k of the mask stands for
// inlet k + 1. Without inlets it returns false before changing the layer; otherwise layer 27 has
// been selected.
bool DrawInletScheme(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y,
                     bool withAngleMarks) {
  tables::Cursor& row = s.DP().TrasaPom;
  int mask = 0;
  for (int k = 0; k < 4; ++k)
    if (!row.Fields(kInletLevel1 + k).IsNull()) mask |= 1 << k;
  if (mask == 0) return false;

  double r = (s.Word(12) & 0x1000) ? row.Fields(field::Az).AsFloat() : 0;
  // A profile drawn from its end is seen from the other side, so the inlet directions turn by half
  // a circle: an inlet at 90 with no azimuth added points to 270, and its circle lies 1.5 mm below
  // the point.
  if (s.State.Direction == -1) r += 180;
  const double level = row.Fields(field::RN4).AsFloat();
  const bool angleMarks = withAngleMarks && (s.Word(12) & 0x2000);

  s.View.SelectLayer(mode, kMarksLayer);
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1 << k))) continue;
    const double inletAngle = row.Fields(kInletAngle1 + k).AsFloat();
    const double a = inletAngle + r;
    DrawDirectionArrow(s, mode, group, column, 0, x, y, 4.5 + 0.5 * k, a, 0);
    // An inlet at another level than the network's gets a small circle near the point.
    if (row.Fields(kInletLevel1 + k).AsFloat() != level)
      s.View.DrawCircle(mode, group, column, x + 1.5 * std::cos(a * kDegree), y + 1.5 * std::sin(a * kDegree), 0, 0.2,
                        0);
    if (angleMarks) DrawAngleMark(s, mode, group, column, mask, k + 1, x, y, 4 + 0.5 * k, inletAngle, r + 180, a);
  }
  return true;
}

// The sign of the bend is dropped. A kt of -30 gives "30.0°", or "150.0°" when bit 0x8000 asks for
// the angle between the pipes; bit 0x4000 removes the decimal.
std::string BendAngleText(double kt, int32_t word12) {
  const double a = std::fabs(kt);
  const double shown = (word12 & 0x8000) ? 180 - a : a;
  return FormatFixedDot(shown, (word12 & 0x4000) ? 0 : 1) + "°";
}

// Above zero the place counts up from sheet y 100 and ignores the frame; below zero it counts down
// from the frame top. With frameTop 280 and h24 2.5, place 3 gives 130, 0 gives 240 and -2 gives
// 260.
double DimensionChainY(double frameTop, double chainPlace, double h24) {
  if (chainPlace > 0) return 100 + 10 * chainPlace;
  if (chainPlace == 0) return frameTop - 10 - 12 * h24;
  return frameTop + 10 * chainPlace;
}

// Walks the whole route and leaves the cursor past its last row. The scheme and the dimension
// chain are switched separately, but share the x positions and the carried prevX and prevName.
void DrawRoutePointMarks(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t flags) {
  view::TFormView& v = s.View;
  const TProfileSheetState& st = s.State;
  const auto& cfg = s.Config();
  const int32_t w12 = s.Word(12), w13 = s.Word(13);
  const bool scheme = w12 & 0x20, chain = w13 & 0x80;
  const double chainPlace = s.Float(18);
  const double h13 = s.Style(13).Height;
  const double h24 = s.Style(24).Height, w24 = s.Style(24).WidthFactor;
  const int dir = st.Direction;

  const double frameTop = st.FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2];
  const double ySch = (w12 & 0x40) ? frameTop - 10 : st.FrameBottomY + 10;
  const double yChain = DimensionChainY(frameTop, chainPlace, h24);
  const double yNodes = frameTop + 10 * s.Float(23);
  const bool names = (flags & 0x1) && (s.RowOn(28) || (w12 & 0x40));
  const double arrowAngle = s.DP().ProjektyPom.Fields(field::ODC).AsInteger() > 0 ? 90 : -90;
  const bool roundLengths = s.Word(1) & 0x8;
  const int stepIndex = static_cast<int>(std::lround(s.Float(11)));

  double prevX = st.SheetStartX;
  std::string prevName;
  tables::Cursor& row = s.DP().TrasaPom;
  for (row.First(); !row.Eof(); row.Next()) {
    const double pz = row.Fields(field::PZ).AsInteger();
    std::string name = row.Fields(field::Pkt).AsString();
    if (pz < st.StartPZ || pz > st.EndPZ) {
      // The name is carried over even from a row outside the drawn stretch, so a bend text at the
      // first drawn row can name the point before it. prevX stays at the sheet start.
      prevName = std::move(name);
      continue;
    }
    const double mb = row.Fields(field::Mb).AsFloat();
    const double x = dir == -1 ? st.SheetStartX + (st.EndMb - mb) / v.HorzScale
                               : st.SheetStartX + (mb - st.StartMb) / v.HorzScale;

    if (scheme) {
      // The first drawn point has nothing to its near side to be joined to.
      if (pz > st.StartPZ) v.DrawLine(mode, group, column, prevX, ySch, x, ySch, 0, 0);
      v.DrawCircle(mode, group, column, x, ySch, 0, 1, 0);
      DrawArrowLine(s, mode, group, column, 1, x, ySch, -5.0 * dir, arrowAngle, 0);
      DrawInletScheme(s, mode, group, column, x, ySch, false);
      if (names && !name.empty() && name[0] != '.') {
        std::string shown = name;
        // The leading mark is not printed, and a name consisting of the mark alone gives no text.
        // Names starting with a dot are left out entirely.
        if (shown[0] == '^' || shown[0] == '|') shown.erase(0, 1);
        if (!shown.empty()) v.DrawText(mode, group, column, 0, shown, x, ySch + 2, 0, 0, 0, 2, 13);
      }
    }

    if (chain) {
      const double odl = row.Fields(field::Odl).AsFloat();
      // A row without a length closes no segment, so it gets neither a dimension nor a bend text.
      if (odl != 0) {
        double rise1 = -2;
        const double kt = row.Fields(field::Kt).AsFloat();
        if ((w13 & 0x100) && std::fabs(kt) > 0.1) {
          const std::string angle = BendAngleText(kt, w12);
          // Close below the frame top the name and angle are split into two upright texts on
          // either side of the previous point's line; elsewhere they form one text.
          if (chainPlace > -3 && chainPlace < 0) {
            v.DrawText(mode, group, column, 0, "Załom " + prevName, prevX - 0.5, yChain + 2, 0, 0, 90, 0, 6);
            v.DrawText(mode, group, column, 0, angle, prevX + 0.5 + h24, yChain + 2, 0, 0, 90, 0, 6);
          } else {
            v.DrawText(mode, group, column, 0, "Załom " + prevName + " - " + angle, prevX - 0.5, yChain + 2, 0, 0, 90,
                       0, 6);
          }
          const double f = std::fabs(chainPlace);
          // The line at the bend is lengthened with the place's distance from zero: 2 gives -15,
          // while 0 and anything from 3 up give -12 text heights.
          rise1 = f > 0 && f < 3 ? 5 - 10 * f : -12 * h24;
        }
        // The extension line at the previous point reaches up to the node descriptions.
        if ((s.Word(24) & 0x80) && s.Float(23) < 0 && yNodes > yChain) rise1 = yChain - yNodes;

        const data::TRoundedValue length = RoundChainage(s, roundLengths, stepIndex, false, odl, v.HorzScale);
        TDimensionLabel d;
        d.Rise2 = -2;
        d.Rise1 = rise1;
        d.Offset = 0;
        // Successive points run leftwards when drawn from the end, and dir turns their spacing
        // positive. The printed figure comes from the rounded Odl, not from this drawn length.
        d.Length = (x - prevX) * dir;
        // The label takes its height as a level, so the chain's sheet y is converted back.
        d.Level = SheetYToLevel(s, yChain);
        d.X = prevX;
        d.WidthFactor = w24;
        d.Height = h24;
        d.Style = 24;
        d.Layer = kMarksLayer;
        d.Above1 = FormatFixedDot(length.Value, length.Decimals);
        d.Orientation = "POZIOMY";
        d.Kind = "WYMIAR";
        DrawDimensionLabel(s, mode, group, column, std::move(d));
      }
      // With the chain hung from the frame top, a line drops from it at the point, ending 5 mm
      // plus one text height above the design terrain.
      if (chainPlace < 0)
        v.DrawLine(mode, group, column, x, yChain, x, LevelToSheetY(s, row.Fields(field::RTp).AsFloat()) + h13 + 5, 0,
                   0);
    }

    prevX = x;
    prevName = std::move(name);
  }
}

}  // namespace profile
