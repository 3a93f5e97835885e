// Unit RysWezly (node names, coordinates and table values).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "profile/NodeTableValues.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace f = data::field;

namespace {

constexpr int kTableLineLayer = 15;
constexpr int kTableValueLayer = 16;

// Counts characters of UTF-8 text by skipping continuation bytes (10xxxxxx), so a two-byte Polish
// letter counts once and does not lengthen the estimated run of a name.
size_t CharacterCount(std::string_view s) {
  size_t n = 0;
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// A value as its text with the decimals given, read back: the rounding of a text form. Read with
// "." whatever the locale's mark is, and never throwing: a text that does not read back leaves
// the value as it was.
double ThroughText(double value, int decimals) {
  const std::string text = FormatFixedDot(value, decimals);
  double out = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() ? out : value;
}

}  // namespace

TNodeTableCell MergeNodeTableCell(TNodeTableCell cell) {
  if (cell.LeftSecond == cell.Left) cell.LeftSecond.clear();
  if (cell.RightSecond == cell.Right) cell.RightSecond.clear();
  if (cell.Left.empty() || cell.Left == cell.Right) {
    cell.Left = cell.Right;
    cell.Right.clear();
  }
  if (cell.LeftSecond.empty() || cell.LeftSecond == cell.RightSecond) {
    cell.LeftSecond = cell.RightSecond;
    cell.RightSecond.clear();
  }
  return cell;
}

TNodeTableSide NodeTableSideValues(double size, double outer, double level, double bedding, double invertFactor,
                                   double crownFactor, double designTerrain, double existingTerrain) {
  TNodeTableSide s;
  // The level refers to a point invertFactor * size above the pipe's inner bottom, so factor 0
  // means the bottom and 0.5 the axis. With level 100, size 0.2 and factor 0 the axis is 100.10;
  // an outer size of 0.22 and bedding of 0.15 then put the trench bottom at 99.84.
  const double axis = level + (0.5 - invertFactor) * size;
  s.TrenchBottom = axis - outer / 2 - bedding;
  s.Row[3] = axis + outer / 2;
  s.Row[4] = level + crownFactor * size;
  s.Row[5] = axis;
  s.Row[6] = level - invertFactor * size;
  s.Row[7] = s.TrenchBottom;
  // Depths are terrain minus a pipe level: row 8 to the outer top, 10 to the inner top, 11 to the
  // axis, 12 to the inner bottom. Rows not set here stay without a value and print as empty text.
  s.Row[8] = designTerrain - axis - outer / 2;
  s.Second[8] = existingTerrain - axis - outer / 2;
  s.Row[10] = designTerrain - axis - size / 2;
  s.Second[10] = existingTerrain - axis - size / 2;
  s.Row[11] = designTerrain - axis;
  s.Second[11] = existingTerrain - axis;
  s.Row[12] = designTerrain - level + invertFactor * size;
  s.Second[12] = existingTerrain - level + invertFactor * size;
  s.Row[14] = existingTerrain - s.TrenchBottom;
  return s;
}

// With h13 = 2.5 and the first line at 100, overlapping names go to 97, then 94; at 94 the test
// fails and the next one starts again at 100.
bool NameStepsDown(bool overlaps, double nameY0, double nameY, double h13) {
  // Within a hair of the third line counts as on it: the steps are sums of 1.2 h13.
  return overlaps && nameY0 - 2.4 * h13 < nameY - 1e-9;
}

// Draws the node's name, coordinates, table values and table lines in that order, reading what the
// previous node left in run and storing its own name heights and text extent there. The terrain
// cursor ends up one row past the node once the table part is reached, so a caller must not count
// on its position.
void DrawNodeNameAndTableValues(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                                TNodeRunState& run) {
  const TProfileSheetState& st = s.State;
  view::TFormView& view = s.View;
  data::TDP& dp = s.DP();
  const int D = st.Direction;
  const double H = view.HorzScale, V = view.VertScale;
  const double h13 = s.Style(13).Height, w13 = s.Style(13).WidthFactor, h2 = s.Style(2).Height;
  const int32_t w1 = s.Word(1), w12 = s.Word(12);
  const bool prevShown = !run.PrevName.empty() && run.PrevNameMark != ".";
  // Estimated far end of the previous name, one text height times width factor per character,
  // measured in the drawing direction.
  const double prevNameRun = static_cast<double>(CharacterCount(run.PrevName)) * h13 * w13 * D + run.PrevNodeX;

  // 1. The name in the table.
  if (v.NameMark != ".") {
    s.View.SelectLayer(mode, kTableValueLayer);
    if (v.NameMark == "|") {
      view.DrawText(mode, group, column, 1, v.Name, v.NodeX, run.NameY0 + h13, 0, 0, 90, 2, 13);
    } else {
      // Multiplying both sides by D lets one comparison serve both directions: with D = -1, a name
      // running from 100 to 92 overlaps a node at 95, as -92 > -95.
      const bool overlaps = prevShown && v.Obiekt >= 1 && prevNameRun * D > D * v.NodeX;
      run.NameY = NameStepsDown(overlaps, run.NameY0, run.NameY, h13) ? run.NameY - 1.2 * h13 : run.NameY0;
      view.DrawText(mode, group, column, 1, v.Name, v.NodeX, run.NameY, 0, 0, 0, 1, 13);
    }
  }

  // 2. The name above the profile.
  if (!run.SkipAboveProfile && ((w12 & 0x2) || v.NameMark == "^") && v.NameMark != ".") {
    if ((w12 & 0x4) || v.NameMark == "^") {
      // Balloons closer than 4 h13 to the previous node climb by 4 h13 each time, without a limit;
      // the first one with enough room drops back to the base height.
      if (prevShown && v.Obiekt > 0 && (4 * h13 * D + run.PrevNodeX) * D > D * v.NodeX)
        run.BalloonY += 4 * h13;
      else
        run.BalloonY = run.BalloonBase;
      run.FrameTopY = std::max(run.FrameTopY, run.BalloonY);
      view.DrawText(mode, group, column, 1, v.Name, v.NodeX, run.BalloonY, 0, 0, 0, 1, 13);
      // The leader stops at the circle's lowest point: centre at h13 / 2 above BalloonY, less the
      // radius of 2.5 h13, is 2 h13 below it.
      view.DrawLine(mode, group, column, v.NodeX, v.TerrainY, v.NodeX, run.BalloonY - 2 * h13, 0, 0);
      view.DrawCircle(mode, group, column, v.NodeX, run.BalloonY + h13 / 2, 0, 2.5 * h13, 0);
    } else {
      run.NameAboveY = v.UpperY + 2.5;
      // The name is lifted only when it clashes with the previous one both in height and along the
      // sheet; it then sits one line step above that name.
      if (prevShown && 1.2 * h13 > std::fabs(run.NameAboveY - run.PrevNameAboveY) && v.Obiekt > 0 &&
          prevNameRun * D > D * v.NodeX)
        run.NameAboveY = run.PrevNameAboveY + 1.2 * h13;
      if (WholeNumber(dp.ProjektyPom.Fields(f::Mb).AsFloat()) > 0 || !v.Stat.empty()) {
        // The datum step lifts only the drawn text; run.NameAboveY keeps the height without it.
        const double y =
            v.DatumStep > 0 && v.NodeX > st.SheetStartX ? run.NameAboveY + v.DatumStep / V : run.NameAboveY;
        view.DrawText(mode, group, column, 1, v.Name, v.NodeX, y, 0, 0, 0, 1, 13);
      }
    }
  }

  // 3. The coordinates (a "."-marked node's go onto the layer its earlier steps left).
  const double x = s.Options.GeoXY ? v.Y : v.X, y = s.Options.GeoXY ? v.X : v.Y;
  if ((v.NameMark != "." || v.Name.find('x') != std::string::npos) && (w12 & 0x800)) {
    // Where a plain name stands above the profile, the coordinates start higher by its text height
    // plus 1 mm.
    const double base = !(w12 & 0x2) || (w12 & 0x4) || v.NameMark == "^" ? v.TerrainY + 2.5 : v.TerrainY + 3.5 + h13;
    const int decimals = static_cast<int>(std::lround(s.Float(25))) + 2;
    // A coordinate is written at the node only when its own table row is switched off, so it does
    // not appear twice.
    if (!s.RowOn(24))
      view.DrawText(mode, group, column, 1, "X=" + FormatFixedDot(x, decimals), v.NodeX - 0.5, base, 0, 0, 90, 0, 2);
    if (!s.RowOn(25))
      view.DrawText(mode, group, column, 1, "Y=" + FormatFixedDot(y, decimals), v.NodeX + 0.5 + h2, base, 0, 0, 90,
                    0, 2);
  }

  // 4. Rounded coordinates and chainage.
  const bool roundXY = (w1 & 0x8) && (w1 & 0x20);
  const int xyStep = static_cast<int>(std::lround(s.Float(15)));
  const data::TRoundedValue rx = data::RoundToStep(roundXY, xyStep, x, H),
                            ry = data::RoundToStep(roundXY, xyStep, y, H);
  const data::TRoundedValue chain = RoundChainage(s, w1 & 0x8, static_cast<int>(std::lround(s.Float(11))), true,
                                                  std::fabs(v.RelChainage + st.ShownChainageOffset), H);

  // 5. Levels as their texts give them; a manhole's pipe levels from its walls.
  const int E = (w1 & 0x200) ? 3 : 2;
  const double inv = st.LevelRefBelow, cf = st.LevelRefAbove;
  // Levels are rounded before subtracting so that depths agree with the printed levels: 102.346
  // and 100.554 print as 102.35 and 100.55, and the depth as 1.80, not 1.79.
  const double design = ThroughText(v.DesignTerrain, 2), existing = ThroughText(v.ExistingTerrain, 2);
  double inLevel = ThroughText(v.InLevel, E), outLevel = ThroughText(v.OutLevel, E);
  const bool wide = v.SizeLetter == "M" || v.SizeLetter == "B";
  if (v.SizeLetter == "M") {
    // Adding inv * size turns the wall level into the reference level; NodeTableSideValues
    // subtracts it again, so row 6 shows the wall level itself.
    inLevel = v.InWallLevel + inv * v.InSize;
    outLevel = v.OutWallLevel + inv * v.OutSize;
  }

  // Sheet y falls down the table, so a table without height fails this test. Returning here leaves
  // run.NodeTableTextEnd and the terrain cursor untouched.
  if (!(s.RowBottom[27] < s.RowBottom[0]) || v.TableSwitch == "NIE") return;

  // Trench layers of the node and of the next terrain point.
  tables::Cursor& terrain = dp.TerenSpr;
  auto layer = [&](int field) {
    tables::Field& fld = terrain.Fields(field);
    return fld.IsNull() ? dp.AuxProfileOrProjectValue(field) : fld.AsFloat();
  };
  // The node's own row must be read before Next. Its layers serve the incoming pipe and the next
  // row's the outgoing one; at the end of the terrain data the node's values serve both.
  terrain.GotoCurrent(dp.TrasaPom);
  const double k1 = layer(f::K1), k2 = layer(f::K2);
  double k1n = k1, k2n = k2;
  terrain.Next();
  if (!terrain.Eof()) {
    k1n = layer(f::K1);
    k2n = layer(f::K2);
  }

  const TNodeTableSide in = NodeTableSideValues(v.InSize, v.InDim4, inLevel, k1, inv, cf, design, existing);
  const TNodeTableSide out = NodeTableSideValues(v.OutSize, v.OutDim4, outLevel, k1n, inv, cf, design, existing);
  // Drawn backward, the route runs right to left, so the outgoing pipe lies on the left.
  const TNodeTableSide& left = D == 1 ? in : out;
  const TNodeTableSide& right = D == 1 ? out : in;

  double xl = v.NodeX, xr = v.NodeX;
  if (wide) {
    // A wide node's values stand at its walls, except that the first node on the sheet has no left
    // wall and the last no right one.
    xl = v.NodeX > st.SheetStartX ? v.NodeX - v.WidthMm / 2 : v.NodeX;
    xr = !v.LastNode ? v.NodeX + v.WidthMm / 2 : v.NodeX;
  }
  if (v.SizeLetter == "B" && xr - xl >= 0.5)
    view.DrawText(mode, group, column, 0, FormatFixedDot(v.NodeSize, 1) + (xr - xl >= 1 ? "m" : ""), v.NodeX,
                  s.RowBottom[15] + 1, 0, 0, 0, 1, 4);

  s.View.SelectLayer(mode, kTableValueLayer);
  // The left values move right of the previous node's texts when the segment is too short for them.
  double moved = 0;
  // Odl / H is the segment's length on the sheet. With h2 = 2, a previous text end of 2.5 and a 4
  // mm segment, 5 > 4 moves the values by 2.25; on a 2 mm segment the previous texts pass the node
  // by 1 mm with the gap, and the shift grows to 3.25.
  const bool move = D == 1 && v.Obiekt > 0 && v.NodeX - st.SheetStartX > 0.001 &&
                    h2 + 0.5 + run.TableTextEnd > v.Odl / H;
  if (move) {
    const double p = run.TableTextEnd + run.PrevNodeX + 0.5;
    moved = p > v.NodeX ? h2 + (p - v.NodeX) + 0.25 : h2 + 0.25;
  }
  const bool anyLeft = v.InSize > 0 || v.NextDrop != 0 || v.NodeX > st.SheetStartX;
  const bool anyRight = (!wide && v.OutSize > 0) || (!v.LastNode && D == 1) || (v.NodeX > st.SheetStartX && D == -1);
  const bool starred = w1 & 0x8000;
  double R = 0;
  auto text = [](std::optional<double> value, int decimals) {
    return value ? FormatFixedDot(*value, decimals) : std::string();
  };

  for (int r = 1; r <= 27; ++r) {
    if (!s.RowOn(r) || (r >= 15 && r <= 23) || r == 26) continue;
    TNodeTableCell cell;
    const int decimals = r <= 7 && r >= 3 ? E : 2;
    // Rows 1, 2 and those above 23 belong to the node, not to a pipe, and are filled even where no
    // pipe comes in.
    if (anyLeft || r <= 2 || r > 23) {
      switch (r) {
        case 1: cell.Left = FormatFixedDot(design, 2); break;
        case 2: cell.Left = FormatFixedDot(existing, 2); break;
        case 9: cell.Left = FormatFixedDot(k2, 2); break;
        case 13: cell.Left = FormatFixedDot(k1, 2); break;
        case 24: cell.Left = FormatFixedDot(rx.Value, rx.Decimals); break;
        case 25: cell.Left = FormatFixedDot(ry.Value, ry.Decimals); break;
        case 27: cell.Left = FormatFixedDot(chain.Value, chain.Decimals); break;
        default:
          cell.Left = text(left.Row[r], decimals);
          cell.LeftSecond = text(left.Second[r], 2);
      }
    }
    if (anyRight && r >= 3 && r <= 14) {
      TNodeTableCell rightCell;
      rightCell.Right = r == 9 ? FormatFixedDot(k2n, 2) : r == 13 ? FormatFixedDot(k1n, 2) : text(right.Row[r], decimals);
      rightCell.RightSecond = r == 9 || r == 13 ? std::string() : text(right.Second[r], 2);
      // At a narrow node an equal first value drops the right side's second value too; a wide node
      // passes both on, and the merge compares the seconds separately.
      if (rightCell.Right != cell.Left || cell.Left.empty() || wide) {
        cell.Right = rightCell.Right;
        cell.RightSecond = rightCell.RightSecond;
      }
    }
    cell = MergeNodeTableCell(cell);

    // Texts hang from the bottom edge of the row above; three-decimal levels start 0.7 mm higher
    // to make room for the extra digit.
    const double y = s.RowBottom[static_cast<size_t>(r - 1)] - ((r >= 3 && r <= 7 && (w1 & 0x200)) ? 0.3 : 1);
    double leftX = (r <= 2 || r >= 26 ? v.NodeX : xl) - 0.5;
    if (move) leftX = v.NodeX + moved;
    double lastX = leftX;
    if (!cell.Left.empty()) view.DrawText(mode, group, column, 0, cell.Left, leftX, y, 0, 0, 90, 2, 2);
    if (!cell.Right.empty()) {
      lastX = wide ? xr + 0.5 + h2 : leftX + 1 + h2;
      view.DrawText(mode, group, column, 0, cell.Right, lastX, y, 0, 0, 90, 2, 2);
      R = h2 + 0.5;
    }
    if (starred) {
      for (const std::string* second : {&cell.LeftSecond, &cell.RightSecond}) {
        if (second->empty()) continue;
        // Starred depths are set at three quarters of the text height, so each steps right by that
        // height plus a gap.
        lastX += 0.75 * h2 + (R == 0 ? 1.0 : 0.5);
        view.DrawText(mode, group, column, 0, "*" + *second, lastX, y, 0.75 * h2, 0, 90, 2, 2);
        R += 0.75 * h2 + 0.5;
      }
    }
  }
  // Measured from the node's x, the same way the move test above uses TableTextEnd from the
  // previous node.
  run.NodeTableTextEnd = (move ? moved : 0) + R;

  // 7. The node's lines through the table.
  s.View.SelectLayer(mode, kTableLineLayer);
  const auto& rb = s.RowBottom;
  if (wide) {
    // Rows 1 and 2 hold one value for the whole node and get a single line; from row 3 down the
    // line splits into the two walls.
    view.DrawLine(mode, group, column, v.NodeX, rb[0], v.NodeX, rb[2], 0, 0);
    if (v.NodeX > st.SheetStartX) view.DrawLine(mode, group, column, xl, rb[2], xl, rb[14], 0, 0);
    if (!v.LastNode) view.DrawLine(mode, group, column, xr, rb[2], xr, rb[14], 0, 0);
  } else {
    view.DrawLine(mode, group, column, v.NodeX, rb[0], v.NodeX, rb[14], 0, 0);
  }
  if (s.RowOn(17) || s.RowOn(18)) view.DrawLine(mode, group, column, v.NodeX, rb[16], v.NodeX, rb[18], 0, 0);
  // The chainage line runs 2 mm past the bottom edge of the table.
  view.DrawLine(mode, group, column, v.NodeX, rb[23], v.NodeX, rb[27] - 2, 0, 0);
}

}  // namespace profile
