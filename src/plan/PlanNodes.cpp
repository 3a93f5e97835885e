// Node symbols and labels of the plan (unit RysPlan, the node part).
#include "plan/PlanNodes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "plan/PlanUnits.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace plan {

namespace {

namespace field = data::field;
namespace derived = data::derived;

constexpr double kDegree = M_PI / 180;

constexpr int kSymbolLayer = 5, kNameLayer = 19, kLevelLayer = 26, kLeaderLayer = 28;
constexpr int kNameStyle = 29, kLevelStyle = 30, kCoordinateStyle = 31, kLeaderStyle = 43;

// Option word 25.
constexpr int32_t kShowName = 0x1, kShowLevels = 0x2, kShowCoordinates = 0x4, kLevelPrefixes = 0x10,
                  kCoverLevel = 0x40, kOnlyUpperCase = 0x4000, kWithDepth = 0x8000;
// Option word 26.
constexpr int32_t kSettlerBottom = 0x1000, kSquareFittings = 0x8000, kInletLevels = 0x10000;

// A level with two decimals; empty for an empty field.
std::string Level(const std::optional<double>& v) { return v ? FormatFixedDot(*v, 2) : std::string(); }

// Null stays apart from zero: a null level gives an empty text and no line on the plan, while a
// stored 0 is shown as 0.00.
std::optional<double> Optional(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

// The value a level text stands for (texts compare as they are shown).
double Shown(const std::string& text) { return ParseLeadingFloat(text); }

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

// The outline's polygon: half-length `l` along u, `left` on the +n side and `right` on the -n side.
void DrawOutline(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double cx, double cy,
                 double angle, double l, double left, double right) {
  // u points along `angle` and n is u turned by +90 degrees. With angle 0, l = 2, left = 1 and
  // right = 3 about the origin, the corners are (-2, 1), (2, 1), (2, -3) and (-2, -3).
  const double ux = std::cos(angle * kDegree), uy = std::sin(angle * kDegree);
  const double nx = -uy, ny = ux;
  const std::array<TTaggedPoint, 4> v{
      Pt(cx - l * ux + left * nx, cy - l * uy + left * ny), Pt(cx + l * ux + left * nx, cy + l * uy + left * ny),
      Pt(cx + l * ux - right * nx, cy + l * uy - right * ny), Pt(cx - l * ux - right * nx, cy - l * uy - right * ny)};
  s.PlanView.DrawPolyline(mode, group, entry, 0, 1, v, 3, 0, 0);
}

// Length and width as the primitives take them: / scale in file mode (a zero scale leaves them).
double Scaled(uint8_t mode, double size, double scale) {
  // A size of 1.2 at scale 0.5 becomes 2.4 in file mode and stays 1.2 in preview (mode 0). An
  // infinite or NaN scale leaves the size as it is, like a zero one.
  return mode && scale != 0 && std::isfinite(scale) ? size / scale : size;
}

// Reads the row the cursor stands on and does not move it. RW[0] is the second bottom level of the
// node, RW[1] to RW[4] its inlets, which is how PlanLevelLines uses them.
TPlanNodeValues ReadNode(tables::Cursor& row) {
  TPlanNodeValues v;
  v.Typ = row.Fields(derived::Typ).AsString();
  v.Rodz = row.Fields(derived::Rodz).AsString();
  v.Pkt = row.Fields(field::Pkt).AsString();
  v.X = row.Fields(field::X).AsFloat();
  v.Y = row.Fields(field::Y).AsFloat();
  v.RTp = Optional(row.Fields(field::RTp));
  v.RN4 = Optional(row.Fields(field::RN4));
  v.RC1 = Optional(row.Fields(derived::RC1));
  v.RC2 = Optional(row.Fields(derived::RC2));
  static constexpr const char* kRW[] = {"_RW0", "_RW1", "_RW2", "_RW3", "_RW4"};
  for (size_t i = 0; i < 5; ++i) v.RW[i] = Optional(row.FieldByName(kRW[i]));
  return v;
}

}  // namespace

// ---- rules

bool IsPlanWellType(std::string_view typ) {
  // The match is exact and case-sensitive. Besides the symbol, it decides whether a node can show
  // its cover level and its Td text.
  static constexpr std::string_view kWells[] = {"STUDNIA", "STUDZIENKA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST"};
  return std::find(std::begin(kWells), std::end(kWells), typ) != std::end(kWells);
}

// BS and WAVIN get a well's symbol and the longer default leader, but not a well's label texts.
bool IsPlanSymbolType(std::string_view typ) { return typ == "BS" || typ == "WAVIN" || IsPlanWellType(typ); }

// The word counts quarter turns: 2 gives 180 degrees, while 4 or -1 falls back to 0.
int PlanTextAngle(int32_t word18) { return word18 >= 0 && word18 <= 3 ? 90 * word18 : 0; }

bool PlanLabelBackwards(double leaderAngle, int textAngle) {
  // A leader along an axis is not turned by rounding noise (cos 270 degrees is -1.8e-16).
  const auto snap = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
  // Backwards means that the leader points against the reading direction: at 120 degrees with text
  // at 0 the cosine is -0.5, so the label runs back from the leader's end. The ties differ on
  // purpose of side: a vertical leader is forwards at 0 and backwards at 180, and both put the
  // label on the +x side.
  const double c = snap(std::cos(leaderAngle * kDegree)), s = snap(std::sin(leaderAngle * kDegree));
  switch (textAngle) {
    case 0: return c < 0;
    case 90: return s < 0;
    case 180: return c >= 0;
    case 270: return s >= 0;
    default: return false;
  }
}

bool PlanNameLowerCase(std::string_view pkt, bool onlyUpperCase) {
  if (!onlyUpperCase) return false;
  // Only the first character counts, as its code page byte. 'a' (97) lies above 'Z' (90) and
  // passes; 'S' and the digits do not, nor does an empty name, which gives 0. DrawPlanNode then
  // leaves out the levels and coordinates of such a node but keeps its name.
  const std::string bytes = text::Utf8ToCp1250(text::Utf8Truncate(pkt, 1));
  const int code = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  return code > 90;
}

bool PlanDepthSquareBrackets(cad::TOutputFormat format, cad::TOutputVariant variant) {
  using F = cad::TOutputFormat;
  // Scr1 has square brackets in variant B only, Scr2 and Scr3 in every variant.
  return (format == F::Scr1 && variant == cad::TOutputVariant::B) || format == F::Scr2 || format == F::Scr3;
}

TPlanNodeTexts PlanNodeTexts(const TPlanNodeValues& v, const TPlanLabelOptions& o) {
  TPlanNodeTexts t;
  const bool well = IsPlanWellType(v.Typ);
  // With the cover option a well shows RC1 alone: when RC1 is null the text is empty, with no
  // return to RTp.
  t.Tt = Level(well && (o.Word25 & kCoverLevel) ? v.RC1 : v.RTp);
  t.Td = well ? Level(v.RC2) : std::string();
  t.Ts = Level(v.RN4);
  for (size_t i = 0; i < 5; ++i) t.RW[i] = Level(v.RW[i]);

  const char open = o.SquareBrackets ? '[' : '(', close = o.SquareBrackets ? ']' : ')';
  // The depth is measured from the terrain level RTp even where the label shows the cover level,
  // and from the full values, not the rounded texts. A level of 98.50 under terrain at 100.25
  // gives (-1.75); without either value there is no depth.
  const auto depth = [&](const std::optional<double>& level) {
    if (!level || !v.RTp) return std::string();
    return open + FormatFixedDot(*level - *v.RTp, 2) + close;
  };
  t.TsDepth = depth(v.RN4);
  for (size_t i = 0; i < 5; ++i) t.RWDepth[i] = depth(v.RW[i]);

  // Precision 0 gives 2 decimals and 1 gives 3; the clamp keeps odd settings within 0 to 8.
  const int decimals = std::clamp(static_cast<int>(std::lround(o.Precision)) + 2, 0, 8);
  // Only the values change places under GeoXY: the line marked X= then carries the node's Y.
  const double x = o.GeoXY ? v.Y : v.X, y = o.GeoXY ? v.X : v.Y;
  t.XText = "X=" + FormatFixedDot(x, decimals);
  t.YText = "Y=" + FormatFixedDot(y, decimals);
  return t;
}

// Each line's G is its distance below the leader's end in level text heights; a negative one lies
// above it. The list is not in order of G, so a caller must go by G and not by position.
std::vector<TPlanLevelLine> PlanLevelLines(const TPlanNodeTexts& t, bool wellType, const TPlanLabelOptions& o,
                                           bool backwards) {
  const bool prefixes = o.Word25 & kLevelPrefixes;
  const bool depths = o.Word25 & kWithDepth;
  const bool inlets = o.Word26 & kInletLevels;
  // An empty level gives an empty text without its prefix. Such a line may still enter the list,
  // and DrawPlanNode skips its text.
  const auto text = [&](const char* prefix, const std::string& level) {
    return level.empty() ? std::string() : (prefixes ? prefix : "") + level;
  };
  // A backwards label ends at the leader, so the depth goes first and the level stays next to the
  // leader: "(-1.75) Rs=98.50".
  const auto withDepth = [&](std::string value, const std::string& depth) {
    if (!depths || value.empty() || depth.empty()) return value;
    return backwards ? depth + " " + value : value + " " + depth;
  };

  int inletCount = 0;
  if (inlets)
    for (size_t i = 1; i <= 4; ++i) inletCount += !t.RW[i].empty();
  // Inlet lines take the places nearest the leader, so the bottom levels move down by 1.2 for each
  // inlet present: with two of them Rs goes from 1.2 to 3.6.
  const double shift = 1.2 * inletCount;

  std::vector<TPlanLevelLine> lines;
  // Compared as shown: 98.501 and 98.499 both read 98.50 and make one Rs line. When they differ,
  // the higher level is drawn above: RW[0] = 98.90 over Ts = 98.50 puts RD2 at 1.2 and RD1 at 2.5,
  // and a lower RW[0] swaps the two.
  const bool incoming = !t.RW[0].empty() && t.RW[0] != t.Ts;
  const bool incomingHigher = incoming && Shown(t.RW[0]) > Shown(t.Ts);
  if ((o.Word26 & kSettlerBottom) && !t.Td.empty() && t.Td != t.Ts && t.Td != t.RW[0])
    lines.push_back({text("Rd=", t.Td), (incoming ? 3.8 : 2.5) + shift});
  if (incoming) lines.push_back({withDepth(text("RD2=", t.RW[0]), t.RWDepth[0]), (incomingHigher ? 1.2 : 2.5) + shift});
  lines.push_back({withDepth(text(incoming ? "RD1=" : "Rs=", t.Ts), t.TsDepth), (incomingHigher ? 2.5 : 1.2) + shift});
  if (inlets) {
    static constexpr const char* kPrefixes[] = {"", "Rw1=", "Rw2=", "Rw3=", "Rw4="};
    double g = 1.2;
    // Highest number first and without gaps: with only RW[2] and RW[4] filled, Rw4 lies at 1.2 and
    // Rw2 at 2.4.
    for (size_t i = 4; i >= 1; --i) {
      if (t.RW[i].empty()) continue;
      lines.push_back({withDepth(text(kPrefixes[i], t.RW[i]), t.RWDepth[i]), g});
      g += 1.2;
    }
  }
  lines.push_back({text(wellType && (o.Word25 & kCoverLevel) ? "Rw=" : "Rt=", t.Tt), -0.2});
  return lines;
}

double PlanLowestLevelLine(const std::vector<TPlanLevelLine>& lines) {
  // Starting from 0 makes an empty list give 0 and keeps the terrain line at -0.2 from counting.
  // Lines with an empty text do count.
  double g = 0;
  for (const TPlanLevelLine& l : lines) g = std::max(g, l.G);
  return g;
}

double PlanDefaultLeaderLength(bool levelsShown, double h43, double wellAddition) {
  return (levelsShown ? 3 * h43 : h43) + wellAddition;
}

// An estimate from the character count, not a measured width; a prefix counts as three characters.
// "98.50" with a prefix, h30 = 2 and w30 = 1 gives 0.9 * 2 * 1 * 8 = 14.4. Without a positive text
// height a fixed multiple of the style's width serves instead.
double PlanLevelWidth(std::string_view ts, bool withPrefix, double h30, double w30) {
  if (h30 > 0)
    return 0.9 * h30 * w30 * static_cast<double>(text::Utf8Length(ts) + (withPrefix ? 3 : 0));
  return (withPrefix ? 18 : 12) * w30;
}

// ---- drawing

void DrawPlanChamberOutline(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double length,
                            double width, double cx, double cy, double angle, double scale) {
  // The second outline lies 5% of the length outside the first on all four sides, whatever the
  // width: 2 by 1 gets an outer 2.2 by 1.2.
  const double a = Scaled(mode, length, scale), b = Scaled(mode, width, scale);
  DrawOutline(s, mode, group, entry, cx, cy, angle, a / 2, b / 2, b / 2);
  if (Detailed(s))
    DrawOutline(s, mode, group, entry, cx, cy, angle, a / 2 + 0.05 * a, b / 2 + 0.05 * a, b / 2 + 0.05 * a);
}

void DrawPlanChannelOutline(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double length,
                            double width, double cx, double cy, double angle, double scale) {
  // Lopsided across its axis: half the width on the +n side, half the length on the -n side.
  // Length 1.5 and width 0.4 reach 0.2 one way and 0.75 the other.
  const double a = Scaled(mode, length, scale), b = Scaled(mode, width, scale);
  DrawOutline(s, mode, group, entry, cx, cy, angle, a / 2, b / 2, a / 2);
  if (Detailed(s))
    DrawOutline(s, mode, group, entry, cx, cy, angle, a / 2 + 0.05 * a, b / 2 + 0.05 * a, a / 2 + 0.05 * a);
}

// Draws the node on which TrasaPom stands, under the profile on which ProfilePom stands; neither
// cursor is moved, so the caller sets both first.
void DrawPlanNode(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, int nodeNumber,
                  double firstAzimuth, double dn) {
  view::TFormView& v = s.PlanView;
  tables::Cursor& row = s.DP().TrasaPom;

  // The first node of a branch is its parent's node, drawn with the parent.
  if (row.Fields(field::Obiekt).AsInteger() <= 0 && s.DP().ProfilePom.Fields(field::Profil).AsInteger() != 0) return;

  const TPlanNodeValues node = ReadNode(row);
  const cad::TGeneratorSettings& settings = v.Out().Settings;
  TPlanLabelOptions o;
  o.Word25 = s.Word(25);
  o.Word26 = s.Word(26);
  o.Precision = s.Float(25);
  o.GeoXY = s.P.Controls.Checked(ctl::FormMain.CBGeoXY);
  o.SquareBrackets = PlanDepthSquareBrackets(settings.Format, settings.Variant);
  const TPlanNodeTexts texts = PlanNodeTexts(node, o);
  const double x = World(s, mode, node.X), y = World(s, mode, node.Y);
  const double dw = row.Fields(derived::Dw).AsFloat();
  const bool symbolType = IsPlanSymbolType(node.Typ);

  // Symbol.
  if (v.DetailLevel > 0) {
    if (symbolType) {
      v.SelectLayer(mode, kSymbolLayer);
      const bool gully = node.Typ == "WPUST";
      const bool channel = gully && (node.Rodz == "ACO" || node.Rodz == "KORYTO");
      // Equal Dn and Dw mean a round well, and this test comes first, so a channel gully with
      // equal sizes is a circle too. Dn 1.2 with Dw 1.0 goes on to the 1.2 by 1.0 chamber outline.
      if (std::fabs(dw - dn) < 0.001 || (gully && !channel)) {
        v.DrawCircle(mode, group, entry, x, y, 0, 0.5 * dn, 10);
        if (Detailed(s)) v.DrawCircle(mode, group, entry, x, y, 0, 0.6 * dn, 10);
      } else {
        const double angle = nodeNumber == 1 ? firstAzimuth : row.Fields(field::Az).AsFloat();
        if (channel)
          DrawPlanChannelOutline(s, mode, group, entry, 1.5 * row.Fields(derived::OtherEnd(derived::Dn)).AsFloat(), dn,
                                 x, y, angle, K(s));
        else
          DrawPlanChamberOutline(s, mode, group, entry, dn, dw, x, y, angle, K(s));
      }
    } else if (node.Typ != "BUDYNEK" && node.Typ != "-" && dn > 0.05) {
      v.SelectLayer(mode, kSymbolLayer);
      if (o.Word26 & kSquareFittings) {
        // The side is a world size like the circles' radius.
        const double side = World(s, mode, dn);
        v.DrawSlantedBand(mode, group, entry, 0, 0, x - side / 2, y - side / 2, x + side / 2, y - side / 2, side);
      } else {
        // The radius is fixed; dn only decides, by the 0.05 limit above, whether the fitting is
        // drawn.
        v.DrawCircle(mode, group, entry, x, y, 0, 0.15, 10);
      }
    }
  }

  // A name starting with a dot keeps its symbol but gets no label and no leader. An empty name
  // goes on, so its levels can still be drawn.
  if (!node.Pkt.empty() && node.Pkt.front() == '.') return;

  // Label geometry: sheet millimetres, x k in preview.
  tables::Field& leaderAngle = row.Fields(field::OtherEnd(field::K4));
  const double phi = leaderAngle.IsNull() ? 60 : leaderAngle.AsFloat();
  const double c = std::cos(phi * kDegree), sn = std::sin(phi * kDegree);
  const int rho = PlanTextAngle(s.Word(18));
  const double rx = std::cos(rho * kDegree), ry = std::sin(rho * kDegree);  // reading direction
  // Down is the reading direction turned by -90 degrees: (0, -1) for text at 0, and (1, 0) for
  // text at 90.
  const double dx = ry, dy = -rx;                                            // downward
  const bool backwards = PlanLabelBackwards(phi, rho);
  const int justification = backwards ? 2 : 0;
  const bool lowerCase = PlanNameLowerCase(node.Pkt, o.Word25 & kOnlyUpperCase);
  const bool levels = (o.Word25 & kShowLevels) && !lowerCase;
  const double h29 = StyleHeight(s, kNameStyle), h30 = StyleHeight(s, kLevelStyle),
               h31 = StyleHeight(s, kCoordinateStyle);

  tables::Field& storedLength = row.Fields(field::OtherEnd(field::Az));
  double leader;
  if (!storedLength.IsNull()) {
    leader = Size(s, mode, StoredDistance(s, mode, storedLength.AsFloat()));
  } else {
    // 0.6 * dn is the radius of the outer circle in the detailed view, so the default leader grows
    // by the part the symbol would hide. A stored length is taken without this addition, and a
    // stored 0 means no leader line.
    const double well = Detailed(s) && symbolType ? 0.6 * dn / K(s) : 0;
    leader = Size(s, mode, PlanDefaultLeaderLength(levels, StyleHeight(s, kLeaderStyle), well));
  }
  // wd is signed along the reading direction, so the same sums place the name and the leader's
  // shelf on either side.
  const double sign = backwards ? -1 : 1;
  double wd =
      sign * Size(s, mode, PlanLevelWidth(texts.Ts, o.Word25 & kLevelPrefixes, h30, StyleWidth(s, kLevelStyle)));
  const double px = x + leader * c, py = y + leader * sn;
  // A point g text heights of style `h` below the leader's end.
  const auto below = [&](double g, double h) {
    return std::pair{px + Size(s, mode, g * h) * dx, py + Size(s, mode, g * h) * dy};
  };

  const std::vector<TPlanLevelLine> lines =
      levels ? PlanLevelLines(texts, IsPlanWellType(node.Typ), o, backwards) : std::vector<TPlanLevelLine>{};

  if ((o.Word25 & kShowCoordinates) && !lowerCase) {
    // Under the lowest level line, or half a name height down without the levels.
    const double offset = levels ? PlanLowestLevelLine(lines) * h30 : h29 / 2;
    // The rule lies 1.5 coordinate text heights under the offset, with X just above it and Y
    // below. With h30 = h31 = 2 and the lowest level at 2.5, the offset is 5, the rule is at 8, X
    // at 7.6 and Y at 10.4.
    const double ax = px + Size(s, mode, offset + 1.5 * h31) * dx, ay = py + Size(s, mode, offset + 1.5 * h31) * dy;
    const double wn =
        sign *
        Size(s, mode, 0.8 * h31 * StyleWidth(s, kCoordinateStyle) * static_cast<double>(text::Utf8Length(texts.XText)));
    v.SelectLayer(mode, kLeaderLayer);
    v.DrawLine(mode, group, entry, ax, ay, ax + wn * rx, ay + wn * ry, 0, 0);
    v.SelectLayer(mode, kLevelLayer);
    const double up = Size(s, mode, 0.2 * h31), down = Size(s, mode, 1.2 * h31);
    v.DrawText(mode, group, entry, 1, texts.XText, ax - up * dx, ay - up * dy, 0, 0, rho, justification,
               kCoordinateStyle);
    v.DrawText(mode, group, entry, 1, texts.YText, ax + down * dx, ay + down * dy, 0, 0, rho, justification,
               kCoordinateStyle);
  }

  if (levels) {
    v.SelectLayer(mode, kLevelLayer);
    for (const TPlanLevelLine& l : lines) {
      // A skipped line leaves its place empty; the others keep their G.
      if (l.Text.empty()) continue;
      const auto [tx, ty] = below(l.G, h30);
      v.DrawText(mode, group, entry, 1, l.Text, tx, ty, 0, 0, rho, justification, kLevelStyle);
    }
  } else {
    wd /= 5;
  }
  // Added after the cut to a fifth, so the gap before the name is the same with and without
  // levels. A width of 14.4 and h29 = 3 give 15.0 with levels and 2.88 + 0.6 = 3.48 without.
  wd += sign * Size(s, mode, 0.2 * h29);

  if (o.Word25 & kShowName) {
    v.SelectLayer(mode, kNameLayer);
    const double g = (o.Word25 & kWithDepth) ? 0 : 0.5;
    const auto [bx, by] = below(g, h30);
    v.DrawText(mode, group, entry, 1, node.Pkt, bx + wd * rx, by + wd * ry, 0, 0, rho, justification, kNameStyle);
  }

  if (leader > 0 && ((o.Word25 & kShowName) || levels)) {
    v.SelectLayer(mode, kLeaderLayer);
    // From the node to the leader's end, then along the text for 0.9 of wd, which stops the shelf
    // short of the name. Coordinates alone do not bring a leader.
    const std::array<TTaggedPoint, 3> polyline{Pt(x, y), Pt(px, py), Pt(px + 0.9 * wd * rx, py + 0.9 * wd * ry)};
    v.DrawPolyline(mode, group, entry, 0, 0, polyline, 2, 0, 0);
  }
}

}  // namespace plan
