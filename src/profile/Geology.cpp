// Geology on the profile: layer lines and boreholes.
#include "profile/Geology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "cad/DrawingOutput.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;

// Codes are compared upper-cased, so "w" and "W" both give Water; the case is used later, where it
// decides whether the triangle is filled. A code that matches no symbol, such as "Pd", falls
// through to Text and is written as it stands. Only an empty code draws nothing.
TGeologyMark ClassifyGeologyMark(std::string_view code) {
  if (code.empty()) return TGeologyMark::None;
  const std::string u = text::PolishUpper(code);
  if (u == "W" || u == "WW") return TGeologyMark::Water;
  if (u == "S") return TGeologyMark::Seepage;
  if (u == "PI") return TGeologyMark::Bracket;
  return TGeologyMark::Text;
}

// The two reaches add up to w. For w = 4, alignment 1 gives {2, 2}, 2 gives {4, 0} and 0 gives {0,
// 4}.
TBracketReach BracketReach(double w, int alignment) {
  if (alignment == 1) return {w / 2, w / 2};
  if (alignment == 2) return {w, 0};
  return {0, w};
}

namespace {

// Drawing layers for SelectLayer: lines and marks lie on separate ones, so code that alternates
// between them has to select the layer again before each kind.
constexpr int kLayerLines = 3, kBoreholes = 4, kLayerMarks = 17, kBoreholeMarks = 18;

// The outline is 2 wide and 1 high and stands on its apex. Filling is done with nine level strokes
// that widen with height: at h = 0.3 the stroke runs from x - 0.3 to x + 0.3 at y + 0.3.
void Triangle(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, bool filled) {
  view::TFormView& v = s.View;
  v.DrawLine(mode, group, column, x, y, x - 1, y + 1, 0, 0);
  v.DrawLine(mode, group, column, x - 1, y + 1, x + 1, y + 1, 0, 0);
  v.DrawLine(mode, group, column, x + 1, y + 1, x, y, 0, 0);
  if (!filled) return;
  for (int k = 1; k <= 9; ++k) {
    const double h = k / 10.0;
    v.DrawLine(mode, group, column, x - h, y + h, x + h, y + h, 0, 0);
  }
}

// HorzScale is route length per unit of sheet. With HorzScale 0.5 and a stretch from 100 to 200,
// chainage 140 lies 80 right of SheetStartX in direction 1, and 120 right of it when the profile
// is drawn from its end.
double SheetX(const TProfileSheet& s, double mb) {
  const TProfileSheetState& st = s.State;
  return st.Direction == 1 ? st.SheetStartX + (mb - st.StartMb) / s.View.HorzScale
                           : st.SheetStartX + (st.EndMb - mb) / s.View.HorzScale;
}

// Each limit counts only when that end was found; both limits are inclusive.
bool InWindow(const TProfileSheet& s, double mb) {
  const TProfileSheetState& st = s.State;
  return (!st.StartFound || mb >= st.StartMb) && (!st.EndFound || mb <= st.EndMb);
}

// The comparison level in force at a chainage and its change since the previous point.
void FollowDatum(TProfileSheet& s, double mb) {
  // Call this once for each point, in drawing order, before the point's sheet y is computed. A
  // move from level 110 to 112 gives DatumStep 2, and a second call for the same point would turn
  // that step into 0.
  TProfileSheetState& st = s.State;
  if (st.DatumVaries) {
    st.CurrentDatum = ComparisonLevelAt(s, mb);
    st.DatumStep = st.CurrentDatum - s.LastComparisonLevel;
  } else {
    st.DatumStep = 0;
  }
  s.LastComparisonLevel = st.CurrentDatum;
}

// Reads a level text against a reference level. Layer points pass the terrain at their chainage,
// the levels inside a borehole pass the borehole's top.
double Level(const TProfileSheet& s, std::string_view text, double reference) {
  return compute::ParseLevelValue(text, reference, s.Option(11, 1));
}

// Leading spaces are skipped; an empty or blank text counts as having no hash.
bool StartsWithHash(std::string_view t) {
  const size_t i = t.find_first_not_of(' ');
  return i != std::string_view::npos && t[i] == '#';
}

// Text style of a written value; the borehole code also takes its height as the least distance
// between two values.
int ValueStyle(bool depth) { return depth ? 23 : 22; }

void Text(const TProfileSheet& s, uint8_t mode, int group, int column, bool convert, std::string_view text, double x,
          double y, int style, int justification) {
  s.View.DrawText(mode, group, column, convert ? 1 : 0, text, x, y, s.Style(style).Height, 0, 0, justification, style);
}

void LevelLeader(const TProfileSheet& s, uint8_t mode, int group, int column, bool depth, double x, double y,
                 double offset, double value, int dx, int dy) {
  DrawLevelMarker(s, mode, group, column, depth ? 1 : 0, false, x, y, offset, 0, value, dx, dy);
}

// ---------------------------------------------------------------- layers

class LayerDrawer {
 public:
  // The caller sets terrainRows_ and corner_ after construction and before the first Row, because
  // the constructor leaves them at their defaults.
  LayerDrawer(TProfileSheet& s, uint8_t mode, int group, int column)
      : s_(s), mode_(mode), group_(group), column_(column) {}

  // One row is one layer line. Its first point comes from the row's own fields, the following ones
  // from three parallel lists separated by '|': distances in Ozn2, levels in Opis1 and mark codes
  // in Opis2.
  void Row(tables::Cursor& c) {
    data::TDP& dp = s_.DP();
    const double mb = c.Fields(f::Mb).AsFloat();
    if (!InWindow(s_, mb)) return;
    const double x = SheetX(s_, mb);
    FollowDatum(s_, mb);
    const std::string rc1 = c.Fields(f::RC1).AsString(), rc2 = c.Fields(f::RC2).AsString();
    // A terrain level written in the row takes precedence; the terrain is interpolated only when
    // RC1 is empty.
    const double terrain =
        rc1.empty() ? dp.InterpolateTerrainLevel(terrainRows_, "TI", mb) : Level(s_, rc1, c.Fields(f::RTi).AsFloat());
    double level = Level(s_, rc2, terrain);
    double y = LevelToSheetY(s_, level);
    // The depth is level minus terrain, so it is negative below ground: terrain 120 and level
    // 117.5 give -2.5.
    Mark(c.Fields(f::Typ).AsString(), x, y, level - terrain, level, true);

    // The lists are read with one shared index and no further check, so SplitText20 must return
    // equal lengths for all three.
    const auto locations = SplitText20(c.Fields(f::Ozn2).AsString(), U'|');
    const auto levels = SplitText20(c.Fields(f::Opis1).AsString(), U'|');
    const auto marks = SplitText20(c.Fields(f::Opis2).AsString(), U'|');
    double prevMb = mb, prevLevel = level, prevY = y, prevX = x;
    for (size_t i = 0; i < locations.size(); ++i) {
      // The first position empty in all three lists ends the line; a position with just one of
      // them filled still makes a point.
      if (locations[i].empty() && levels[i].empty() && marks[i].empty()) break;
      const double at = ReadLeadingNumber(locations[i]).value_or(0);
      // Distances count from the row's chainage, not from the previous point: with mb = 50 the
      // list "10|25" gives 60 and 75. A zero, empty or unreadable distance keeps the previous
      // chainage, which makes a vertical step possible.
      const double pm = at == 0 ? prevMb : mb + at;
      const double px = SheetX(s_, pm);
      // This has to come before LevelToSheetY and Line, since Line reads the DatumStep set here.
      FollowDatum(s_, pm);
      const double t = dp.InterpolateTerrainLevel(terrainRows_, "TI", pm);
      // A point without its own level reuses the row's RC2 text, read anew against the terrain at
      // this point.
      const double l = Level(s_, levels[i].empty() ? rc2 : levels[i], t);
      const double py = LevelToSheetY(s_, l);
      // Mark leaves the marks layer selected, so the line layer is chosen again for each segment.
      s_.View.SelectLayer(mode_, kLayerLines);
      Line(prevMb, prevLevel, prevX, prevY, pm, l, px, py);
      // A point that merely repeats the row's level gets its mark but no leader.
      Mark(marks[i], px, py, l - t, l, !levels[i].empty());
      prevMb = pm, prevLevel = l, prevY = py, prevX = px;
    }
  }

  int terrainRows_ = 0;
  TCornerSides corner_;

 private:
  // The layer line from the previous point; a step of the comparison level breaks it at the first
  // route node after the previous point, each part drawn in its own comparison level.
  void Line(double m1, double l1, double x1, double y1, double m2, double l2, double x2, double y2) {
    view::TFormView& v = s_.View;
    const int32_t step = s_.State.DatumStep;
    if (step == 0) {
      v.DrawLine(mode_, group_, column_, x1, y1, x2, y2, 0, 0);
      return;
    }
    data::TDP& dp = s_.DP();
    // The seek key is the chainage in hundredths, 12.34 becoming 1234. The clamp keeps it inside
    // the 32-bit range before the cast. The seek moves the TrasaSpr cursor.
    dp.SeekTrasaSprAfter(static_cast<int32_t>(std::clamp(std::round(m1 * 100), -2e9, 2e9)));
    const double nm = dp.TrasaSpr.Fields(f::Mb).AsFloat();
    // Linear interpolation to the node: from 100 at chainage 10 to 104 at 30, a node at 20 gets
    // 102. Equal chainages take l2, which also avoids dividing by zero.
    const double nl = l1 == l2 || m1 == m2 ? l2 : l1 + (l2 - l1) * (nm - m1) / (m2 - m1);
    const double nx = SheetX(s_, nm), ny = LevelToSheetY(s_, nl);
    // ny already uses the new comparison level. Adding step / VertScale gives the height of the
    // same level under the old one: a rise of 2 at VertScale 0.1 ends the first part 20 above the
    // start of the second.
    v.DrawLine(mode_, group_, column_, x1, y1, nx, ny + step / v.VertScale, 0, 0);
    v.DrawLine(mode_, group_, column_, nx, ny, x2, y2, 0, 0);
  }

  void Mark(const std::string& code, double x, double y, double depthValue, double level, bool leaderAllowed) {
    const TGeologyMark kind = ClassifyGeologyMark(code);
    if (kind == TGeologyMark::None) return;
    // Bit 0x2 of word 16 selects depths instead of levels for the layer marks.
    const bool depth = s_.Word(16) & 0x2;
    const double value = depth ? depthValue : level;
    const bool waterOrSeepage = kind == TGeologyMark::Water || kind == TGeologyMark::Seepage;
    // Leaders are switched separately: bit 0x8 for water and seepage, 0x4 for the other codes.
    const bool leader = leaderAllowed && (s_.Word(17) & (waterOrSeepage ? 0x8 : 0x4));
    const int dx = corner_.Horizontal, dy = corner_.Vertical;
    if (leader) {
      LevelLeader(s_, mode_, group_, column_, depth, x, y, 0, value, dx, dy);
      s_.View.SelectLayer(mode_, kLayerMarks);
      // The code stands on the side away from the leader and extends away from it: dx = 1 ends it
      // 2 left of the point, dx = -1 starts it 2 right.
      const int justification = dx < 1 ? 0 : 2;
      if (kind == TGeologyMark::Seepage)
        DrawSeepageMark(s_, mode_, group_, column_, x, y, 1);
      else if (kind == TGeologyMark::Bracket)
        DrawBracketMark(s_, mode_, group_, column_, x - 2 * dx, y + 1, 11, justification);
      else
        Text(s_, mode_, group_, column_, true, code, x - 2 * dx, y + 1, 11, justification);
      return;
    }
    s_.View.SelectLayer(mode_, kLayerMarks);
    // Without a leader only water and seepage show a value, written above the symbol; other codes
    // stand alone beside the point.
    if (waterOrSeepage) {
      if (kind == TGeologyMark::Water)
        DrawWaterLevelMark(s_, mode_, group_, column_, x, y, code);
      else
        DrawSeepageMark(s_, mode_, group_, column_, x, y, 1);
      Text(s_, mode_, group_, column_, depth, FormatFixedDot(value, 2), x, y + 2, ValueStyle(depth), 1);
    } else if (kind == TGeologyMark::Bracket) {
      DrawBracketMark(s_, mode_, group_, column_, x + 1, y + 1, 11, 0);
    } else {
      Text(s_, mode_, group_, column_, true, code, x + 1, y + 1, 11, 0);
    }
  }

  TProfileSheet& s_;
  uint8_t mode_;
  int group_, column_;
};

// ---------------------------------------------------------------- boreholes

void DrawBorehole(TProfileSheet& s, uint8_t mode, int group, int column, tables::Cursor& c, int& terrainRows,
                  TCornerSides& corner) {
  // The loop draws a tick, a mark and a value for each level and collects the lowest one; the
  // vertical line, the name and the leader of the top follow, as the line's length is known only
  // then.
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  const double mb = c.Fields(f::Mb).AsFloat();
  if (!InWindow(s, mb)) return;
  const double x = SheetX(s, mb);
  FollowDatum(s, mb);
  const double terrain = dp.InterpolateTerrainLevel(terrainRows, "TI", mb);
  const double top = Level(s, c.Fields(f::RC1).AsString(), terrain);
  // Starting from the top means a borehole without levels below it gets no vertical line.
  double lowest = top;
  const bool depth = s.Word(16) & 0x4;
  const int32_t w17 = s.Word(17);
  const int dx = corner.Horizontal, dy = corner.Vertical;
  const double crowd = s.Style(ValueStyle(depth)).Height;
  const double markWidth = s.Style(12).Height * s.Style(12).WidthFactor;

  const auto levels = SplitText20(c.Fields(f::Opis1).AsString(), U'|');
  const auto marks = SplitText20(c.Fields(f::Opis2).AsString(), U'|');
  bool first = true;
  // Nothing equals NaN, so the first level counts as a new height.
  double prevY = std::numeric_limits<double>::quiet_NaN();
  std::string prevMark;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& lt = levels[i];
    // An empty level is passed over together with its mark, and the loop goes on with the next
    // position.
    if (lt.empty()) continue;
    v.SelectLayer(mode, kBoreholes);
    const double level = Level(s, lt, top);
    const double y = LevelToSheetY(s, level);
    lowest = std::min(lowest, level);
    v.DrawLine(mode, group, column, x - 0.5, y, x + 0.5, y, 0, 0);
    const double value = depth ? level - top : level;
    const std::string& mark = marks[i];
    const TGeologyMark kind = ClassifyGeologyMark(mark);
    const bool waterOrSeepage = kind == TGeologyMark::Water || kind == TGeologyMark::Seepage;
    // Only the previously drawn level is compared: closer than one value height means the texts
    // would overlap, so mark and value move sideways.
    const bool crowded = !first && std::abs(y - prevY) < crowd;
    const bool newY = !(y == prevY);
    if (kind != TGeologyMark::None) {
      // The shift grows with the length of the previous mark. After "Pd" with markWidth 1.5 and dx
      // = 1 the mark moves 6 to the left, or 3 when the level text starts with '#'.
      const double markX =
          crowded ? x - double(text::Utf8Length(prevMark)) * markWidth * dx * (StartsWithHash(lt) ? 1 : 2) : x;
      v.SelectLayer(mode, kBoreholeMarks);
      if (!waterOrSeepage) {
        const int justification = dx < 1 ? 0 : 2;
        if (kind == TGeologyMark::Bracket)
          DrawBracketMark(s, mode, group, column, markX - 0.5 * dx, y + 1, 12, justification);
        else
          Text(s, mode, group, column, true, mark, markX - 0.5 * dx, y + 1, 12, justification);
      } else {
        // The negative step makes the zigzag run away from the side that holds the value.
        if (kind == TGeologyMark::Seepage)
          DrawSeepageMark(s, mode, group, column, markX, y, -dx);
        else
          DrawWaterLevelMark(s, mode, group, column, markX - 1.5 * dx, y, mark);
        // Bit 0x40 leaves the water value to the leader further down; without it the value is
        // written here, once for each height.
        if (newY && !(w17 & 0x40))
          Text(s, mode, group, column, depth, FormatFixedDot(value, 2), markX + 0.5 * dx, y + 2, ValueStyle(depth),
               dx < 1 ? 2 : 0);
      }
    }
    // A leading '#' suppresses this value, and a level at the same height as the previous one is
    // not labelled twice.
    if (newY && !StartsWithHash(lt)) {
      double valueX = x;
      if (crowded) valueX = x + (prevMark == "w" || prevMark == "W" ? 1 : 5) * markWidth * dx;
      const bool leader = waterOrSeepage ? (w17 & 0x40) : (w17 & 0x20);
      // A leader is drawn only at the unshifted x; a crowded layer value is written as plain text
      // at its shifted place instead.
      if (valueX == x && leader) {
        LevelLeader(s, mode, group, column, depth, x, LevelToSheetY(s, level), 1, value, dx, dy);
      } else if (!waterOrSeepage) {
        Text(s, mode, group, column, depth, FormatFixedDot(value, 2), valueX + 0.5 * dx, y + 1, ValueStyle(depth),
             dx < 1 ? 2 : 0);
      }
    }
    prevY = y;
    prevMark = mark;
    first = false;
  }
  v.SelectLayer(mode, kBoreholes);
  const double topY = LevelToSheetY(s, top);
  if (lowest != top) v.DrawLine(mode, group, column, x, topY, x, LevelToSheetY(s, lowest), 0, 0);
  const std::string name = c.Fields(f::Mat).AsString();
  if (!name.empty()) {
    v.SelectLayer(mode, kBoreholeMarks);
    Text(s, mode, group, column, true, name, x, topY + 1, 14, 1);
  }
  // The top is labelled as a level even when the layers show depths. With layer leaders on (0x20)
  // its vertical side is fixed at 1.
  if (w17 & 0x10) {
    LevelLeader(s, mode, group, column, false, x, topY, 0.5, top, dx, (w17 & 0x20) ? 1 : dy);
    // This serves the next borehole; dx and dy of the current one were copied before the loop.
    corner = LeaderCornerDirection(s, 3);
  }
}

}  // namespace

void DrawWaterLevelMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y,
                        std::string_view code) {
  // Each letter's case decides the filling of its own triangle: "wW" gives a filled left one and
  // an open right one.
  if (text::PolishUpper(code) == "WW") {
    Triangle(s, mode, group, column, x - 1.5, y, code[0] == 'w');
    Triangle(s, mode, group, column, x + 1.5, y, code.size() > 1 && code[1] == 'w');
    return;
  }
  Triangle(s, mode, group, column, x, y, !code.empty() && code[0] == 'w');
}

void DrawSeepageMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double step) {
  view::TFormView& v = s.View;
  // The end lies at x + 7 * step and y + 1; a step of -1 from x = 10 ends at 3.
  for (int k = 0; k < 7; ++k) {
    const double y1 = k % 2 == 0 ? y : y + 1, y2 = k % 2 == 0 ? y + 1 : y;
    v.DrawLine(mode, group, column, x + k * step, y1, x + (k + 1) * step, y2, 0, 0);
  }
}

void DrawBracketMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, int style,
                     int alignment) {
  // The width is that of one character of the style, and the alignment takes the same numbers as
  // text justification, so the bracket occupies the place of a one-letter code. For w = 2 the legs
  // stand 0.4 inside each end.
  const double h = s.Style(style).Height, w = h * s.Style(style).WidthFactor;
  const TBracketReach r = BracketReach(w, alignment);
  view::TFormView& v = s.View;
  const double left = x - r.Before, right = x + r.After;
  v.DrawLine(mode, group, column, left, y + h, right, y + h, 0, 0);
  v.DrawLine(mode, group, column, left + w / 5, y + h, left + w / 5, y, 0, 0);
  v.DrawLine(mode, group, column, right - w / 5, y + h, right - w / 5, y, 0, 0);
}

void DrawGeology(TProfileSheet& s, uint8_t mode, int group, int column) {
  TProfileSheetState& st = s.State;
  data::TDP& dp = s.DP();
  int terrainRows = dp.TerenSpr.RecordCount();

  // FollowDatum measures its step from the last level used, so each pass has to begin from the
  // profile's own datum.
  st.CurrentDatum = st.ProfileDatum;
  s.LastComparisonLevel = st.CurrentDatum;
  LayerDrawer layers(s, mode, group, column);
  layers.terrainRows_ = terrainRows;
  layers.corner_ = LeaderCornerDirection(s, 2);
  s.View.SelectLayer(mode, kLayerLines);
  tables::Cursor& w = dp.WarstwyPom;
  for (w.First(); !w.Eof(); w.Next()) layers.Row(w);

  // The layer pass may leave both values at its last point; they are set back before the
  // boreholes.
  st.CurrentDatum = st.ProfileDatum;
  s.LastComparisonLevel = st.CurrentDatum;
  TCornerSides corner = LeaderCornerDirection(s, 3);
  s.View.SelectLayer(mode, kBoreholes);
  tables::Cursor& b = dp.OdwiertyPom;
  for (b.First(); !b.Eof(); b.Next()) DrawBorehole(s, mode, group, column, b, terrainRows, corner);
}

}  // namespace profile
