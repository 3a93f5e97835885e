// Unit RysProfil (pipe segments on the profile).
#include "profile/PipeSegments.h"

#include <cmath>
#include <string_view>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "compute/OneOf.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/SegmentLabels.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;
namespace dv = data::derived;

namespace {

using compute::OneOf;

// Walks the route rows once and draws, for each segment in the chosen range, the pipe, its casing,
// the guide lines and the table values. The first row only supplies the start node; every later
// row describes the segment that ends at its own node, so the start side comes from values carried
// over from the row before. Set-backs shorten the pipe from the node's chainage to its wall. Slope
// and material labels are held back while neighbouring segments agree and are written when the run
// breaks, the last ones after the loop.
bool WellType(std::string_view typ) {
  return OneOf(typ, {"STUDNIA", "STUDZIENKA", "KOMORA", "ZBIORNIK", "OSADNIK", "WPUST"});
}

// Empty text gives a NUL, which equals no letter, so a node without a size never counts as "B".
char FirstLetterUpper(std::string_view s) {
  return s.empty() ? '\0' : text::Cp1250Upper(s[0]);
}

}  // namespace

double NodeSetBack(const TSetBackNode& n, TSetBackRole role, bool branch, bool pressure) {
  const std::string index = text::PolishUpper(n.Index);
  // Z in the index is enough by itself, while U counts only when Stat is filled in.
  const bool zu = index.find('Z') != std::string::npos || (!n.Stat.empty() && index.find('U') != std::string::npos);
  // The first matching case wins, so the order matters. For a Z node with Inner 1.2 and Outer 1.5,
  // a segment ends 0.75 m before the node and the next one starts 0.6 m after it.
  double out;
  if (OneOf(n.Typ, {"KOLUMNA", "BUDYNEK", "WYLOT", "WLOT", "SLUPEK", "PODPORA", "ZNACZNIK"}) ||
      (n.Typ == "STUDNIA" && n.NodeKind == "WODOMIERZOWA"))
    out = 0;
  else if (role != TSetBackRole::FirstStart && n.Typ == "WPUST" && OneOf(n.NodeKind, {"ACO", "KORYTO"}))
    out = 0;
  else if (role != TSetBackRole::FirstStart && zu)
    // The pipe ends at the outer wall of such a node and starts again at its inner one.
    out = role == TSetBackRole::End ? n.Outer / 2 : n.Inner / 2;
  else if (role == TSetBackRole::FirstStart && branch && WellType(n.Typ))
    out = n.Outer / 2;
  else
    out = n.Inner / 2;
  // Runs after the cases above so that it can override them: in a pressure network the pipe goes
  // on to the centre of these wells. NodeKind and Kind are two different fields, and a size
  // beginning with "B" keeps its set-back.
  if (pressure && WellType(n.Typ) &&
      (OneOf(n.NodeKind, {"ZASUW", "POMP", "C.O.", "POMIAROWA", "WODOMIERZOWA"}) || n.Kind.empty()) &&
      FirstLetterUpper(n.Dn) != 'B')
    out = 0;
  return out;
}

std::string FormatTableAngle(double degrees, int decimals) {
  // The magnitude is tested, so negative angles gain the extra digit too: with decimals 1, 12.34
  // becomes 12.3° and -0.42 stays -0.42°.
  return FormatFixedDot(degrees, std::fabs(degrees) < 1 ? decimals + 1 : decimals) + "°";
}

namespace {

constexpr double kPi = 3.14159265358979323846;
double Degrees(double r) { return r * 180 / kPi; }

// One object serves one drawing pass. Its readers look at the row under the route cursor, so
// whatever the next segment needs must be saved before the cursor moves.
class PipeWalk {
 public:
  PipeWalk(TProfileSheet& s, uint8_t mode, int group, int column)
      : mode_(mode),
        group_(group),
        column_(column),
        s_(s),
        st_(s_.State),
        v_(s_.View),
        dp_(s_.DP()),
        route_(dp_.TrasaPom) {}

  void Draw();

 private:
  // With SheetStartX 20, StartMb 100, EndMb 150 and HorzScale 0.5, chainage 110 lies at 40 in
  // direction 1; otherwise it is measured back from EndMb and lies at 100.
  double X(double mb) const {
    return st_.Direction == 1 ? st_.SheetStartX + (mb - st_.StartMb) / v_.HorzScale
                              : st_.SheetStartX + (st_.EndMb - mb) / v_.HorzScale;
  }
  std::string Text(int field) { return route_.Fields(field).AsString(); }
  double Num(int field) { return route_.Fields(field).AsFloat(); }
  // Dn is read twice on purpose: the entered text for its first letter and the derived number for
  // the width.
  TSetBackNode Node() {
    TSetBackNode n;
    n.Typ = Text(dv::Typ);
    n.NodeKind = Text(dv::Rodz);
    n.Kind = Text(f::Rodz);
    n.Dn = Text(f::Dn);
    n.Index = route_.FieldByName("Index").AsString();
    n.Stat = Text(f::Stat);
    n.Inner = Num(dv::Dn);
    n.Outer = Num(dv::Dw);
    return n;
  }
  // Labels the run with prevSlope_, so it has to be called before that is overwritten with the
  // current row's slope. The description run depends on its previous texts in the same way.
  void CloseSlopeRun(double endX) {
    DrawSegmentSlopeLabel(s_, mode_, group_, column_, pointCount_, slopeRunStart_, endX, slopeRunLength_, prevSlope_,
                          false);
  }
  void CloseDescriptionRun(double endX) {
    DrawSegmentMaterialLabel(s_, mode_, group_, column_, pointCount_, descRunStart_, endX, descRunLength_, prevText1_,
                             prevText2_, labelLevel_, labelSign_, s_.Style(24).Height, s_.Style(24).WidthFactor);
  }
  void TableLength(double mb, double odl, double segStart, double nodeX);

  const uint8_t mode_;
  const int group_, column_;
  // The references after this one are initialised from it in declaration order, so their order
  // must be kept.
  TProfileSheet& s_;
  TProfileSheetState& st_;
  view::TFormView& v_;
  data::TDP& dp_;
  tables::Cursor& route_;

  int pointCount_ = 0;
  double labelBase_ = 0, labelSign_ = 0, labelLevel_ = 0;
  // The starts are sheet positions in millimetres, the lengths are sums in metres.
  double slopeRunStart_ = 0, slopeRunLength_ = 0, descRunStart_ = 0, descRunLength_ = 0;
  double prevSlope_ = 0;
  std::string prevText1_, prevText2_;
};

void PipeWalk::TableLength(double mb, double odl, double segStart, double nodeX) {
  // A segment of 0.8 mm or less on the sheet has no room for its text: 0.3 m at HorzScale 0.5 is
  // 0.6 mm and is left out.
  if (s_.Option(13, 7) || !(s_.RowOn(26) || s_.RowOn(27)) || !(odl / v_.HorzScale > 0.8)) return;
  // Goes back half the segment from its end node, which gives the middle in either direction.
  const double x = nodeX - st_.Direction * odl * 0.5 / v_.HorzScale;
  const double y = s_.RowBottom[s_.RowOn(26) ? 26 : 27] + 1;
  const int step = static_cast<int>(std::lround(s_.Float(11)));
  const data::TRoundedValue rOdl = RoundChainage(s_, true, step, false, odl, v_.HorzScale);
  const data::TRoundedValue rMb = RoundChainage(s_, true, step, false, mb, v_.HorzScale);
  const data::TRoundedValue rStart = RoundChainage(s_, true, step, false, segStart, v_.HorzScale);
  // Subtracting the rounded chainages makes the lengths add up to the chainages shown. If 10.04
  // and 20.06 round to 10.0 and 20.1, this gives 10.1, although the segment is 10.02 long.
  const double shown = rMb.Value - rStart.Value;
  std::string text;
  if (s_.Option(1, 3)) {
    const double h6 = s_.Style(6).Height;
    // The rounded chainages may show another length than the rounded segment: the exact one in brackets.
    if (std::fabs(shown - rOdl.Value) >= 0.01 && (mode_ == 0 || s_.Option(2, 0)))
      v_.DrawText(mode_, group_, column_, 0, "[" + FormatFixedDot(odl, 2) + "]", x, y - h6 - 1, 0.75 * h6,
                  s_.Option(2, 0) ? 0 : 8, 0, 1, 6);
    text = FormatFixedDot(shown, rMb.Decimals);
  } else {
    text = FormatFixedDot(odl, 2);
  }
  if (v_.HorzScale != v_.BaseHorzScale)
    v_.DrawText(mode_, group_, column_, 1, std::string(cad::kUnderlineMark) + text, x, y, 0, 0, 0, 1, 6);
  else
    v_.DrawText(mode_, group_, column_, 0, text, x, y, 0, 0, 0, 1, 6);
}

void PipeWalk::Draw() {
  const int angleDecimals = s_.Option(1, 8) ? 0 : 1;
  tables::Cursor& profile = dp_.ProfilePom;
  tables::Cursor& project = dp_.ProjektyPom;
  const std::string coverText = profile.Fields(f::RC3).AsString(), depthText = profile.Fields(f::RC4).AsString();
  // Text that holds no number counts as 0, which switches the matching guide line off.
  const double minCover = ReadLeadingNumber(coverText).value_or(0);
  const double maxDepth = ReadLeadingNumber(depthText).value_or(0);
  st_.CurrentDatum = st_.ProfileDatum;
  s_.LastComparisonLevel = st_.CurrentDatum;

  const auto& cfg = s_.Config();
  const double f21 = s_.Float(21);
  const double frameTop = st_.FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2];
  // The sign of the setting picks the edge that labels are measured from: 2 puts them 20 mm above
  // the bottom of row 0, -2 puts them 20 mm below the frame top, and 0 near the middle.
  if (f21 > 0) {
    labelBase_ = s_.RowBottom[0];
    labelSign_ = -10;
  } else if (f21 == 0) {
    labelBase_ = (frameTop + s_.RowBottom[0]) / 2 - 10;
    labelSign_ = 1;
  } else {
    labelBase_ = frameTop;
    labelSign_ = 10;
  }
  tables::Field& ownClearance = profile.Fields(f::RN4);
  // The profile's own value wins whenever it is filled in, so an entered 0 turns the lines off
  // even if the project has a clearance. A value of 500 becomes 0.5 m, or 5 mm at VertScale 0.1.
  const double clearance =
      (ownClearance.IsNull() ? project.Fields(f::RN4).AsFloat() : ownClearance.AsFloat()) / 1000 / v_.VertScale;
  const bool branch = profile.Fields(f::Profil).AsInteger() > 0;
  const bool pressure = project.Fields(f::ODC).AsInteger() > 0;
  const int32_t wersja = project.Fields(f::Wersja).AsInteger();
  // The precision switch of the segments sheet: 10000 for two decimals, 100000 for three.
  const double precisionFactor = s_.P.DM->RoutePrecision() >= 3 ? 100000 : 10000;
  const double below = st_.LevelRefBelow;
  const int d = st_.Direction;

  pointCount_ = route_.RecordCount();
  route_.First();
  if (route_.Eof()) return;
  double startSetBack = NodeSetBack(Node(), TSetBackRole::FirstStart, branch, pressure);
  double prevRTp = Num(f::RTp), prevDx = Num(dv::Dx);
  std::string prevTyp = Text(dv::Typ);
  char prevDnLetter = FirstLetterUpper(Text(f::Dn));
  double prevX = X(st_.StartMb);
  slopeRunStart_ = descRunStart_ = prevX;
  double lastEndSetBack = 0;
  // Stays 1 until a segment has been drawn, which marks both the first run and, after the loop, a
  // drawing without segments.
  int counter = 1;

  for (route_.Next(); !route_.Eof(); route_.Next()) {
    if (st_.EndFound && route_.Fields(f::PZ).AsInteger() > st_.EndPZ) break;
    const double mb = Num(f::Mb), odl = Num(f::Odl);
    const double segStart = mb - odl;
    // The datum is taken at the segment's start, and the step is its change since the previous
    // row. This also runs for rows before the range, so the first drawn segment gets the step from
    // its real neighbour.
    if (st_.DatumVaries) {
      st_.CurrentDatum = ComparisonLevelAt(s_, segStart);
      st_.DatumStep = st_.CurrentDatum - s_.LastComparisonLevel;
      s_.LastComparisonLevel = st_.CurrentDatum;
    } else {
      st_.DatumStep = 0;
    }
    labelLevel_ = SheetYToLevel(s_, f21 * 10 + labelBase_);
    const TSetBackNode node = Node();
    const double endSetBack = NodeSetBack(node, TSetBackRole::End, branch, pressure);
    double slope = Num(f::RN3), alternative = Num(f::OtherEnd(f::RN4));
    // After the swap the other slope drives the geometry and the main label, and the first becomes
    // the alternative.
    if (s_.Word(11) & 0x100 && Text(f::OtherEnd(f::RC3)).empty()) std::swap(slope, alternative);
    const double nodeX = X(mb);
    const double dx = Num(dv::Dx);

    std::string text1, text2;
    // Bit 0x2 chooses which text comes first and 0x4 adds the other one: 5 gives Ozn2 then Opis2,
    // 7 gives them the other way round.
    if (!(wersja & 0x1)) {
      text1 = Text(dv::Text2);
    } else {
      text1 = Text(wersja & 0x2 ? dv::Opis2 : dv::Ozn2);
      if (wersja & 0x4) text2 = Text(wersja & 0x2 ? dv::Ozn2 : dv::Opis2);
    }

    if (!st_.StartFound || route_.Fields(f::ODC).AsInteger() >= st_.StartPZ) {
      // Levels are moved along the slope from the node to the pipe's end: a set-back of 0.6 m at
      // slope 0.02 shifts the level by 0.012 m. A positive Dx at the node leaves its level as it
      // stands.
      double startLevel = Num(f::RN2) + (prevDx > 0 ? 0 : startSetBack * slope);
      double endLevel = Num(f::RN4) - (dx > 0 ? 0 : endSetBack * slope);
      const double startY = LevelToSheetY(s_, startLevel), endY = LevelToSheetY(s_, endLevel);
      const double pipeStartX = X(segStart + startSetBack);
      // Here the wall outline starts 0.25 m earlier, inside the set-back; the casing and guide
      // lines keep the normal start.
      const bool dropIn = Num(f::RN1) > 0 && text::PolishUpper(Text(f::OtherEnd(f::RC1))).find('W') != std::string::npos;
      const double outlineStartX = dropIn ? X(segStart + startSetBack - 0.25) : pipeStartX;

      // The alternative is labelled only if it differs at the chosen precision: 0.01234 and
      // 0.01231 both give 123 at 10000, but 1234 and 1231 at 100000.
      if ((mode_ == 0 || s_.Option(2, 1)) &&
          std::lround(precisionFactor * alternative) != std::lround(precisionFactor * slope))
        DrawSegmentSlopeLabel(s_, mode_, group_, column_, pointCount_, prevX, nodeX, odl, alternative, true);

      // A run of equal slopes ends at a node whose size begins with "B", and with "Spadki między
      // punktami trasy" at every well.
      const bool bNode = prevDnLetter == 'B';
      // Keeps both labels clear of the node: the old run stops one set-back before it and the new
      // one starts one after it.
      const double bShift = bNode ? d * startSetBack / v_.HorzScale : 0;
      const double runPart = Num(f::OtherEnd(f::Odl));
      if (counter == 1) {
        if (bNode) slopeRunStart_ = pipeStartX;
        slopeRunLength_ = runPart;
        descRunLength_ = odl;
      } else {
        // Slopes are compared with a tolerance because they are floating-point values.
        if (std::fabs(slope - prevSlope_) <= 1e-7 && !bNode && (!s_.Option(1, 12) || !WellType(prevTyp))) {
          slopeRunLength_ += runPart;
        } else {
          CloseSlopeRun(prevX - bShift);
          slopeRunStart_ = prevX + bShift;
          slopeRunLength_ = runPart;
        }
        // Only the first text decides whether a new run begins.
        if (text1 != prevText1_) {
          CloseDescriptionRun(prevX);
          descRunStart_ = prevX;
          descRunLength_ = odl;
        } else {
          descRunLength_ += odl;
        }
      }

      v_.SelectLayer(mode_, 16);
      if (s_.RowOn(17))
        v_.DrawText(mode_, group_, column_, 1, FormatTableAngle(Num(f::Kt), angleDecimals), prevX - 0.5,
                    s_.RowBottom[16] - 1, 0, 0, 90, 2, 2);
      if (s_.RowOn(18)) {
        // Each arctangent is the pipe's angle from the vertical, so the difference is the bend at
        // the node. Going from slope 0 to 0.01 gives about -0.57°.
        const double vertical = Degrees(std::atan2(1, slope)) - Degrees(std::atan2(1, prevSlope_));
        v_.DrawText(mode_, group_, column_, 1, FormatTableAngle(vertical, angleDecimals), prevX - 0.5,
                    s_.RowBottom[17] - 1, 0, 0, 90, 2, 2);
      }
      TableLength(mb, odl, segStart, nodeX);

      const double inner = Num(dv::OtherEnd(dv::Dn));
      // Moves the levels from the reference point to the pipe axis, which the outline expects.
      // With an inner size of 0.4 m, a below of 0 adds 0.2 m and 0.5 adds nothing.
      startLevel += (0.5 - below) * inner;
      endLevel += (0.5 - below) * inner;
      const double pipeLength = odl - endSetBack - startSetBack;
      const double pipeEndX = pipeStartX + d * pipeLength / v_.HorzScale;
      if (inner > 0) {
        v_.SelectLayer(mode_, 8);
        DrawPipeOutline(s_, mode_, group_, column_, 0, outlineStartX, LevelToSheetY(s_, startLevel), pipeEndX,
                        LevelToSheetY(s_, endLevel), LevelToSheetY(s_, endLevel - slope * 0.08), inner,
                        Num(dv::OtherEnd(dv::RC2)), 1);
      }
      const double casing = Num(dv::OtherEnd(dv::RC3));
      // The sheet positions startY and endY were taken before the levels moved to the axis, so the
      // casing needs the same rise in millimetres.
      const double axisRise = (0.5 - below) * inner / v_.VertScale;
      if (casing > Num(dv::OtherEnd(dv::RC1))) {
        // Selected again because the outline above may have left the axis layer on.
        v_.SelectLayer(mode_, 8);
        DrawPipeOutline(s_, mode_, group_, column_, -1, pipeStartX, startY + axisRise, pipeEndX, endY + axisRise,
                        endY + axisRise, casing, 0, 2);
      }

      // Guide lines for the screen only (negative colours never reach a file).
      constexpr int kScreenOnly = -1, kGrey = -8;
      if (clearance > 0) {
        v_.SelectLayer(mode_, 14);
        // Measured from the reference point: with 0.4 m inside, below 0, VertScale 0.1 and 5 mm
        // clearance, the upper line lies 9 mm above it and the lower one 5 mm below.
        const double up = (1 - below) * inner / v_.VertScale + clearance;
        const double down = below * inner / v_.VertScale + clearance;
        v_.DrawLine(mode_, group_, column_, pipeStartX, startY + up, pipeEndX, endY + up, 0, kScreenOnly);
        v_.DrawLine(mode_, group_, column_, pipeStartX, startY - down, pipeEndX, endY - down, 0, kScreenOnly);
      }
      const double rtp = Num(f::RTp);
      if (minCover != 0) {
        v_.Out().CurrentLayer = 14;
        v_.DrawLine(mode_, group_, column_, pipeStartX, LevelToSheetY(s_, prevRTp - minCover), pipeEndX,
                    LevelToSheetY(s_, rtp - minCover), 0, kGrey);
      }
      // An equal depth would only repeat the line just drawn.
      if (maxDepth != 0 && maxDepth != minCover) {
        v_.Out().CurrentLayer = 14;
        v_.DrawLine(mode_, group_, column_, pipeStartX, LevelToSheetY(s_, prevRTp - maxDepth), pipeEndX,
                    LevelToSheetY(s_, rtp - maxDepth), 0, kGrey);
      }
      ++counter;
    }

    // Done for skipped rows as well, because the first drawn segment needs its start node from the
    // row before the range.
    prevRTp = Num(f::RTp);
    prevDx = dx;
    prevTyp = node.Typ;
    prevDnLetter = FirstLetterUpper(node.Dn);
    prevSlope_ = slope;
    prevText1_ = std::move(text1);
    prevText2_ = std::move(text2);
    prevX = nodeX;
    lastEndSetBack = endSetBack;
    // The same node now acts as a start, where the set-back may differ from the one used for the
    // end.
    startSetBack = NodeSetBack(node, TSetBackRole::LaterStart, branch, pressure);
  }

  v_.SelectLayer(mode_, 15);
  // The last runs have met no break, so they are closed here; if nothing was drawn there is no run
  // to label.
  if (counter > 1) {
    CloseSlopeRun(prevX - (prevDnLetter == 'B' ? d * lastEndSetBack / v_.HorzScale : 0));
    CloseDescriptionRun(prevX);
  }
}

}  // namespace

// A new walker for each call keeps runs from leaking between drawings, but the datum values in the
// sheet and the route cursor's position do change.
void DrawPipeSegments(TProfileSheet& s, uint8_t mode, int group, int column) {
  PipeWalk(s, mode, group, column).Draw();
}

}  // namespace profile
