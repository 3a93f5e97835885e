// Unit RysPlan (segment labels on the plan).
#include "plan/PlanSegments.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "cad/DrawingOutput.h"
#include "compute/RouteAccessors.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "plan/PlanNodes.h"
#include "plan/PlanUnits.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/ProfileSheet.h"
#include "profile/SegmentLabels.h"
#include "profile/SheetConversions.h"
#include "view/FormView.h"

namespace plan {

namespace f = data::field;
namespace d = data::derived;

namespace {

// Margin in metres for the limits in StartShaftSize: a pipe size of 0.35 that was stored as
// 0.35000001 still falls in the class up to 0.35.
constexpr double kTolerance = 0.0001;
constexpr double kDegree = std::numbers::pi / 180;

struct TVec {
  double X = 0, Y = 0;
};
TVec operator+(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y}; }
TVec operator-(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y}; }
TVec operator*(double s, TVec a) { return {s * a.X, s * a.Y}; }
// Unit vector at an angle counted from +X towards +Y: 0 gives (1, 0), 90 gives (0, 1).
TVec Along(double degrees) { return {std::cos(degrees * kDegree), std::sin(degrees * kDegree)}; }

// Cuts spaces only, not tabs; a text of nothing but spaces becomes empty.
std::string Trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A leading number of a text typed by the user; a text that holds none counts as 0.
double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value_or(0); }

double Chars(std::string_view s) { return static_cast<double>(text::Utf8Length(s)); }

// A text's width on the sheet (millimetres) in style s: 0.8 x height x width factor per character.
double TextWidth(const profile::TProfileSheet& s, std::string_view text, int style) {
  // With a height of 2.5, a width factor of 1 and 10 characters this gives 0.8 x 2.5 x 1 x 10 = 20
  // mm.
  return 0.8 * StyleHeight(s, style) * StyleWidth(s, style) * Chars(text);
}

// The fields of the segment's end row that the label reads.
struct TSegmentRow {
  std::string Typ, Rodz, RC3, RC4, Text2;
  double X = 0, Y = 0, OX = 0, OY = 0;
  double RN2 = 0, RN3 = 0, RN4 = 0, ORN4 = 0;
  double ODn = 0, Az = 0, Odl = 0, Mb = 0;
  bool ORC3Empty = true;
  int M7 = 0;
};

// Reads the row the cursor stands on and does not move it. Fields taken through OtherEnd belong to
// the segment's start. RC3 and RC4 are trimmed because DrawPlanSegment compares them with "-".
TSegmentRow ReadSegmentRow(tables::Cursor& route) {
  TSegmentRow r;
  r.Typ = route.Fields(d::Typ).AsString();
  r.Rodz = route.Fields(d::Rodz).AsString();
  r.RC3 = Trimmed(route.Fields(f::RC3).AsString());
  r.RC4 = Trimmed(route.Fields(f::RC4).AsString());
  r.Text2 = route.Fields(d::Text2).AsString();
  r.X = route.Fields(f::X).AsFloat();
  r.Y = route.Fields(f::Y).AsFloat();
  r.OX = route.Fields(f::OtherEnd(f::X)).AsFloat();
  r.OY = route.Fields(f::OtherEnd(f::Y)).AsFloat();
  r.RN2 = route.Fields(f::RN2).AsFloat();
  r.RN3 = route.Fields(f::RN3).AsFloat();
  r.RN4 = route.Fields(f::RN4).AsFloat();
  r.ORN4 = route.Fields(f::OtherEnd(f::RN4)).AsFloat();
  r.ODn = route.Fields(d::OtherEnd(d::Dn)).AsFloat();
  r.Az = route.Fields(f::Az).AsFloat();
  r.Odl = route.Fields(f::Odl).AsFloat();
  r.Mb = route.Fields(f::Mb).AsFloat();
  r.ORC3Empty = Trimmed(route.Fields(f::OtherEnd(f::RC3)).AsString()).empty();
  r.M7 = static_cast<int>(route.FieldByName("M7").AsInteger());
  return r;
}

// The segment's length as labelled: with rounding of distances on, the difference of the rounded
// chainages of its two ends, so that the labelled lengths add up along the route.
std::string LengthLabel(const profile::TProfileSheet& s, const TSegmentRow& r) {
  double length = r.Odl;
  int decimals = 2;
  if (s.Word(1) & 0x8) {
    const int step = static_cast<int>(std::lround(s.Float(11)));
    const double scale = s.View.HorzScale;
    const data::TRoundedValue end = profile::RoundChainage(s, true, step, false, r.Mb, scale);
    // The start is rounded by the same rule as the end, so neighbouring segments agree on the
    // chainage they share. If the ends 80.34 and 120.50 round to 80.3 and 120.5, the label shows
    // 40.2 although Odl is 40.16.
    const data::TRoundedValue start = profile::RoundChainage(s, true, step, false, r.Mb - r.Odl, scale);
    length = end.Value - start.Value;
    decimals = end.Decimals;
  }
  const std::string number = FormatFixedDot(length, decimals);
  if (s.Word(25) & 0x2000) return "-" + number + "-";
  return "L=" + number + "m";
}

bool ChannelGully(const TSegmentRow& r) { return r.Typ == "WPUST" && (r.Rodz == "ACO" || r.Rodz == "KORYTO"); }

}  // namespace

// Works on the current rows of TrasaPom and ProfilePom. It changes the arguments only by clearing
// SlopeText or SizeText, which makes the next segment's comparison fail and its label appear.
// Drawing goes to the layer selected last, so each SelectLayer must stay ahead of the calls it
// serves.
void DrawPlanSegment(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, TPlanSegmentArgs& a) {
  view::TFormView& pv = s.PlanView;
  const double k = K(s);
  const TSegmentRow r = ReadSegmentRow(s.DP().TrasaPom);
  const bool scr = s.PlanView.Out().Settings.Scr();

  const TVec end{World(s, mode, r.X), World(s, mode, r.Y)};
  const TVec start{World(s, mode, r.OX), World(s, mode, r.OY)};
  const double endAllowance = World(s, mode, ChannelGully(r) ? 1.5 * r.ODn : a.NodeSize);

  // The jacking start shaft the segment leaves from.
  if (a.PrevKind == "STARTOWA") {
    s.PlanView.SelectLayer(mode, 14);
    const TShaftSize shaft = StartShaftSize(r.ODn, r.M7);
    // Equal sides mean a round shaft: 3.2 x 3.2 becomes a circle of radius 1.6, with a second one
    // of 1.92 when detailed. A 5.6 x 4.2 shaft gets the outline turned to the segment's azimuth.
    if (shaft.Length - shaft.Width < 0.001) {
      pv.DrawCircle(mode, group, entry, start.X, start.Y, 0, 0.5 * shaft.Length, 10);
      if (Detailed(s)) pv.DrawCircle(mode, group, entry, start.X, start.Y, 0, 0.6 * shaft.Length, 10);
    } else {
      DrawPlanChamberOutline(s, mode, group, entry, shaft.Length, shaft.Width, start.X, start.Y, r.Az, k);
    }
  }

  // The route line, stopping at the node symbols where they are drawn to size.
  s.PlanView.SelectLayer(mode, scr ? -8 : 8);
  // Each end gives up half its node's size: nodes of 1.0 m and 1.2 m shorten the line by 0.5 m and
  // 0.6 m. Without detail it runs from centre to centre.
  TVec from = start, to = end;
  if (Detailed(s)) {
    const TVec along = Along(r.Az);
    from = from + (World(s, mode, a.PrevSize) / 2) * along;
    to = to - (endAllowance / 2) * along;
  }
  pv.DrawRouteLine(mode, group, entry, from.X, from.Y, to.X, to.Y, -r.ODn, a.Colour, r.RN2, r.RN4);

  // Taken from the node centres, not from the shortened line, so the arrow and labels stay put
  // when the detail level changes.
  const TVec mid = 0.5 * (start + end);
  if (s.Word(26) & 0x8) {
    // The arrow's least size is a sheet size in the file and a screen size in the preview.
    double least = StyleHeight(s, 42) / 2;
    if (mode) least *= pv.PlanScale;
    const double size = 2 * r.ODn > least ? 2 * r.ODn : least;
    profile::DrawFlowArrow(s, mode, group, entry, r.RN3 < 0 ? 1 : 0, a.Colour, mid.X, mid.Y, r.Az, size);
  }

  const int32_t w1 = s.Word(1), w11 = s.Word(11), w25 = s.Word(25), w26 = s.Word(26);
  // A lone "-" typed in RC3 hides the size row and one in RC4 the slope row; any other text there
  // is read for a shift.
  const bool noSizeRow = r.RC3 == "-", noSlopeRow = r.RC4 == "-";
  if (!(w25 & 0x8) || (noSizeRow && noSlopeRow)) return;
  if (scr) s.PlanView.SelectLayer(mode, 8);

  // Shifts the user typed: along the line, and both rows away from it.
  tables::Cursor& profileRow = s.DP().ProfilePom;
  const std::string outerSize = Trimmed(profileRow.Fields(f::Dw).AsString());
  const double shiftAlong = LeadingNumber(r.RC3) * k;
  // An outside diameter that holds no number counts as none.
  const std::optional<double> outer = ReadLeadingNumber(outerSize);
  const double shiftAway = outer ? *outer / 2 : LeadingNumber(r.RC4) * k;

  // A segment within 45 degrees of the first one keeps the first one's side, so labels do not jump
  // across a gently bending profile. With reference 0 and a first azimuth of 80, a segment at 100
  // would be turned on its own but stays unturned here.
  const bool flipped = std::fabs(r.Az - a.FirstAz) < 45 ? a.Side : PlanTextFlipped(s, r.Az);
  // Turning takes off half a circle, so 200 becomes 20. The rounding to whole degrees comes before
  // u and n are made, which keeps the offsets square to the text as drawn.
  const int theta = static_cast<int>(std::lround(flipped ? r.Az - 180 : r.Az));
  // u runs in reading direction and n points to the upper side of the text, whichever way the pipe
  // itself runs.
  const TVec u = Along(theta), n{-u.Y, u.X};

  const int sizeStyle = (w25 & 0x100) ? 34 : 33;
  // Half the pipe's width, so that rows clear a line drawn to size. It is in metres and goes
  // through World, while text heights are sheet sizes and go through Size.
  const double hw = World(s, mode, r.ODn / 2);
  const double h32 = Size(s, mode, StyleHeight(s, 32)), h35 = Size(s, mode, StyleHeight(s, 35));
  const double hd = Size(s, mode, StyleHeight(s, sizeStyle)), h37 = Size(s, mode, StyleHeight(s, 37));
  // "spadek, L= /" puts the slope row on the +n side, "wymiar /" the size row.
  const bool slopeFirst = w25 & 0x80;
  const double slopeSide = slopeFirst ? 1 : -1, sizeSide = -slopeSide;
  // Distances from the pipe's edge in text heights. The nearer one always goes with the +n side;
  // the row on the other side needs 1.2, as its text rises back towards the pipe by its own
  // height.
  const double nearRow = 0.3, farRow = 1.2;
  const auto at = [&](double distance, double side) { return mid + ((distance + shiftAway) * side) * n + shiftAlong * u; };
  const TVec slopeAt = at((slopeFirst ? nearRow : farRow) * h32 + hw, slopeSide);
  const TVec lengthAt = at((slopeFirst ? nearRow : farRow) * h35 + hw, slopeSide);
  const TVec sizeAt = at((slopeFirst ? farRow : nearRow) * hd + hw, sizeSide);
  const TVec designationAt = at((slopeFirst ? farRow : nearRow) * h37 + hw, sizeSide);

  const auto text = [&](int convert, std::string_view s, TVec p, int justification, int style) {
    pv.DrawText(mode, group, entry, static_cast<uint8_t>(convert), s, p.X, p.Y, 0, 0, theta, justification, style);
  };

  // Only the printed slope switches to ORN4; the test for a repeated slope below still uses RN3.
  const double slope = (w11 & 0x100) && r.ORC3Empty ? r.ORN4 : r.RN3;
  const bool perMille = w1 & 0x1;
  // The per-mille form carries no character for its unit, because DrawPlanPerMilleSign draws the
  // sign as a symbol.
  const std::string slopeLabel = "i=" + profile::FormatSlope(s, slope) + (perMille ? "" : "%");
  const std::string lengthLabel = LengthLabel(s, r);
  const double slopeWidth = TextWidth(s, slopeLabel, 32), lengthWidth = TextWidth(s, lengthLabel, 35);
  const double sheetLength = r.Odl / pv.HorzScale;
  // With this option a profile of a single segment shows its length without slope or size; the
  // designation can still appear.
  const bool twoNodeShort = (w26 & 0x40) && a.Count <= 2;

  // Slope and length.
  const bool slopeRepeats = a.SlopeText == a.PrevSlopeText && r.RN3 == a.R0;
  // Widths of 12 and 14 mm need a segment of at least 31 mm on the sheet. Bit 0x400 lifts the need
  // for room and 0x800 allows repeats; neither overrides a zero text height or the single-segment
  // option.
  const bool slopeInFull = StyleHeight(s, 32) > 0 && (sheetLength >= 5 + slopeWidth + lengthWidth || (w25 & 0x400)) &&
                           !twoNodeShort && !(slopeRepeats && !(w25 & 0x800));
  if (slopeInFull) {
    double gap = 0.5 * h32;
    if (perMille) {
      const double s1 = h32;
      // The sign starts 2 heights before the middle and the slope text ends at 2.2, just short of
      // it: at a height of 2.5 mm, 5 and 5.5 mm. The length starts at the middle.
      gap = 2.2 * s1;
      if (!noSlopeRow) {
        s.PlanView.SelectLayer(mode, 16);
        const TVec sign = slopeAt - (2 * s1) * u;
        DrawPlanPerMilleSign(s, mode, group, entry, sign.X, sign.Y, s1, theta * kDegree);
      }
    }
    if (!noSlopeRow) {
      s.PlanView.SelectLayer(mode, 16);
      text(0, slopeLabel, slopeAt - gap * u, 2, 32);
      text(0, lengthLabel, lengthAt, 0, 35);
    }
  } else {
    // Left out for lack of room: the next segment must show its slope even when it is the same.
    if (a.Count > 2 && !slopeRepeats) a.SlopeText.clear();
    if (!noSlopeRow) {
      s.PlanView.SelectLayer(mode, 16);
      // Without the slope beside it, the length is centred by moving its start back half its
      // width.
      text(0, lengthLabel, lengthAt - (Size(s, mode, lengthWidth) / 2) * u, 0, 35);
    }
  }

  // Leaves before the designation as well, since that shares the size row.
  if (noSizeRow) return;

  // Size (or material) and the profile's designation on its first, middle and last segment.
  const std::string sizeLabel = (w25 & 0x100) ? r.Text2 : compute::FormatDiameterLabel(s.DP());
  const double sizeWidth = TextWidth(s, sizeLabel, sizeStyle);
  const int i = a.I, count = a.Count;
  // For 7 nodes the designation appears at nodes 2, 4 and 7; for 5 nodes only at 2 and 5, as the
  // middle one needs more than 5.
  const bool designated = (w26 & 0x4000) && (i == 2 || (count > 2 && i == count) || (count > 5 && i == count / 2 + 1));
  const std::string designation = designated ? profileRow.Fields(f::ID).AsString() : std::string();
  const double designationWidth = designation.empty() ? 0 : TextWidth(s, designation, 37);

  const bool sizeRepeats = a.SizeText == a.PrevSizeText && r.ODn == a.D0;
  // Either bit of 0x600 waives the need for room, and 0x1000 allows a repeated size.
  const bool sizeDrawn = (sheetLength >= 5 + sizeWidth || (w25 & 0x600)) && !twoNodeShort &&
                         !(sizeRepeats && !(w25 & 0x1000));
  const double wd = Size(s, mode, sizeWidth), wp = Size(s, mode, designationWidth);
  TVec designationStart = designationAt - (wp / 2) * u;
  if (sizeDrawn) {
    TVec sizeStart;
    // Side by side, the size starts a quarter of its width after the middle and the designation
    // ends a quarter of its own before it: 20 mm wide, it runs from 25 to 5 mm before the middle.
    if (!designation.empty() && sheetLength >= 10 + sizeWidth + designationWidth) {
      sizeStart = sizeAt + (wd / 4) * u;
      designationStart = designationAt - (1.25 * wp) * u;
    } else {
      sizeStart = sizeAt - (wd / 2) * u;
      // Under the centred size text; the style's own height, in either mode.
      designationStart = designationStart + (1.5 * StyleHeight(s, sizeStyle) * sizeSide) * n;
    }
    s.PlanView.SelectLayer(mode, 27);
    text(1, sizeLabel, sizeStart, 0, sizeStyle);
  } else if ((count > 2 || (w26 & 0x40)) && !sizeRepeats) {
    a.SizeText.clear();
  }
  // Drawn even when the size is left out; it then keeps the centred position set above.
  if (!designation.empty()) {
    s.PlanView.SelectLayer(mode, 26);
    text(0, designation, designationStart, 0, 37);
  }
}

// Limits are tested from the largest down, so the code matters only for pipes up to 0.95. A size
// of 1.0 gives 5.2 x 3.4, and 0.3 gives 2.1 x 2.1, or 3.2 x 3.2 with a code of 1900 or more.
TShaftSize StartShaftSize(double pipeSize, int code) {
  const auto above = [&](double limit) { return pipeSize - limit > kTolerance; };
  if (above(1.15)) return {5.6, 4.2};
  if (above(0.95)) return {5.2, 3.4};
  if (above(0.35) || code >= 1900) return {3.2, 3.2};
  return {2.1, 2.1};
}

// The ranges take the angle as 0 to 360, since nothing is wrapped here. On the borders of
// reference 0, 90 stays and 270 is turned. An unknown reference never turns the text.
bool PlanTextFlipped(double angle, int reference) {
  switch (reference) {
    case 0: return angle > 90 && angle <= 270;
    case 1: return angle > 180;
    case 2: return angle > 270 || angle < 90;
    case 3: return angle < 180;
    default: return false;
  }
}

bool PlanTextFlipped(const profile::TProfileSheet& s, double angle) { return PlanTextFlipped(angle, s.Word(18)); }

void DrawPlanPerMilleSign(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double x, double y,
                          double size, double angle) {
  view::TFormView& pv = s.PlanView;
  const TVec p{x, y}, u{std::cos(angle), std::sin(angle)}, n{-u.Y, u.X};
  // The circles keep their radius in both modes (scale mode 0).
  const double radius = mode ? 0.2 * size : 0.2 * size / K(s);
  // Positions are in multiples of the size along and across the text, so the sign scales and turns
  // as a whole: one circle upper left of the stroke, two at its lower right.
  const auto circle = [&](double along, double across) {
    const TVec c = p + (along * size) * u + (across * size) * n;
    pv.DrawCircle(mode, group, entry, c.X, c.Y, 0, radius, 0);
  };
  circle(0.2, 0.8);
  const TVec top = p + (0.7 * size) * u + size * n;
  pv.DrawLine(mode, group, entry, top.X, top.Y, p.X, p.Y, 0, 0);
  circle(0.5, 0.2);
  circle(1.0, 0.2);
}

}  // namespace plan
