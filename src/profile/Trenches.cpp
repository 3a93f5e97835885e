// Unit RysProfil (trenches on the profile).
#include "profile/Trenches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "cad/DrawingOutput.h"
#include "compute/OneOf.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "profile/ProfileTexts.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;
namespace dv = data::derived;

namespace {

using compute::OneOf;
bool IsNode(std::string_view id) { return id == "PZ" || id == "PW"; }

}  // namespace

// Distances kept clear on both sides of a row, in metres. With Dx and Inner both 1, a well at
// detail 2 or more gives A = 0.66, B = 0.66 and C = 0.72; at lower detail A and B are 0.5 and C
// stays 0.72. Draw shortens the pipe by A, starts the trench at B and the wider base at C. `setUp`
// is true for the row that opens the walk and makes a "WPUST" count as a well there.
TTrenchSetBacks TrenchSetBacks(const TTrenchNode& n, int detail, bool setUp) {
  const bool node = IsNode(n.Id);
  const bool manhole = detail >= 2;
  const bool well = OneOf(n.Typ, {"STUDNIA", "STUDZIENKA", "KOMORA", "ZBIORNIK", "OSADNIK"}) ||
                    (setUp && n.Typ == "WPUST");
  if (n.Typ == "BS" || well || n.Typ == "WPUST") {
    // These types keep a distance only at a node; on any other row the trench runs through.
    if (!node) return {};
    if (n.Typ == "BS")
      return {manhole ? n.Dx * 0.6 * 1.2 : n.Dx / 2, manhole ? n.Inner * 0.6 * 1.05 : n.Inner / 2,
              n.Inner * 0.6 * 1.2};
    TTrenchSetBacks s{manhole ? n.Dx * 0.6 * 1.1 : n.Dx / 2, manhole ? n.Inner * 0.6 * 1.1 : n.Inner / 2,
                      n.Inner * 0.6 * 1.2};
    // A gully wider at its top than at its body: the trench stops at its outer wall.
    if (!well && n.Inner < n.Outer) s.B = s.C = n.Outer / 2;
    return s;
  }
  // Applies to rows that are not nodes too, and a lower-case "b" counts. With Dx 0.8 and Inner
  // 0.6, A is 0.4 and B is 0.3; C is then 0.3 for "ROW" and 0.4 otherwise.
  const bool bNode = !n.Dn.empty() && text::Cp1250Upper(n.Dn[0]) == 'B';
  if (bNode || n.Typ == "ROW") {
    TTrenchSetBacks s{n.Dx / 2, n.Inner / 2, 0};
    s.C = n.Typ == "ROW" ? s.B : s.A;
    return s;
  }
  return {};
}

// The text's width is estimated from its character count, and it fits if at least 1 mm is left
// over. Ten characters 2 mm high with a factor of 0.8 need 16 mm; in a cell from 100 to 120 that
// leaves 4, so the text runs from 102 to 118. The ends may come in either order, as they do on a
// mirrored profile.
TCellFit FitTextInCell(std::string_view text, double widthFactor, double height, double x1, double x2) {
  const double lo = std::min(x1, x2), hi = std::max(x1, x2);
  const double free = (hi - lo) - static_cast<double>(text::Utf8Length(text)) * height * widthFactor;
  if (free < 1) return {};
  const double g = std::max(free / 2, 0.5);
  return {true, lo + g, hi - g};
}

namespace {

// One Baza3 row of the profile, as the walk reads it.
struct TrenchRow {
  TTrenchNode Node;
  double Mb = 0, RN3 = 0, RN4 = 0, K1 = 0, K2 = 0, OMb = 0, OK1 = 0, OK2 = 0;
  double RC2 = 0, InnerD = 0, Outside3 = 0, Outside4 = 0;
  std::string Line1, Line2, Extra1, Extra2;
};

// The filter text of a cursor for the time of the walk, put back as it was on every way out.
class FilterText {
 public:
  FilterText(tables::Cursor& c) : c_(c), text_(c.FilterText()), on_(c.Filtered()) {}
  // May be called repeatedly: the text to restore was taken in the constructor and is not
  // affected.
  void Set(std::string_view expression) {
    c_.SetFiltered(false);
    c_.SetFilter(expression);
    c_.SetFiltered(true);
  }
  ~FilterText() {
    // Errors are swallowed because an exception leaving a destructor would end the program.
    try {
      c_.SetFiltered(false);
      c_.SetFilter(text_);
      if (on_) c_.SetFiltered(true);
    } catch (...) {
    }
  }
  FilterText(const FilterText&) = delete;
  FilterText& operator=(const FilterText&) = delete;

 private:
  tables::Cursor& c_;
  std::string text_;
  bool on_;
};

struct Point {
  double X, Y;
};

// Walks the trench rows in order, each standing for the stretch from the previous row to itself.
// Bedding and cover outlines grow over several rows and are drawn when a node or a missing layer
// closes them, while descriptions are grouped separately into runs of equal text.
class TrenchWalk {
 public:
  TrenchWalk(TProfileSheet& s, uint8_t mode, int group, int column)
      : mode_(mode), group_(group), column_(column), s_(s), st_(s_.State), v_(s_.View), dp_(s_.DP()) {}
  void Draw();

 private:
  // The same mapping as SheetX of the terrain lines, so that trench and terrain agree at equal
  // chainages.
  double X(double mb) const {
    return st_.Direction == 1 ? st_.SheetStartX + (mb - st_.StartMb) / v_.HorzScale
                              : st_.SheetStartX + (st_.EndMb - mb) / v_.HorzScale;
  }
  TrenchRow Read(tables::Cursor& c, int32_t wersja);
  double NodeLevel(const TrenchRow& r) const {
    return OneOf(r.Node.Typ, {"BUDYNEK", "WYLOT", "WLOT"}) ? r.RN4 : r.RC2;
  }
  void Polygon(std::vector<Point>& upper, std::vector<Point>& lower, double x, bool zoom);
  void Line(double x1, double y1, double x2, double y2);
  void Description(const TrenchRow& r, double x);

  const uint8_t mode_;
  const int group_, column_;
  TProfileSheet& s_;
  TProfileSheetState& st_;
  view::TFormView& v_;
  data::TDP& dp_;
  std::vector<TTaggedPoint> vertices_;
  // runStart_ is the sheet x where the current description run began; only Description moves it
  // on.
  double frameTop_ = 0, baseY_ = 0, sign_ = 0, descLevel_ = 0, runStart_ = 0;
  int32_t wersja_ = 0;
};

TrenchRow TrenchWalk::Read(tables::Cursor& c, int32_t wersja) {
  TrenchRow r;
  const auto text = [&](int field) { return c.Fields(field).AsString(); };
  const auto num = [&](int field) { return c.Fields(field).AsFloat(); };
  // An empty thickness or offset takes the profile's, or the project's.
  const auto inherited = [&](int field, int fallback) {
    tables::Field& own = c.Fields(field);
    return own.IsNull() ? dp_.AuxProfileOrProjectValue(fallback) : own.AsFloat();
  };
  r.Node.Id = text(f::ID);
  r.Node.Typ = text(dv::Typ);
  r.Node.Dn = text(f::Dn);
  r.Node.Dx = num(dv::Dx);
  r.Node.Inner = num(dv::Dn);
  r.Node.Outer = num(dv::Dw);
  r.Mb = num(f::Mb);
  r.RN3 = num(f::RN3);
  r.RN4 = num(f::RN4);
  r.K1 = inherited(f::K1, f::K1);
  r.K2 = inherited(f::K2, f::K2);
  r.OMb = num(f::OtherEnd(f::Mb));
  // The offsets at the other end fall back on different fields, RN1 and RN2, and not on those of
  // their own name.
  r.OK1 = inherited(f::OtherEnd(f::K1), f::RN1);
  r.OK2 = inherited(f::OtherEnd(f::K2), f::RN2);
  r.RC2 = num(dv::RC2);
  r.InnerD = num(dv::OtherEnd(dv::Dn));
  r.Outside3 = num(dv::OtherEnd(dv::RC3));
  r.Outside4 = num(dv::OtherEnd(dv::RC4));
  // Bit 0x1 turns on the choice of texts, 0x2 picks which pair leads, and 0x4 and 0x8 each add one
  // text of the other pair. A value of 5 gives Ozn1 and Ozn2 as lines with Opis1 as the first
  // extra.
  if (wersja & 0x1) {
    const bool opis = wersja & 0x2;
    r.Line1 = text(dv::OtherEnd(opis ? dv::Opis1 : dv::Ozn1));
    r.Line2 = text(dv::OtherEnd(opis ? dv::Opis2 : dv::Ozn2));
    if (wersja & 0x4) r.Extra1 = text(dv::OtherEnd(opis ? dv::Ozn1 : dv::Opis1));
    if (wersja & 0x8) r.Extra2 = text(dv::OtherEnd(opis ? dv::Ozn2 : dv::Opis2));
  } else {
    r.Line1 = text(dv::OtherEnd(dv::Text1));
    r.Line2 = text(dv::OtherEnd(dv::Text2));
  }
  return r;
}

void TrenchWalk::Polygon(std::vector<Point>& upper, std::vector<Point>& lower, double x, bool zoom) {
  if (upper.size() < 2 || lower.size() < 2) return;  // kept for the next row
  if (zoom && mode_ != 0)
    v_.Out().WriteHatchZoom(FormatFixedDot(x - 270, 4) + ",95",
                                 FormatFixedDot(x + 20, 4) + "," + FormatFixedDot(frameTop_, 4));
  vertices_.clear();
  for (const Point& p : upper) vertices_.push_back({p.X, p.Y, 0, 0});
  // The lower edge is added backwards so that the outline closes without crossing itself: upper
  // U1, U2 and lower L1, L2 become U1, U2, L2, L1.
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) vertices_.push_back({it->X, it->Y, 0, 0});
  v_.DrawPolyline(mode_, group_, column_, -7, 1, vertices_, static_cast<int>(vertices_.size()) - 1, 0, 0);
  upper.clear();
  lower.clear();
}

void TrenchWalk::Line(double x1, double y1, double x2, double y2) {
  v_.SelectLayer(mode_, 13);
  const TTaggedPoint p[2] = {{x1, y1, 0, 0}, {x2, y2, 0, 0}};
  v_.DrawPolyline(mode_, group_, column_, 0, 0, p, 1, 0, 0);
  // Draw selects layer 12 once for all its outlines, so each excursion to another layer has to
  // return to it.
  v_.SelectLayer(mode_, 12);
}

void TrenchWalk::Description(const TrenchRow& r, double x) {
  // Positive in both directions, since on a mirrored profile x falls while Direction is negative.
  // It is in sheet millimetres; multiplied by the horizontal scale it gives the metres of the "L
  // =" text.
  const double runLength = (x - runStart_) * st_.Direction;
  std::string line2 = r.Line2;
  if (!r.Line1.empty() || !line2.empty()) {
    if (s_.Word(21) & 0x8) {
      const data::TRoundedValue len = RoundChainage(s_, s_.Option(1, 3), static_cast<int>(std::lround(s_.Float(11))),
                                                    false, runLength * v_.HorzScale, v_.HorzScale);
      const std::string l = "L = " + FormatFixedDot(len.Value, len.Decimals) + "m";
      line2 = line2.empty() ? l : line2 + ", " + l;
    }
    if (s_.Word(21) & 0x2) {
      TDimensionLabel d;
      d.Kind = "WYMIAR";
      d.Orientation = "POZIOMY";
      d.Above1 = r.Line1;
      d.Above2 = r.Extra1;
      d.Below1 = line2;
      d.Below2 = r.Extra2;
      d.Layer = 27;
      d.Style = 24;
      d.Height = s_.Style(24).Height;
      d.WidthFactor = s_.Style(24).WidthFactor;
      d.X = runStart_;
      d.Level = descLevel_;
      d.Length = runLength;
      d.Offset = 0;
      d.Rise1 = d.Rise2 = sign_;
      DrawDimensionLabel(s_, mode_, group_, column_, d);
    }
    if (s_.RowOn(21)) {
      const double h = s_.Config().TableRows[21].Height, bottom = s_.RowBottom[21];
      double t = s_.Style(5).Height;
      const double wf = s_.Style(5).WidthFactor;
      // Two texts share the row, centred at three quarters and one quarter of its height. In a row
      // of 10 mm a 5 mm text is cut to 4 mm and stands 5.5 and 0.5 mm above the row's bottom. The
      // second is tried only if the first fits.
      if (wersja_ & 0x4 && !r.Extra1.empty()) {
        t = std::min(t, 0.4 * h);
        const TCellFit fit = FitTextInCell(r.Line1, wf, t, runStart_, x);
        if (fit.Fits) {
          const double y1 = 0.75 * h + bottom - 0.5 * t, y2 = 0.25 * h + bottom - 0.5 * t;
          v_.DrawFittedText(mode_, group_, column_, 1, r.Line1, fit.X1, y1, fit.X2, y1, t, 5);
          const TCellFit fit2 = FitTextInCell(r.Extra1, wf, t, runStart_, x);
          if (fit2.Fits) v_.DrawFittedText(mode_, group_, column_, 1, r.Extra1, fit2.X1, y2, fit2.X2, y2, t, 5);
        }
      } else {
        t = std::min(t, 0.8 * h);
        const TCellFit fit = FitTextInCell(r.Line1, wf, t, runStart_, x);
        const double y = 0.5 * h + bottom - 0.5 * t;
        if (fit.Fits) v_.DrawFittedText(mode_, group_, column_, 1, r.Line1, fit.X1, y, fit.X2, y, t, 5);
      }
    }
    v_.SelectLayer(mode_, 12);
  }
  // The divider is drawn and the run restarted even when there was no text, so that an unlabelled
  // stretch still gets its own cell.
  if (s_.RowOn(21)) v_.DrawLine(mode_, group_, column_, x, s_.RowBottom[20], x, s_.RowBottom[21], 0, 0);
  runStart_ = x;
}

void TrenchWalk::Draw() {
  const auto& cfg = s_.Config();
  st_.CurrentDatum = st_.ProfileDatum;
  s_.LastComparisonLevel = st_.CurrentDatum;
  v_.SelectLayer(mode_, 12);
  // The top edge of the inner sheet frame, computed as DrawProfileSheetFrame does it for a single
  // profile.
  frameTop_ = st_.FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2];
  const double f22 = s_.Float(22);
  // The sign of the setting picks the reference height: the table's top for a positive value,
  // halfway up for zero and the frame's top for a negative one.
  if (f22 > 0) {
    baseY_ = s_.RowBottom[0];
    sign_ = -10;
  } else if (f22 == 0) {
    baseY_ = (frameTop_ + s_.RowBottom[0]) / 2;
    sign_ = 1;
  } else {
    baseY_ = frameTop_;
    sign_ = 10;
  }
  wersja_ = dp_.ProjektyPom.Fields(f::Wersja).AsInteger();
  const int detail = v_.DetailLevel;
  const bool noFoundations = s_.Option(13, 5);
  const bool descriptions = (s_.Word(21) & 0x2) || s_.RowOn(21);
  const double above = st_.LevelRefAbove, below = st_.LevelRefBelow;
  const int d = st_.Direction;
  const double h = v_.HorzScale, vs = v_.VertScale;

  // The rows are read once: the description runs compare each row with the next.
  tables::Cursor& c = dp_.WykopyPom;
  std::vector<TrenchRow> rows;
  TrenchRow first;
  {
    // The wider filter finds the row that opens the walk and the narrower one the rows that
    // follow. The block ends before anything is drawn, which puts the cursor's own filter back
    // early.
    FilterText filter(c);
    filter.Set("N8 >= 0");
    c.First();
    if (c.Eof()) return;
    first = Read(c, wersja_);
    filter.Set("N8 > 0");
    for (c.First(); !c.Eof(); c.Next()) rows.push_back(Read(c, wersja_));
  }

  // The opening row draws nothing itself; it only supplies the previous values for the first
  // stretch.
  double prevMb = first.Mb, prevX = X(first.Mb), prevLevel = NodeLevel(first);
  TTrenchSetBacks sb = TrenchSetBacks(first.Node, detail, true);
  double prevK1 = first.K1, prevK2 = first.K2;
  std::string prevId = first.Node.Id;
  runStart_ = d == 1 ? st_.SheetStartX : st_.SheetStartX + st_.EndMb / h;
  std::vector<Point> bedUpper, bedLower, coverUpper, coverLower;

  for (size_t i = 0; i < rows.size(); ++i) {
    const TrenchRow& r = rows[i];
    const double x = X(r.Mb);
    const TTrenchSetBacks e = TrenchSetBacks(r.Node, detail, false);
    // The length from the previous row; where the row has none stored, its chainage gives it.
    const double fromPrevious = r.OMb > 0 ? r.OMb : r.Mb - prevMb;
    // The pipe's length without the A distances at both ends: 20 m between two rows with A = 0.66
    // leaves 18.68 m.
    const double clear = fromPrevious - e.A - sb.A;
    const bool node = IsNode(r.Node.Id), prevNode = IsNode(prevId);
    // The start is excluded and the end included, because a row stands for the stretch before it.
    // A row exactly at StartMb belongs to what lies ahead of the range.
    const bool inside = (r.Mb > st_.StartMb || !st_.StartFound) && (r.Mb <= st_.EndMb || !st_.EndFound);
    if (inside) {
      const double xS = prevX + d * sb.B / h, xF = prevX + d * (noFoundations ? sb.B : sb.C) / h;
      const double xE = x - d * e.B / h, xG = x - d * (noFoundations ? e.B : e.C) / h;
      // v is the level at the row's end of the pipe, and the slope RN3 leads back from there. With
      // v = 100, RN3 = 0.02, a clear length of 50 m and A equal to B, the start lies at 99 and the
      // end at 100. The B - A terms follow the slope to the trench's edge.
      const auto atStart = [&](double v) { return LevelToSheetY(s_, v - r.RN3 * clear + r.RN3 * (sb.B - sb.A)); };
      const auto atEnd = [&](double v) { return LevelToSheetY(s_, v - r.RN3 * (e.B - e.A)); };
      // Never negative, so a row whose outside diameter is missing or too small counts as having
      // no wall.
      const double wall = std::max(0.0, ((detail >= 2 ? r.Outside3 : r.Outside4) - r.InnerD) / 2);
      const double outerBottom = r.RN4 - below * r.InnerD - wall, outerTop = r.RN4 + above * r.InnerD + wall;
      const double beyondStart = prevMb + sb.B;

      // Bedding under the pipe; at a well its lower edge steps up to just under the well's bottom.
      const double uS = atStart(outerBottom), uE = atEnd(outerBottom);
      if (r.K1 > 0) {
        const double lS = uS - r.K1 / vs, lE = uE - r.K1 / vs;
        if (prevNode) {
          // The larger y wins, so the step never goes below the bedding's own lower edge.
          const double base = std::max(lS, LevelToSheetY(s_, prevLevel - 0.1));
          bedUpper.push_back({xS, uS});
          bedLower.insert(bedLower.end(), {{xS, base}, {xF, base}, {xF, lS}});
        } else if (r.K1 != prevK1) {
          if (bedUpper.empty()) bedUpper.push_back({xS, uS});
          bedLower.push_back({xS, lS});
        }
        if (node) {
          const double base = std::max(lE, LevelToSheetY(s_, NodeLevel(r) - 0.1));
          bedUpper.push_back({xE, uE});
          bedLower.insert(bedLower.end(), {{xG, lE}, {xG, base}, {xE, base}});
        } else if (r.Mb > beyondStart) {
          bedLower.push_back({xE, lE});
        }
      } else if (prevK1 > 0 && !prevNode) {
        // The bedding stops at the previous row, so the outline is closed there with the thickness
        // it had up to that point. The call to Polygon below then draws it.
        bedUpper.push_back({xS, uS});
        bedLower.push_back({xS, uS - prevK1 / vs});
      }
      if (node || r.K1 == 0) Polygon(bedUpper, bedLower, x, true);

      // Cover over the pipe.
      const double cS = atStart(outerTop), cE = atEnd(outerTop);
      if (r.K2 > 0) {
        if (prevNode || coverLower.empty()) coverLower.push_back({xS, cS});
        if (node) coverLower.push_back({xE, cE});
        // The start point is left out where the cover simply continues, that is with equal
        // thickness and no node at either end.
        if (!(r.K2 == prevK2 && !prevNode && !node)) coverUpper.push_back({xS, cS + r.K2 / vs});
        if (r.Mb > beyondStart) coverUpper.push_back({xE, cE + r.K2 / vs});
      } else if (prevK2 > 0 && !prevNode) {
        coverLower.push_back({xS, cS});
        coverUpper.push_back({xS, cS + prevK2 / vs});
      }
      if (node || r.K2 == 0) Polygon(coverUpper, coverLower, x, false);

      if (r.OK1 != 0) {
        const double level = r.OK1 > 0 ? outerBottom - r.OK1 : outerTop - r.OK1;
        double x1 = xS, x2 = xE;
        if (r.OK1 >= 0.1) {
          x1 = sb.A > 0 ? xS : prevX + d * sb.C / h;
          x2 = e.A > 0 ? xE : x - d * e.C / h;
        }
        Line(x1, atStart(level), x2, atEnd(level));
      }
      if (r.OK2 != 0) {
        const double level = r.OK2 > 0 ? outerTop + r.OK2 : outerBottom + r.OK2;
        Line(xS, atStart(level), xE, atEnd(level));
      }
    }

    // Updated for rows outside the range as well, so that the first stretch inside starts from its
    // true neighbour.
    prevMb = r.Mb;
    prevX = x;
    prevLevel = NodeLevel(r);
    sb = e;
    prevK1 = r.K1;
    prevK2 = r.K2;
    prevId = r.Node.Id;
    // Changed only after the row is drawn, so a stretch is drawn with the datum in force at its
    // start. The description level on the next line needs the new one. The lookup also moves
    // TerenSpr.
    st_.CurrentDatum = ComparisonLevelAt(s_, r.Mb);
    // A setting above the datum is a level itself; otherwise it counts centimetres on the sheet
    // from baseY_. With a datum of 100, 105 is the level 105, while 3 means 30 mm above the
    // table's top.
    descLevel_ = f22 > st_.CurrentDatum ? f22 : SheetYToLevel(s_, f22 * 10 + baseY_);

    if (!inside || !descriptions) continue;
    const bool last = i + 1 == rows.size();
    // A run goes on while the next row has the same two lines, and ends at the last row or at
    // EndMb at the latest. The extra texts are not compared, so those of the run's last row are
    // shown.
    if (!last && rows[i + 1].Line1 == r.Line1 && rows[i + 1].Line2 == r.Line2 && r.Mb != st_.EndMb) continue;
    Description(r, x);
  }
}

}  // namespace

// WykopyPom gets its filter back but not its position, and CurrentDatum is left at the level of
// the last row.
void DrawTrenches(TProfileSheet& s, uint8_t mode, int group, int column) { TrenchWalk(s, mode, group, column).Draw(); }

}  // namespace profile
