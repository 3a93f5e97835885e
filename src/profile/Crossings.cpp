// Crossings on the profile.
#include "profile/Crossings.h"

#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "compute/DescriptionList.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/CrossingDescriptions.h"
#include "profile/PipeSections.h"
#include "profile/SurfaceSymbols.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

// Takes at most two characters after the X: "X3" gives 3 and "X123" gives 12. A result of 0 is
// drawn as one cable, because Cables() tests for more than one.
int CableCount(std::string_view kind) {
  if (kind.empty() || (kind[0] != 'X' && kind[0] != 'x')) return 1;
  // Nothing readable after the "X" counts as no number: one cable.
  return WholeNumber(ReadLeadingNumber(kind.substr(1, 2)).value_or(0));
}

// Spreads n cables evenly about the axis, two units apart; i counts from 1. For n = 3 the offsets
// are 0, -2, 2, and for n = 4 they are -1, 1, -3, 3. The unit is one diameter on the sheet.
double CableOffset(int i, int n) {
  double o = 0, at = 0;
  for (int k = 1; k <= i; ++k) {
    if ((k % 2) != (n % 2)) {
      o = k;
      at = -o;
    } else {
      at = o;
    }
  }
  return at;
}

// A row counts as out of use by its status or by words in its first description line. Both are
// upper-cased here, so the letter case of the input does not matter.
TStatusCross StatusCrossOf(std::string_view stat, std::string_view firstLine, std::string_view t, double width,
                           double horzScale, double vertScale) {
  TStatusCross c;
  const std::string s = text::PolishUpper(stat), line = text::PolishUpper(firstLine);
  c.Draw = s == "LIKW." || s == "NIECZ." || line.find("DO LIKW") != std::string::npos ||
           line.find("DO PRZEŁ") != std::string::npos || line.find("NIECZ") != std::string::npos;
  if (!c.Draw) return c;
  // With width 10 and a horizontal scale of 0.5 this is 2: a surface gets a half size of 3,
  // anything else 1 / vertScale.
  const double a = width / 10 / horzScale;
  c.Surface = t == "DROGA" || t == "CHODNIK" || t == "ROW" || t == "NASYP" || t == "TORY";
  if (c.Surface) c.Half = a > 1 ? 3 : 2;
  else c.Half = a <= 0.4 ? 0.2 / vertScale : a / 2 / vertScale;
  return c;
}

namespace {

// Set before the first row is sought, so stepping through the list passes over all other kinds of
// rows.
constexpr const char* kRowFilter =
    "(N9 = 'uzbr') or (N9 = 'teren') or (N9 = 'droga') or (N9 = 'sk') or (N9 = 'ski') or (N9 = 'arm')";

// For these types RC1v is the surface itself, so DrawCrossings uses the axis height as the surface
// height.
bool IsSurface(const std::string& t) {
  return t == "DROGA" || t == "CHODNIK" || t == "TORY" || t == "ROW" || t == "NASYP";
}

// One row of the list as the symbols read it.
struct Row {
  double Mb = 0, RN2 = 0, RN4 = 0, RTi = 0, RTp = 0, Odl = 0;
  // RC1 and RC2 here are the row's codes: they are tested for being empty and parsed for marker
  // letters. The levels are in RC1v and RC2v.
  std::string ID, Stat, Dn, RC1, RC2;
  double RC1v = 0, RC2v = 0, Dnv = 0, Dwv = 0;
  // Used as a bit against option words 20 and 24, and as a plain number for choosing layers and
  // table lines.
  int Category = 0;
  std::string Type, Kind;
  int OtherKind = 0, OtherShape = 0;
};

Row ReadRow(tables::Cursor& c) {
  Row r;
  r.Mb = c.Fields(f::Mb).AsFloat();
  r.RN2 = c.Fields(f::RN2).AsFloat();
  r.RN4 = c.Fields(f::RN4).AsFloat();
  r.RTi = c.Fields(f::RTi).AsFloat();
  r.RTp = c.Fields(f::RTp).AsFloat();
  r.Odl = c.Fields(f::Odl).AsFloat();
  r.ID = c.Fields(f::ID).AsString();
  // Upper-cased once here; the comparisons with "ISTN.", "LIKW." and "NIECZ." in DrawCrossings
  // rely on it.
  r.Stat = text::PolishUpper(c.Fields(f::Stat).AsString());
  r.Dn = c.Fields(f::Dn).AsString();
  r.RC1 = c.Fields(f::RC1).AsString();
  r.RC2 = c.Fields(f::RC2).AsString();
  r.RC1v = c.Fields(compute::DescriptionRowPosition(d::RC1)).AsFloat();
  r.RC2v = c.Fields(compute::DescriptionRowPosition(d::RC2)).AsFloat();
  r.Dnv = c.Fields(compute::DescriptionRowPosition(d::Dn)).AsFloat();
  r.Dwv = c.Fields(compute::DescriptionRowPosition(d::Dw)).AsFloat();
  // Unreadable text gives category 0, which matches no option bit: no marker by word 20, and the
  // upper lane just through a leading '^'.
  r.Category = WholeNumber(ReadLeadingNumber(c.Fields(compute::DescriptionRowPosition(d::Stat)).AsString()).value_or(0));
  r.Type = c.Fields(compute::DescriptionRowPosition(d::Typ)).AsString();
  r.Kind = c.Fields(compute::DescriptionRowPosition(d::Rodz)).AsString();
  r.OtherKind = WholeNumber(c.Fields(compute::DescriptionRowPosition(f::OtherEnd(f::Mb))).AsFloat());
  r.OtherShape = c.Fields(compute::DescriptionRowPosition(f::OtherEnd(f::Nr))).AsInteger();
  return r;
}

struct Project {
  bool Axes = false;  // Kt >= 1: RN4 is the band's middle
  int NetworkKind = 0, SectionShape = 0;
  bool Flow = false;
};

// The symbol of one row (the first matching line of the symbol table).
class Symbol {
 public:
  // Keeps references to the row, the project and the sheet, so it must not outlive them;
  // DrawCrossings builds one per row and draws it at once.
  Symbol(TProfileSheet& s, uint8_t mode, int group, int column, const Row& r, const Project& pj, double x, double yAxis,
         double ySurface, double yTerrain, double yBottom, double yTop, int layer)
      : s_(s),
        mode_(mode),
        group_(group),
        column_(column),
        r_(r),
        pj_(pj),
        x_(x),
        yAxis_(yAxis),
        ySurface_(ySurface),
        yTerrain_(yTerrain),
        yBottom_(yBottom),
        yTop_(yTop),
        layer_(layer),
        v_(s.View) {
    const bool noWall = !r.Dn.empty() && (r.Dn[0] == 'Z' || r.Dn[0] == 'z');
    // The wall is estimated from the size: 0.4 gives 0.02 for KAN. and 0.01 for other types. A Dn
    // starting with Z means no wall.
    wall_ = noWall ? 0 : r.Type == "KAN." ? r.Dnv / 20 : r.Dnv / 40;
    // Cables, lines and objects of at most 0.1 both ways are scaled by the vertical scale; the
    // symbol helpers and pipe offsets all divide by this value.
    divisor_ = r.Type == "KABEL" || r.Type == "LINIA" || (r.Dnv <= 0.1 && r.Dwv <= 0.1) ? v_.VertScale : v_.HorzScale;
  }

  // The first match wins, so the order matters: KAN. with TELET. has to come before the round
  // KAN., and an OBUDOWA of kind OKR. falls through to the circle.
  void Draw() {
    const std::string& t = r_.Type;
    const std::string& k = r_.Kind;
    if (t == "FUNDAMENT") {
      R(x_, r_.Dnv, r_.Dwv);
    } else if ((t == "OBUDOWA" && k != "OKR.") || (t == "KAN." && k == "TELET.")) {
      R(x_, r_.Dnv, r_.Dwv);
      // Finer detail adds a second outline 10 % larger, except for a Dn marked with Z.
      if (v_.DetailLevel > 1 && !(r_.Dn.size() && (r_.Dn[0] == 'Z' || r_.Dn[0] == 'z')))
        R(x_, 1.1 * r_.Dnv, 1.1 * r_.Dwv);
    } else if (t == "WLACZENIE") {
      Connection();
    } else if (t == "Kolizja" || t == "INNE") {
      OtherRoute();
    } else if (t == "S.CIEPLNA" || (t == "PRZYLACZE" && k == "CIEP.")) {
      if (k != "*1" && k != "x1" && k != "X1") {
        // Heat pipes come in pairs unless the kind says one. The centres lie 1.6 diameters apart,
        // so pipes of 0.5 leave 0.3 between them.
        const double o = 0.8 * r_.Dnv / divisor_;
        C(x_ - o, r_.Dwv / 2, r_.Dnv / 2, wall_);
        C(x_ + o, r_.Dwv / 2, r_.Dnv / 2, wall_);
      } else {
        C(x_, r_.Dwv / 2, r_.Dnv / 2, wall_);
      }
    } else if (t == "KAN." || t == "RUR." || t == "WOD." || t == "GAZ." || k == "OKR.") {
      C(x_, r_.Dwv / 2, r_.Dnv / 2, wall_);
    } else if (t == "OGRODZENIE") {
      DrawFenceSymbol(s_, mode_, group_, column_, x_, ySurface_, r_.Dwv);
    } else if (t == "DROGA" || t == "CHODNIK") {
      DrawRoadSymbol(s_, mode_, group_, column_, t == "DROGA" ? 1 : 2, TerrainRows(), r_.Mb, x_, yAxis_, yTerrain_,
                     r_.Dnv, divisor_, r_.Stat);
    } else if (t == "TORY") {
      DrawTrackSymbol(s_, mode_, group_, column_, TerrainRows(), r_.Mb, x_, yAxis_, r_.Dnv, divisor_, r_.Stat);
    } else if (t == "TRAWKA") {
      DrawGrassSymbol(s_, mode_, group_, column_, TerrainRows(), r_.Mb, x_, yAxis_, yTerrain_, r_.Dnv, divisor_,
                      r_.Stat);
    } else if (t == "ROW" || t == "NASYP") {
      // Ditches and embankments have no symbol of their own.
    } else if (t == "PLIK") {
      // The block stands on the RC2 level, or on the RC1 level when that code is empty. Kind holds
      // the block's file name; signs of the sizes are dropped.
      const double level = r_.RC2.empty() ? r_.RC1v : r_.RC2v;
      v_.InsertBlockFile(mode_, group_, column_, 0, k, x_, LevelToSheetY(s_, level), std::fabs(r_.Dnv),
                         std::fabs(r_.Dwv));
    } else if (t == "LINIA" || t == "KABEL" || (!t.empty() && r_.ID == "uzbr")) {
      // Also the fallback for a "uzbr" row whose type no earlier branch recognised.
      Cables();
    }
  }

 private:
  int32_t TerrainRows() const { return s_.DP().TerenSpr.RecordCount(); }
  void C(double x, double radius, double guard, double wall) {
    DrawRoundSection(s_, mode_, group_, column_, layer_, x, yAxis_, radius, guard, wall, divisor_);
  }
  // Takes width before height, while DrawRectSection is given height before width; swapping them
  // turns the rectangle on its side.
  void R(double x, double w, double h) {
    DrawRectSection(s_, mode_, group_, column_, layer_, x, yAxis_, h, w, divisor_);
  }

  // Draws the connecting pipe, doubled for network kind 2 or kind CIEP., then the vertical lines
  // that join it to the profile's own pipe.
  void Connection() {
    const double dd = r_.Dnv;
    const bool two = pj_.NetworkKind == 2 || r_.Kind == "CIEP.";
    const double o = 0.8 * dd / divisor_;
    const double outer = dd + 2 * wall_;
    if (pj_.SectionShape == 1) {
      if (two) {
        R(x_ - o, dd, dd);
        R(x_ + o, dd, dd);
        R(x_ - o, outer, outer);
        R(x_ + o, outer, outer);
      } else {
        R(x_, dd, dd);
        R(x_, outer, outer);
      }
    } else if (two) {
      C(x_ - o, dd / 2, dd / 2, wall_);
      C(x_ + o, dd / 2, dd / 2, wall_);
    } else {
      C(x_, dd / 2, dd / 2, wall_);
    }
    // No joining lines within 0.5 of the route's start, nor for a connection with Odl up to 0.5
    // when the project's flow option is off.
    if (!(r_.Mb > 0.5 && (pj_.Flow || r_.Odl > 0.5))) return;
    double to;
    // The lines stop at the nearer edge of the profile's pipe; an axis between bottom and top
    // already meets it and needs none.
    if (yAxis_ > yTop_) to = yTop_;
    else if (yAxis_ < yBottom_) to = yBottom_;
    else return;
    // These are the sides of the paired pipes: the centre offset 0.8 plus and minus half a
    // diameter gives 1.3 and 0.3.
    const double a = 1.3 * dd / divisor_, b = 0.3 * dd / divisor_, half = (dd / 2) / divisor_;
    const std::vector<double> xs = two ? std::vector<double>{x_ - a, x_ - b, x_ + a, x_ + b}
                                       : std::vector<double>{x_ - half, x_ + half};
    for (double lx : xs) v_.DrawLine(mode_, group_, column_, lx, yAxis_, lx, to, 0, 0);
  }

  void OtherRoute() {
    const double dd = r_.Dnv, D = r_.Dwv, s = dd + 2 * wall_;
    // True when the outer size D is no larger than the pipe with its estimated wall. With dd = 0.2
    // and wall 0.005, s is 0.21: D = 0.2 fits and is drawn as a walled pipe, D = 0.3 gets an
    // outline of its own.
    const bool fits = D - s <= 0.0001;
    if (r_.OtherKind == 2) {
      // The pair is spread by the size that is really drawn outside, so larger casings keep the
      // same proportion between them.
      const double od = 0.8 * dd / divisor_, oD = 0.8 * D / divisor_;
      if (r_.OtherShape == 1) {
        if (fits) {
          R(x_ - od, dd, dd);
          R(x_ + od, dd, dd);
          R(x_ - od, s, s);
          R(x_ + od, s, s);
        } else {
          R(x_ - oD, dd, dd);
          R(x_ + oD, dd, dd);
          R(x_ - oD, D, D);
          R(x_ + oD, D, D);
        }
      } else if (fits) {
        C(x_ - od, dd / 2, dd / 2, wall_);
        C(x_ + od, dd / 2, dd / 2, wall_);
      } else {
        // Wall 0 here, since the separate outline of size D takes the wall's place.
        C(x_ - oD, dd / 2, dd / 2, 0);
        C(x_ + oD, dd / 2, dd / 2, 0);
        C(x_ - oD, D / 2, D / 2, 0);
        C(x_ + oD, D / 2, D / 2, 0);
      }
    } else if (r_.OtherShape == 1) {
      R(x_, dd, dd);
      if (fits) R(x_, s, s);
      else R(x_, D, D);
    } else if (fits) {
      C(x_, dd / 2, dd / 2, wall_);
    } else {
      C(x_, dd / 2, dd / 2, 0);
      C(x_, D / 2, D / 2, 0);
    }
  }

  void Cables() {
    const double dd = r_.Dnv, radius = dd / 2;
    // Scale for DrawCircle in tenths of the vertical scale: 10 when the divisor is the vertical
    // scale itself, 50 when it is five times as large.
    const int scale = static_cast<int>(std::lround(divisor_ / v_.VertScale * 10));
    auto circle = [&](double cx) { v_.DrawCircle(mode_, group_, column_, cx, yAxis_, 0, radius, scale); };
    const int n = CableCount(r_.Kind);
    if (r_.Kind == "ENERG." && yAxis_ > yTerrain_) {  // an overhead power line
      // An ENERG. row above the terrain shows two circles whose centres are two diameters apart,
      // whatever the count.
      circle(x_ - dd / divisor_);
      circle(x_ + dd / divisor_);
    } else if (n > 1) {
      // Bounded by what a two-digit count can say.
      for (int i = 1; i <= n; ++i) circle(x_ + CableOffset(i, n) * dd / divisor_);
    } else {
      circle(x_);
    }
  }

  TProfileSheet& s_;
  uint8_t mode_;
  int group_, column_;
  const Row& r_;
  const Project& pj_;
  // yBottom_ and yTop_ belong to the profile's own pipe, the other heights to the crossing object.
  double x_, yAxis_, ySurface_, yTerrain_, yBottom_, yTop_;
  int layer_;
  view::TFormView& v_;
  double wall_ = 0, divisor_ = 1;
};

// The description filter of the list, off again on every way out.
class RowFilter {
 public:
  // The expression goes in before filtering is switched on, so the cursor is not filtered by an
  // older one; the destructor undoes it in reverse.
  explicit RowFilter(tables::Cursor& c) : c_(c) {
    c_.SetFilter(kRowFilter);
    c_.SetFiltered(true);
  }
  ~RowFilter() {
    c_.SetFiltered(false);
    c_.SetFilter("");
  }

 private:
  tables::Cursor& c_;
};

}  // namespace

// Walks the description list in drawing direction and for each row in range draws symbol, status
// cross, level marker and description. The direction matters because the datum step and the
// description lanes both build on the row before.
void DrawCrossings(TProfileSheet& s, uint8_t mode, int group, int column, double startOffset) {
  TProfileSheetState& st = s.State;
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  // The sheet's running values start afresh for each call, even when the list turns out to be
  // closed.
  s.LastTableValueX = 0;
  st.CurrentDatum = st.ProfileDatum;
  s.LastComparisonLevel = st.ProfileDatum;
  // One state for the whole pass; creating it per row would let descriptions overlap.
  TDescriptionRunState run(startOffset);

  Project pj;
  tables::Cursor& project = dp.ProjektyPom;
  pj.Axes = WholeNumber(project.Fields(f::Kt).AsFloat()) >= 1;
  pj.NetworkKind = WholeNumber(project.Fields(f::Mb).AsFloat());
  pj.SectionShape = project.Fields(f::Obiekt).AsInteger();
  pj.Flow = project.Fields(f::ODC).AsInteger() >= 1;
  const int32_t wersja = project.Fields(f::Wersja).AsInteger();
  const bool depths = s.Word(16) & 0x20;

  tables::Cursor& c = dp.OpisyPom;
  if (!c.Active()) return;
  // Stays on until the function returns; First or Last below must come after it to land on a
  // matching row.
  RowFilter filter(c);
  const int dir = st.Direction;
  if (dir == 1) c.First();
  else c.Last();
  for (; dir == 1 ? !c.Eof() : !c.Bof(); dir == 1 ? c.Next() : c.Prior()) {
    Row r = ReadRow(c);
    // Chainage in whole hundredths, the unit of StartPZ and EndPZ: 12.34 becomes 1234. Rows
    // skipped here do not touch the datum, so the next step is measured from the last row drawn.
    const double key = std::round(r.Mb * 100);
    if ((st.StartFound && key < st.StartPZ) || (st.EndFound && key > st.EndPZ)) continue;
    const double x = (dir == 1 ? r.Mb - st.StartMb : st.EndMb - r.Mb) / v.HorzScale + st.SheetStartX;
    if (st.DatumVaries) {
      st.CurrentDatum = ComparisonLevelAt(s, r.Mb);
      // The step is the change since the previous drawn row: from 100 to 98 gives -2.
      // LastComparisonLevel may be updated only after this line.
      st.DatumStep = st.CurrentDatum != s.LastComparisonLevel ? st.CurrentDatum - s.LastComparisonLevel : 0;
      s.LastComparisonLevel = st.CurrentDatum;
    } else {
      st.DatumStep = 0;
    }

    // With Axes on, RN4 is the middle: 100 with RN2 = 0.4 gives a bottom of 99.8. The rounding
    // then removes floating-point residue before the heights are compared.
    double bottom = pj.Axes ? r.RN4 - 0.5 * r.RN2 : r.RN4;
    bottom = std::round(bottom * 100000) / 100000;
    const double yBottom = LevelToSheetY(s, bottom), yTop = LevelToSheetY(s, bottom + r.RN2);
    double yAxis = LevelToSheetY(s, r.RC1v);
    const bool existing = r.Stat == "ISTN." || r.Stat == "LIKW." || r.Stat == "NIECZ.";
    // Objects that exist already, including those to be removed or out of use, are set against the
    // RTi terrain, the rest against RTp.
    const double yTerrain = LevelToSheetY(s, existing ? r.RTi : r.RTp);
    const double ySurface = IsSurface(r.Type) ? yAxis : LevelToSheetY(s, r.RC2v);
    const int layer = r.Type == "Armatura" ? 6 : r.Category == 32 ? 10 : 9;
    v.SelectLayer(mode, layer);
    Symbol(s, mode, group, column, r, pj, x, yAxis, ySurface, yTerrain, yBottom, yTop, layer).Draw();

    const TDescriptionLines lines = ChooseDescriptionLines(
        wersja, {c.Fields(compute::DescriptionRowPosition(d::Text1)).AsString(), c.Fields(compute::DescriptionRowPosition(d::Text2)).AsString(), c.Fields(compute::DescriptionRowPosition(d::Ozn1)).AsString(),
                 c.Fields(compute::DescriptionRowPosition(d::Ozn2)).AsString(), c.Fields(compute::DescriptionRowPosition(d::Opis1)).AsString(), c.Fields(compute::DescriptionRowPosition(d::Opis2)).AsString()});

    // Status cross over what is to be removed or is out of use.
    const TStatusCross cross = StatusCrossOf(r.Stat, lines.Line1, r.Type, r.Dnv, v.HorzScale, v.VertScale);
    if (cross.Draw) {
      v.SelectLayer(mode, layer);
      // Lowers the cross a little onto the surface. The symbol is drawn already, but the
      // description step below gets the lowered yAxis too.
      if (cross.Surface) yAxis -= 0.05 / v.VertScale;
      const double h = cross.Half;
      const TTaggedPoint a[] = {{x - h, yAxis - h}, {x + h, yAxis + h}};
      const TTaggedPoint b[] = {{x - h, yAxis + h}, {x + h, yAxis - h}};
      v.DrawPolyline(mode, group, column, 0, 0, a, 1, 0, 0.3);
      v.DrawPolyline(mode, group, column, 0, 0, b, 1, 0, 0.3);
    }

    // Level marker at the utility.
    const bool marked = r.ID == "uzbr" || r.ID == "droga" || r.ID == "teren" || r.ID == "sk" || r.ID == "ski";
    if (!lines.Line1.empty() && (!r.RC1.empty() || !r.RC2.empty()) && marked && r.Type != "OGRODZENIE") {
      std::string letterA, letterB;
      double row = 0;
      ParseLevelMarkerCodes(r.RC1, r.RC2, letterA, row, row, letterB);
      auto side = [](const std::string& l) { return l == "L" || l == "l" || l == "P" || l == "p"; };
      const int style = depths ? 1 : 0;
      auto marker = [&](double level, bool shortLeader, int markerRow, int hs, int vs) {
        // As a depth the value is relative to RTp, so a level of 98.5 under terrain 100 shows
        // -1.5. The marker's position still uses the level itself.
        const double shown = depths ? level - r.RTp : level;
        DrawLevelMarker(s, mode, group, column, style, shortLeader, x, LevelToSheetY(s, level), r.Dnv, markerRow, shown,
                        hs, vs);
      };
      auto sides = [](const std::string& l, int& hs, int& vs) {
        // The letter's kind sets left (L) or right (P), its case up or down: "l" gives -1, -1 and
        // "P" gives 1, 1.
        hs = (l == "L" || l == "l") ? -1 : 1;
        vs = (l == "L" || l == "P") ? 1 : -1;
      };
      int hs = 1, vs = 1;
      // At most one marker per row: the first code's letter wins, then the second's, and without
      // letters the category must be switched on in word 20.
      if (side(letterA)) {
        sides(letterA, hs, vs);
        marker(r.RC1v, true, static_cast<int>(row), hs, vs);
      } else if (side(letterB)) {
        sides(letterB, hs, vs);
        // For road and terrain rows the level is taken from RC1v even if the letter came from the
        // second code.
        marker(r.ID == "droga" || r.ID == "teren" ? r.RC1v : r.RC2v, true, static_cast<int>(row), hs, vs);
      } else if (s.Word(20) > 0 && (s.Word(20) & r.Category) != 0) {
        const TCornerSides corner = LeaderCornerDirection(s, 6);
        // Without letters the axis level is preferred; RC2v is used when RC1 is empty and the row
        // is neither terrain nor road.
        const bool axis = !r.RC1.empty() || r.ID == "teren" || r.ID == "droga";
        marker(axis ? r.RC1v : r.RC2v, false, 0, corner.Horizontal, corner.Vertical);
      }
    }

    // Last, so texts and leader follow the symbol. It still needs the list cursor on this row,
    // moves the route cursor, and updates run for the next row.
    DescribeCrossingRow(s, mode, group, column,
                        TCrossingRowValues{x, yAxis, ySurface, yTerrain, yBottom, r.Category, r.Type, r.Kind}, lines,
                        run);
  }
}

}  // namespace profile
