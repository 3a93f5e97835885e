// Surface symbols of a profile crossing: grass, road or pavement, railway track.
#include "profile/SurfaceSymbols.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// A whole count from a data value, 0 for nothing sensible, at most `limit`.
int BoundedCount(double v, double limit) {
  // The negated test also sends a value that is not a number to 0. The bounds are applied before
  // the cast because converting a double beyond the int range is undefined, and half the int
  // maximum leaves room for later sums.
  if (!(v > 0)) return 0;
  const double l = std::max(0.0, std::floor(limit));
  return static_cast<int>(std::min(std::trunc(v), std::min(l, double(std::numeric_limits<int>::max() / 2))));
}

// What the sheet can show of a feature (m): the drawn profile's length, but no more than the
// sheet's own length at the profile's scale, however long the route's data make the profile.
double SheetMetres(const TProfileSheet& s) {
  const TProfileSheetState& st = s.State;
  const double span = std::max({st.EndMb - st.StartMb, st.ProfileLength, 0.0});
  const double sheet = kSheetLengthMm * s.View.HorzScale;
  return sheet > 0 ? std::min(span, sheet) : 0.0;
}

// The sheet start belongs to StartMb or, on a reversed profile, to EndMb. At 0.5 m per millimetre,
// a start of 50 and a range of 100 to 200, chainage 120 lies at 90 forwards and at 210 reversed.
double SheetX(const TProfileSheet& s, double mb) {
  const TProfileSheetState& st = s.State;
  return st.Direction == 1 ? st.SheetStartX + (mb - st.StartMb) / s.View.HorzScale
                           : st.SheetStartX + (st.EndMb - mb) / s.View.HorzScale;
}

double Round4(double v) { return std::round(v * 1e4) / 1e4; }

// While the comparison level varies: the level in force at the chainage and its step from `p`.
void FollowDatum(TProfileSheet& s, double chainage, int32_t& p) {
  // Writes the level into the sheet state, so it must run before the point at this chainage is
  // converted with LevelToSheetY. If p is 100 and the level here is 105, the step is 5 and p
  // becomes 105; the next call at the same level gives 0.
  TProfileSheetState& st = s.State;
  if (!st.DatumVaries) {
    st.DatumStep = 0;
    return;
  }
  st.CurrentDatum = ComparisonLevelAt(s, chainage);
  st.DatumStep = st.CurrentDatum == p ? 0 : st.CurrentDatum - p;
  p = st.CurrentDatum;
}

bool Levelling(const TProfileSheet& s) { return s.Word(13) & 0x8; }

// The crossing's divisor of horizontal sizes; one that would send the symbol to infinity is the
// sheet's own horizontal scale.
double UsableDivisor(const TProfileSheet& s, double divisor) {
  return divisor > 0 && std::isfinite(divisor) ? divisor : s.View.HorzScale;
}

}  // namespace

std::string_view SurfaceTerrainKind(std::string_view status) {
  // Upper-casing makes the comparison independent of the case in the data. An empty or unknown
  // status counts as TP.
  const std::string s = text::PolishUpper(status);
  return s == "ISTN." || s == "LIKW." || s == "NIECZ." ? "TI" : "TP";
}

// Points are placed one sheet millimetre apart, or ten when there would be more than 50. A count
// of 57 becomes 5 steps of 10; the 7 mm lost by the division are covered by the end point
// DrawGrassSymbol adds.
TGrassSteps GrassSteps(double width, double horzScale, double sheetMm) {
  TGrassSteps out;
  if (!(horzScale > 0)) return out;
  out.Count = BoundedCount(width / horzScale, sheetMm);
  if (out.Count > 50) {
    out.Count /= 10;
    out.Step = 10;
  }
  return out;
}

int StripSteps(double width, double sheetMetres) { return BoundedCount(width, sheetMetres + 1); }

// Looks for the first terrain row in the range (lower, chainage] and leaves the cursor TerenSpr on
// it, so the caller can read its fields after a true result. The rows must be in chainage order.
// As `lower` itself is excluded, a caller passing the last row's chainage moves on, and of several
// rows at one chainage only the first is used.
bool FindTerrainPointBetween(const TProfileSheet& s, int32_t recordCount, double chainage, double lower) {
  if (recordCount < 2) return false;
  tables::Cursor& c = s.DP().TerenSpr;
  tables::Field& mb = c.Fields(f::Mb);
  auto passed = [&] { return !(mb.AsFloat() > lower); };
  c.First();
  if (c.Eof()) return false;
  // If even the first row lies beyond `lower`, it is the answer and no search is needed; if the
  // last one doesn't, there is none.
  if (passed()) {
    const size_t first = c.RowIndex();
    c.Last();
    if (passed()) {
      // A scan runs past the end: on the last row with Eof set.
      if (c.RowIndex() == first) {
        c.First();
        c.Next();
      }
      return false;
    }
    // The rows come in chainage order: seek near `lower` and step to the first row beyond it.
    std::vector<tables::Value> key;
    key.reserve(7);
    for (int fld = f::Projekt; fld <= f::Obiekt; ++fld) key.emplace_back(int64_t(c.Fields(fld).AsInteger()));
    // The key holds the chainage in whole hundredths, rounded down: 12.345 seeks 1234. The clamp
    // keeps an extreme chainage within 32 bits.
    const long double k = std::floor(static_cast<long double>(lower) * 100.0L);
    key.emplace_back(int64_t(std::clamp<long double>(k, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())));
    c.FindNearest(key);
    // The seek may land on either side of `lower`, so the rest is walked. The first row is known
    // to be at or before it and the last beyond it, so both walks find the boundary.
    if (passed()) {
      do c.Next();
      while (!c.Eof() && passed());
    } else {
      for (c.Prior(); !c.Bof() && !passed(); c.Prior()) {
      }
      if (passed()) c.Next();
    }
  }
  return mb.AsFloat() <= chainage;
}

void DrawGrassSymbol(TProfileSheet& s, uint8_t mode, int group, int column, int32_t recordCount, double mb, double,
                     double yAxis, double yTerrain, double width, double, std::string_view status) {
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  const double D = s.State.Direction;
  const std::string_view kind = SurfaceTerrainKind(status);
  // The vertical distance between the axis and the terrain, turned from sheet millimetres into
  // metres, so that it can be added to each level before conversion.
  const double offset = (yAxis - yTerrain) * v.VertScale;
  int terrainRows = recordCount;
  auto pointAt = [&](double chainage) {
    return TTaggedPoint{SheetX(s, chainage),
                        LevelToSheetY(s, dp.InterpolateTerrainLevel(terrainRows, kind, chainage) + offset)};
  };

  const double start = mb - width / 2;
  int32_t p = ComparisonLevelAt(s, start);
  const TGrassSteps steps = GrassSteps(width, v.HorzScale, SheetMetres(s) / v.HorzScale);
  std::vector<TTaggedPoint> pts;
  pts.reserve(size_t(steps.Count) + 2);
  for (int i = 0; i <= steps.Count; ++i) {
    const double si = start + i * steps.Step * v.HorzScale;
    // The datum has to be updated first, as pointAt converts with the one in the sheet state.
    FollowDatum(s, si, p);
    pts.push_back(pointAt(si));
  }
  const double e = mb + width / 2;
  // Multiplying by the direction makes "not yet at the end" the same comparison on a forward and a
  // reversed profile.
  if (pts.back().X * D < SheetX(s, e) * D) pts.push_back(pointAt(e));

  const bool coarse = steps.Step == 10;
  auto line = [&](double x1, double y1, double x2, double y2) { v.DrawLine(mode, group, column, x1, y1, x2, y2, 0, 0); };
  // Strokes come in groups of three points with every fourth left bare. The first of a group also
  // gets the three short cross strokes; with coarse steps each drawn point gets them.
  for (size_t j = 1; j < pts.size(); ++j) {
    const int counter = int(j % 4);
    if (counter == 0) continue;
    const double xj = pts[j].X, yj = pts[j].Y;
    // The angle points back to the previous point, so the strokes lean with the terrain. On level
    // ground the 2 mm stroke goes 1.41 mm down and 1.41 mm onwards, and the factor D mirrors it
    // for a reversed profile.
    const double t0 = std::atan2(pts[j - 1].Y - yj, pts[j - 1].X - xj);
    const double t = t0 + 45 * kDeg;
    if (counter == 1 || coarse)
      for (int l = 0; l <= 2; ++l) {
        const double bx = xj - (l / 2.0) * std::sin(t), by = yj + (l / 2.0) * D * std::cos(t);
        line(bx, by, bx + 1.5 * std::cos(t), by + 1.5 * D * std::sin(t));
      }
    line(xj, yj, xj - 2 * std::sin(t), yj + 2 * D * std::cos(t));
    // Coarse points are 10 mm apart, so two extra strokes fill in beside each. They follow the
    // slope to the next point, or the last slope known at the end.
    if (coarse) {
      const double phi = j + 1 < pts.size() ? std::atan2(yj - pts[j + 1].Y, xj - pts[j + 1].X) : t0;
      for (int l = 1; l <= 2; ++l) {
        const double bx = xj + l, by = yj - l * D * std::sin(phi);
        line(bx, by, bx - 2 * std::sin(phi + 45 * kDeg), by + 2 * D * std::cos(phi + 45 * kDeg));
      }
    }
  }
}

void DrawRoadSymbol(TProfileSheet& s, uint8_t mode, int group, int column, int32_t hatch, int32_t recordCount,
                    double mb, double x, double yAxis, double yTerrain, double width, double divisor,
                    std::string_view status) {
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  TProfileSheetState& st = s.State;
  const double D = st.Direction;
  const double V = v.VertScale;
  divisor = UsableDivisor(s, divisor);

  // In this mode a narrow road is a flat slab at the axis height, and the terrain is not
  // consulted.
  if (Levelling(s) && width <= 10) {
    if (mode != 0) {
      const auto& fv = s.Config().FrameValues;
      const double frameTop = st.FrameBottomY + fv[1] - 2 * fv[2];
      v.Out().WriteHatchZoom(FormatFixedDot(x - 270, 4) + ",95",
                                   FormatFixedDot(x + 20, 4) + "," + FormatFixedDot(frameTop, 4));
    }
    // The slab is 0.1 m thick: at 0.1 m per millimetre that is 1 mm. A width of 6 m with a divisor
    // of 0.5 reaches 6 mm to each side.
    const double half = D * (width / 2) / divisor, y = yAxis - 0.1 / V;
    v.DrawSlantedBand(mode, group, column, hatch, 1, x - half, y, x + half, y, 0.1 / V);
    return;
  }

  const std::string_view kind = SurfaceTerrainKind(status);
  const int levelField = kind == "TP" ? f::RTp : f::RTi;
  const double offset = (yAxis - yTerrain) * V;
  int terrainRows = recordCount;
  tables::Cursor& t = dp.TerenSpr;
  std::vector<TTaggedPoint> pts;
  auto add = [&](double chainage, double level) {
    // The points run 0.05 m below the surface, along the middle of the 0.1 m layer, so its upper
    // edge coincides with the terrain.
    pts.push_back(TTaggedPoint{Round4(SheetX(s, chainage)), Round4(LevelToSheetY(s, level + offset - 0.05))});
  };

  const double start = mb - width / 2;
  int32_t p = ComparisonLevelAt(s, start);
  // Metre steps, and never more of them than the sheet has millimetres.
  const int n = StripSteps(width, std::min(SheetMetres(s), kSheetLengthMm));
  pts.reserve(2 * size_t(n) + 3);
  add(start, dp.InterpolateTerrainLevel(terrainRows, kind, start));
  double lower = start;
  for (int i = 1; i <= n; ++i) {
    const double ci = start + i;
    // `lower` moves only when a row was taken, so a second row within the same metre is picked up
    // by the next step.
    if (!FindTerrainPointBetween(s, recordCount, ci, lower)) continue;
    const double rowMb = t.Fields(f::Mb).AsFloat(), level = t.Fields(levelField).AsFloat();
    add(rowMb, level);
    FollowDatum(s, ci, p);
    // When the comparison level changes, the same point is added again under the new datum. The
    // first copy must precede FollowDatum; together they draw the vertical jump, and this is why
    // two places per step are reserved.
    if (st.DatumStep != 0) add(rowMb, level);
    lower = rowMb;
  }
  const double e = mb + width / 2;
  if (FindTerrainPointBetween(s, recordCount, e, lower)) add(t.Fields(f::Mb).AsFloat(), t.Fields(levelField).AsFloat());
  if (pts.back().X * D < SheetX(s, e) * D) add(e, dp.InterpolateTerrainLevel(terrainRows, kind, e));
  if (pts.size() < 2) return;

  const auto& out = v.Out();
  // Hatching needs a usable entry in the hatch table, index 0 excluded, and a width of at most 10
  // m. Everything else becomes one thick line.
  const bool hatched = out.Settings.SectionMode == cad::TSectionMode::Hatched && hatch >= 1 &&
                       hatch < int(s.Config().HatchTable.size()) && !s.Config().HatchTable[hatch].Pattern.empty() &&
                       width <= 10;
  if (hatched) {
    // The outline follows the upper edge forwards and the lower edge backwards, so that it closes
    // without crossing itself.
    std::vector<TTaggedPoint> band;
    band.reserve(2 * pts.size());
    for (const auto& q : pts) band.push_back({q.X, q.Y + 0.05 / V});
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) band.push_back({it->X, it->Y - 0.05 / V});
    v.DrawPolyline(mode, group, column, hatch, 1, band, int(band.size()) - 1, 0, 0);
  } else {
    v.DrawPolyline(mode, group, column, 0, 0, pts, int(pts.size()) - 1, 0, 0.1 / V);
  }
}

void DrawTrackSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t recordCount, double mb,
                     double x, double yAxis, double, double divisor, std::string_view status) {
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  const double D = s.State.Direction;
  const double V = v.VertScale;
  divisor = UsableDivisor(s, divisor);
  const std::string_view kind = SurfaceTerrainKind(status);
  int terrainRows = recordCount;
  auto terrainY = [&](double chainage) {
    return LevelToSheetY(s, dp.InterpolateTerrainLevel(terrainRows, kind, chainage));
  };
  const bool flat = Levelling(s);

  // The bed is 1.6 m wide and 0.1 m thick, lying just under the surface. Each end takes the
  // terrain at its own chainage, so the bed tilts with the ground; in levelling mode both ends use
  // the axis height.
  double y1 = flat ? yAxis - 0.1 / V : terrainY(mb - 0.8) - 0.1 / V;
  double y2 = flat ? yAxis - 0.1 / V : terrainY(mb + 0.8) - 0.1 / V;
  v.DrawSlantedBand(mode, group, column, 3, 1, x - D * 0.8 / divisor, y1, x + D * 0.8 / divisor, y2, 0.1 / V);

  // The rails are bars 0.1 m wide centred 0.6 m to each side, and each takes the height at its own
  // centre. With a divisor of 0.5 a bar spans 1.1 to 1.3 mm from x.
  y1 = flat ? yAxis : terrainY(mb - 0.6);
  y2 = flat ? yAxis : terrainY(mb + 0.6);
  v.DrawBar(mode, group, column, 0, -1, x - D * 0.65 / divisor, y1, x - D * 0.55 / divisor, y1, 0.1 / V, 0);
  v.DrawBar(mode, group, column, 0, -1, x + D * 0.55 / divisor, y2, x + D * 0.65 / divisor, y2, 0.1 / V, 0);
}

}  // namespace profile
