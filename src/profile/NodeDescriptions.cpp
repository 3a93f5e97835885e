// Inlet schemes, bend marks, node descriptions and connection labels of a route node.
#include "profile/NodeDescriptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "cad/DrawingOutput.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/NodeDrawingHelpers.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/RoutePointMarks.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

namespace field = data::field;
namespace derived = data::derived;

// Route row extras of the four connection slots: level, size and the three texts.
constexpr int kSlotLevel1 = 113, kSlotSize1 = 118, kSlotPlain1 = 126, kSlotOzn1 = 130, kSlotOpis1 = 134;
// Profile row: the connection's level and size, and its three texts.
constexpr int kProfileLevel = 41, kProfileSize = 43, kProfileOpis = 49, kProfileOpis1 = 50, kProfileOpis2 = 51;

constexpr int kBendMarkLayer = 28, kAxisLayer = 14, kNodeDescLayer = 19, kInletDescLayer = 21, kPipeLayer = 8;
constexpr int kNodeDescStyle = 15, kInletDescStyle = 17;
// Nodes closer than this (sheet mm) stack their inlet schemes.
constexpr double kSchemeSpacing = 12;
constexpr double kDegree = M_PI / 180;

// When true, both drawing routines below leave early, so with Scope 2 and ContinueRoute only
// column 1 gets inlet marks and descriptions.
bool StepsSkipped(const TProfileSheet& s, int column) {
  const TProfileViewOptions& o = s.Options;
  return column != 1 && o.Scope == 2 && o.ContinueRoute;
}

// A scheme at y crowds the previous node's when that node lies within the spacing behind this one.
bool CrowdsPrevious(double y, const TNodeValues& v, const TNodeRunState& run, int d) {
  // Multiplying by d lets one comparison serve both drawing directions. With d = 1 and the
  // previous node at 100, a node at 108 crowds (112 > 108) and one at 112 does not; with d = -1 a
  // node at 92 crowds (-88 > -92). A node with Obiekt 0 does not crowd.
  return std::fabs(y - run.PrevInletLabelY) < kSchemeSpacing && v.Obiekt > 0 &&
         (kSchemeSpacing * d + run.PrevNodeX) * d > d * v.NodeX;
}

}  // namespace

// Reads the previous node's values from run, so it has to be called before they are moved on to
// this node. When crowded, the result is measured from the previous scheme and not from the
// candidate: with the previous one at 50 and a candidate of 55, the scheme above goes to 62. As
// the candidate is less than 12 away, stacking moves it only further from the node, so the lower
// limit y0 still holds.
double InletSchemeY(const TProfileSheet& s, const TNodeValues& v, const TNodeRunState& run) {
  const int32_t w12 = s.Word(12);
  const double place = s.Float(13);
  const int d = s.State.Direction;
  if (w12 & 0x10) {
    // y0 is the lowest place allowed above the node; the two option bits raise it by the height of
    // other texts.
    double y0 = v.UpperY + v.DatumStep / s.View.VertScale + 10;
    if (w12 & 0x2) y0 += s.Style(13).Height;
    if (w12 & 0x800) y0 += s.Style(2).Height * s.Style(2).WidthFactor * 10;
    // The sign of the option picks the reference: 2 gives 20 below the frame top, 0 gives 30 below
    // it, and -2 gives 20 above UpperY. The lower limit y0 wins over all three.
    const double yb = place > 0 ? run.FrameTop - place * 10 : place == 0 ? run.FrameTop - 30 : v.UpperY - place * 10;
    const double y = std::max(yb, y0);
    return CrowdsPrevious(y, v, run, d) ? run.PrevInletLabelY + kSchemeSpacing : y;
  }
  // Below the node a negative option counts up from the frame bottom: -2 gives FrameBottomY + 20.
  const double y = place > 0 ? v.LowerY - place * 10 : place == 0 ? v.LowerY - 10 : s.State.FrameBottomY - place * 10;
  return CrowdsPrevious(y, v, run, d) ? run.PrevInletLabelY - kSchemeSpacing : y;
}

// Draws this node's scheme first, then the bend mark at the previous node, because the angle Kt
// belongs to the segment that ends here. The mark therefore uses the Prev values of run, while
// InletLabelY and InletDrawn are set for the current node.
void DrawNodeInletMarks(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                        TNodeRunState& run) {
  const int32_t w12 = s.Word(12);
  // Cleared before the early return, so that a skipped node does not keep the flag of the one
  // before it.
  run.InletDrawn = false;
  if (StepsSkipped(s, column) || !(w12 & 0x8)) return;

  run.InletLabelY = InletSchemeY(s, v, run);
  run.InletDrawn = DrawInletScheme(s, mode, group, column, v.NodeX, run.InletLabelY, true);

  // The bend the current row's segment makes at its start, the previous node (the first row has
  // no segment, so nothing).
  const bool wanted = run.PrevInletDrawn || std::fabs(v.Kt) >= 0.1 || (w12 & 0x2000);
  tables::Cursor& profileRow = s.DP().ProfilePom;
  const bool branch = profileRow.Fields(field::Profil).AsInteger() > 0;
  if (!wanted || v.Obiekt <= 0 || !(branch || v.ODC > 0)) return;

  const double px = run.PrevNodeX, py = run.PrevInletLabelY;
  s.View.SelectLayer(mode, kBendMarkLayer);
  s.View.DrawCircle(mode, group, column, px, py, 0, 0.4, 0);
  // The angles are either relative to the sheet (180 and Kt) or, with bit 0x1000, turned to Az.
  // Both pairs enclose the same angle: for Az 90 and Kt 30 they are 180 and 30, or -120 and 90,
  // which differ by -150 and 210, the same modulo 360.
  double a1 = 180, a2 = v.Kt;
  if (w12 & 0x1000) {
    a1 = v.Az - v.Kt - 180;
    a2 = v.Az;
  }
  if (s.State.Direction == -1) {
    a1 += 180;
    a2 += 180;
  }
  const bool gravity = s.DP().ProjektyPom.Fields(field::ODC).AsInteger() < 1;
  // The two arrows get opposite signs, and a project ODC of 1 or more swaps them.
  const int s1 = gravity ? 1 : -1, s2 = -s1;
  DrawDirectionArrow(s, mode, group, column, s1, px, py, 7, a1, 0);
  const bool branchOfBranch = branch && profileRow.Fields(field::PZ).AsInteger() > 0;
  // A row with Profil above 0 keeps only the first arrow unless its PZ is positive or ODC is at
  // least 1.
  if (!branchOfBranch && v.ODC < 1) return;
  DrawDirectionArrow(s, mode, group, column, s2, px, py, 7, a2, 0);
  if (!(w12 & 0x2000)) return;
  DrawAngleMark(s, mode, group, column, 0, 0, px, py, 3.5, v.Kt, a1, a2);
  if (w12 & 0x8000) return;
  s.View.SelectLayer(mode, kAxisLayer);
  // Runs 8 mm from the centre, opposite to the direction a1: for a1 = 180 it ends at px + 8 on the
  // same height. Bit 0x8000 leaves it out but keeps the angle mark.
  s.View.DrawLine(mode, group, column, px, py, px + 8 * std::cos((a1 - 180) * kDegree),
                  py + 8 * std::sin((a1 - 180) * kDegree), 0, 0);
}

// Places up to three groups of vertical texts: the node description, a separate bend text and the
// connection labels with their pipe sections. They share the column offsets x and xAbove, so the
// order of the groups decides which text stands nearest the node. True means that the node got
// past the early tests, not that something was drawn.
bool DrawNodeDescriptions(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                          TNodeRunState& run) {
  // Reset before any return, so a node without a description does not pass on an old length.
  run.DescriptionWidth = 0;
  if (StepsSkipped(s, column)) return false;
  tables::Cursor& row = s.DP().TrasaPom;
  tables::Cursor& profileRow = s.DP().ProfilePom;
  tables::Cursor& project = s.DP().ProjektyPom;
  const int32_t w12 = s.Word(12), w23 = s.Word(23), w24 = s.Word(24);

  const std::string text1 = row.Fields(derived::Text1).AsString();
  const bool first = v.Obiekt == 0;
  const bool profileConnection =
      first && (profileRow.Fields(kProfileSize).AsFloat() > 0 || profileRow.Fields(field::Profil).AsInteger() >= 1);
  // k runs from 0 to 3 and is added to the first field index of each kind. A level of zero still
  // counts as used; only a null level or size frees the slot.
  auto slotUsed = [&](int k) { return !row.Fields(kSlotLevel1 + k).IsNull() && !row.Fields(kSlotSize1 + k).IsNull(); };
  const bool anySlot = slotUsed(0) || slotUsed(1) || slotUsed(2) || slotUsed(3);
  const bool textual = w12 & 0x80;
  if (text1.empty() && !(v.Obiekt > 0 && v.OKt != 0 && textual) && !profileConnection && !anySlot) return false;

  // The texts are turned by 90 degrees, so this width is a vertical reach on the sheet. Ten
  // characters at height 2.5 and factor 0.8 give 20, plus 1 as a gap.
  if (!text1.empty())
    run.DescriptionWidth = static_cast<double>(text::Utf8Length(text1)) * s.Style(kNodeDescStyle).Height *
                               s.Style(kNodeDescStyle).WidthFactor +
                           1;

  // The bend at the node: a reversal (shown as 180) is not described.
  const int decimals = (w12 & 0x4000) ? 0 : 1;
  const double bend = std::fabs(v.OKt);
  // Compared as formatted text so that the test follows the shown precision: 179.96 with one
  // decimal reads as 180 and is left out.
  const bool bendShown = textual && v.Obiekt > 0 && bend >= 0.1 && FormatFixedDot(bend, decimals) != FormatFixedDot(180, decimals);
  // Bit 0x400 shows the inner angle without a sign: for OKt = -30 it is 150, otherwise -30.
  const std::string angle = FormatFixedDot((w12 & 0x400) ? 180 - bend : v.OKt, decimals) + "°";
  const auto& captions = compute::LabelTexts(s.P).AngleLabel;
  const bool separateBend = w12 & 0x100;

  std::array<std::string, 3> lines{text1, row.Fields(derived::Ozn1).AsString(), row.Fields(derived::Opis1).AsString()};
  // The bend is added to all three variants, since the choice between them is made only when the
  // lines are drawn. An empty variant then holds the bend alone, without the leading comma.
  if (bendShown && !separateBend)
    for (size_t i = 0; i < lines.size(); ++i)
      lines[i] = lines[i].empty() ? captions[i] + angle : lines[i] + ", " + captions[i] + angle;

  const double refY = s.View.RefLineY;
  const double d = s.State.Direction;
  const double h15 = s.Style(kNodeDescStyle).Height;
  // Leaves 15 instead of 5 below BaseY when the inlet scheme is drawn under the node and needs
  // that room.
  const double descTop = v.BaseY - (((w12 & 0x8) && !(w12 & 0x10)) ? 15 : 5);
  // The small term makes a gap of exactly the text height plus 0.5 count as too close: at height
  // 2.5 a gap of 3.0 is too close, 3.1 is not.
  const bool tooClose = h15 + 0.5 + 0.0001 > (v.NodeX - run.PrevExtent.TableX) * d;
  // Each lane keeps its own columns from the node: the texts rising from the comparison line step
  // to the right one by one, and so do those above the terrain, which all start at one height. A
  // node description moved up hangs from the top of the table lane; the texts rising below it
  // share its column only while they end below it.
  double x = -0.5, xAbove = -0.5;
  double hangingLow = std::numeric_limits<double>::infinity(), hangingColumns = 0;
  // Returns x by reference, so that the drawing call moves it on. A text from y = 1 with length 45
  // passes a hanging text that ends at 40, so x first skips the hanging columns. Setting the limit
  // back to infinity makes that skip happen at most once.
  auto tableColumn = [&](double y, double length) -> double& {
    if (y + length > hangingLow) x += hangingColumns;
    hangingLow = std::numeric_limits<double>::infinity();
    return x;
  };

  if (!lines[0].empty() || !lines[1].empty() || !lines[2].empty()) {
    // The node's own mark overrides the option bit: "^" puts the text above the terrain and "&"
    // keeps it out of there.
    const bool aboveTerrain = v.DescMark == "^" || ((w24 & 0x80) && v.DescMark != "&");
    double f;
    int j = 0;
    if (aboveTerrain) {
      const double place = s.Float(23);
      f = place > 0 ? v.UpperY + place * 10 : place == 0 ? v.UpperY + s.Style(13).Height + 3 : run.FrameTop + place * 10;
    } else if (w23 & 0x4) {
      f = descTop;
      j = 2;
      // The text moves past the previous label only if both fit above the comparison line. With
      // refY 0, descTop 60, previous length 20 and own width 15, 25 is left, so f becomes 39. The
      // width grows to 35 to cover both labels.
      if (tooClose && f - run.PrevLabelLength - run.DescriptionWidth > refY) {
        f -= run.PrevLabelLength + 1;
        run.DescriptionWidth += run.PrevLabelLength;
      }
    } else {
      f = refY + 1;
      // The same shift in the other direction: with the numbers above, 35 stays below 60 and the
      // text starts at 21.
      if (tooClose && refY + run.PrevLabelLength + run.DescriptionWidth < descTop) {
        f = refY + run.PrevLabelLength + 1;
        run.DescriptionWidth += run.PrevLabelLength;
      }
    }
    if (aboveTerrain) {
      DrawNodeDescriptionLines(s, mode, true, group, column, kNodeDescLayer, kNodeDescStyle, j, v.NodeX, f, xAbove,
                               lines[0], lines[1], lines[2]);
    } else if (w23 & 0x4) {
      // Draws with a copy of x, so the hanging text does not use up columns yet; tableColumn adds
      // them later if a rising text reaches that high.
      double after = x;
      DrawNodeDescriptionLines(s, mode, true, group, column, kNodeDescLayer, kNodeDescStyle, j, v.NodeX, f, after,
                               lines[0], lines[1], lines[2]);
      hangingLow = f - NodeDescriptionLength(s, kNodeDescStyle, lines[0], lines[1], lines[2]);
      hangingColumns = after - x;
    } else {
      DrawNodeDescriptionLines(s, mode, true, group, column, kNodeDescLayer, kNodeDescStyle, j, v.NodeX, f, x, lines[0],
                               lines[1], lines[2]);
    }
  }

  if (bendShown && separateBend) {
    const std::string bendLines[] = {captions[0] + angle, captions[1] + angle, captions[2] + angle};
    // Has to stay a reference: a copy would leave x unchanged and the connection labels would be
    // drawn over the bend text.
    double& column0 =
        tableColumn(refY + 1, NodeDescriptionLength(s, kNodeDescStyle, bendLines[0], bendLines[1], bendLines[2]));
    DrawNodeDescriptionLines(s, mode, true, group, column, kNodeDescLayer, kNodeDescStyle, 0, v.NodeX, refY + 1,
                             column0, bendLines[0], bendLines[1], bendLines[2]);
  }

  // Connection labels with the connected pipes' sections.
  double y = refY + 1;
  if (w24 & 0x200) {
    const double place = s.Float(23);
    y = place > 0 ? v.UpperY + place * 10 : v.UpperY + s.Style(13).Height + 3;
  }
  const bool labelsAbove = w24 & 0x200;
  auto labelColumn = [&](std::string_view a, std::string_view b, std::string_view c) -> double& {
    return labelsAbove ? xAbove : tableColumn(y, NodeDescriptionLength(s, kInletDescStyle, a, b, c));
  };
  const bool axisLevels = project.Fields(field::Kt).AsFloat() != 0;
  // Sections are drawn around their centre. When the project's Kt is zero, half the size is added
  // to the level: 100.00 with size 0.2 gives 100.10.
  auto axisY = [&](double level, double size) { return LevelToSheetY(s, axisLevels ? level : level + size / 2); };
  const double h = s.View.HorzScale;

  if (profileConnection) {
    const std::string texts[] = {profileRow.Fields(kProfileOpis).AsString(), profileRow.Fields(kProfileOpis1).AsString(),
                                 profileRow.Fields(kProfileOpis2).AsString()};
    DrawNodeDescriptionLines(s, mode, true, group, column, kInletDescLayer, kInletDescStyle, 0, v.NodeX, y,
                             labelColumn(texts[0], texts[1], texts[2]), texts[0], texts[1], texts[2]);
    const double size = profileRow.Fields(kProfileSize).AsFloat();
    // With riser false no leader lines are drawn, so the crown and invert passed here have no
    // effect. The wall is taken as a twentieth of the size, 0.01 for 0.2.
    DrawConnectionSection(s, mode, false, false, group, column, kPipeLayer, v.NodeX,
                          axisY(profileRow.Fields(kProfileLevel).AsFloat(), size), v.InCrownY, v.InInvertY, size,
                          size / 20, h);
  }
  // All labels start at the same y, and each one drawn moves the column on; an unused slot takes
  // no column.
  for (int k = 0; k < 4; ++k) {
    if (!slotUsed(k)) continue;
    const std::string texts[] = {row.Fields(kSlotPlain1 + k).AsString(), row.Fields(kSlotOzn1 + k).AsString(),
                                 row.Fields(kSlotOpis1 + k).AsString()};
    DrawNodeDescriptionLines(s, mode, true, group, column, kInletDescLayer, kInletDescStyle, 0, v.NodeX, y,
                             labelColumn(texts[0], texts[1], texts[2]), texts[0], texts[1], texts[2]);
    const double size = row.Fields(kSlotSize1 + k).AsFloat();
    // An empty Stat forces the riser even when the project's ODC is not positive.
    DrawConnectionSection(s, mode, true, v.Stat.empty(), group, column, kPipeLayer, v.NodeX,
                          axisY(row.Fields(kSlotLevel1 + k).AsFloat(), size), v.InCrownY, v.InInvertY, size, size / 20,
                          h);
  }
  return true;
}

}  // namespace profile
