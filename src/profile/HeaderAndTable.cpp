/*
 * Draws the header in front of a profile and the table below it, and writes the values of single
 * points into that table. DrawProfileHeader chooses between a full and a short header by the
 * HeaderDrawn flag in the sheet state, then calls DrawTableGrid for the lines and hectometre
 * marks. Captions, grid and values share RowOn and RowBottom, so the row positions must be set
 * before any of them is drawn. WriteTableValue can thin out crowded values by comparing with
 * LastTableValueX, which it updates on writing, so points must be passed in their order along the
 * sheet.
 */
#include "profile/HeaderAndTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "profile/RoutePointMarks.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace f = data::field;

namespace {

// The maker's address closing the generator credit line under the table.
constexpr std::string_view kCreditWebAddress = "(profile-plany.example)";

// Texts go on layer 16, table lines and ticks on 15.
constexpr int kLevelLayer = 16, kTableLayer = 15;

std::string Level2(double v) { return FormatFixedDot(v, 2); }

// The comparison level the header names: the one in force at the start, or for a profile drawn
// from its end the one of its last route point. TrasaPom is left where it stood.
double HeaderDatum(TProfileSheet& s) {
  if (s.State.Direction == 1) return s.State.CurrentDatum;
  tables::Cursor& nodes = s.DP().TrasaPom;
  const int at = nodes.RecNo();
  nodes.Last();
  const double level = nodes.Fields(f::OtherEnd(f::ODC)).AsFloat();
  // A position is restored only if the cursor had one.
  if (at > 0) nodes.SetRecNo(at);
  return level;
}

// The project row's RTi serves as a switch here: exactly 1 asks for captions in two lines.
bool TwoLineCaptions(TProfileSheet& s) { return s.DP().ProjektyPom.Fields(f::RTi).AsFloat() == 1; }

// Characters 2 to 16 of a marking that starts with "|".
std::string WithoutBar(const std::string& id) {
  // A marking without the bar is returned whole; only the barred form is cut.
  if (id.empty() || id.front() != '|') return id;
  return text::Utf8Truncate(std::string_view(id).substr(1), 15);
}

// Row 0 is left out because its captions belong to the header. Rows that are switched off get no
// caption.
void DrawRowCaptions(uint8_t mode, int group, int column, TProfileSheet& s, double x) {
  view::TFormView& v = s.View;
  const bool twoLines = TwoLineCaptions(s);
  const double styleHeight = s.Style(1).Height;
  for (int r = 1; r < data::kDrawingConfigRows; ++r) {
    if (!s.RowOn(r)) continue;
    const auto& row = s.Config().TableRows[static_cast<size_t>(r)];
    const double H = row.Height, bottom = s.RowBottom[static_cast<size_t>(r)];
    if (twoLines && !row.Caption2.empty()) {
      // Two lines centred at three quarters and one quarter of the row. A row 10 high with style
      // height 3 puts them 6 and 1 above its bottom; a row 5 high shrinks the text to 2.
      const double h = std::min(styleHeight, 0.4 * H);
      v.DrawText(mode, group, column, 1, row.Caption1, x, bottom + 0.75 * H - h / 2, h, 0, 0, 0, 1);
      v.DrawText(mode, group, column, 1, row.Caption2, x, bottom + 0.25 * H - h / 2, h, 0, 0, 0, 1);
    } else {
      // One centred line, at most 0.8 of the row: for H = 3 and style height 3 the text is 2.4
      // high and starts 0.3 above the bottom.
      const double h = std::min(styleHeight, 0.8 * H);
      v.DrawText(mode, group, column, 1, row.Caption1, x, bottom + H / 2 - h / 2, h, 0, 0, 0, 1);
    }
  }
}

}  // namespace

// The first profile gets the full header, later ones a short one with at most the level and
// marking. The level text is only prepared in the branches and is drawn near the end, at a place
// common to both.
void DrawProfileHeader(TProfileSheet& s, uint8_t mode, int group, int column, double startOffset, double captionWidth) {
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  const double start = s.State.SheetStartX, refY = v.RefLineY;
  // Left edge of the captions: start 100, offset 20 and caption width 60 give 23.
  const double X = start - startOffset - 0.95 * captionWidth;
  const double h8 = s.Style(8).Height, h9 = s.Style(9).Height, h10 = s.Style(10).Height;
  // Stacked tables repeat the frame and row captions for each profile, while the scale symbol,
  // titles and office line stay with the first.
  const bool stacked = s.Options.Scope == 2 && s.Options.ContinueRoute;
  const std::string profileId = dp.ProfilePom.Fields(f::ID).AsString();
  std::string levelText, secondLevelText;

  if (!s.State.HeaderDrawn || stacked) {
    if (!s.State.HeaderDrawn) {
      DrawScaleSymbol(s, mode, group, column, start - startOffset - 0.6 * captionWidth,
                      static_cast<int>(std::lround(refY)) + 50, 30, true);
      v.SelectLayer(mode, kLevelLayer);
      const auto& row0 = s.Config().TableRows[0];
      // Lines are stacked upwards from the reference line by whole text heights, so a larger style
      // 10 pushes the upper ones up instead of overlapping them.
      if (TwoLineCaptions(s)) {
        if (!profileId.empty()) {
          v.DrawText(mode, group, column, 0, "OZNACZENIE PROFILU", X, refY + 9 + 3 * h10, 0, 0, 0, 0, 9);
          v.DrawText(mode, group, column, 0, "PROFIL MARKING", X, refY + 7 + 2 * h10, 0, 0, 0, 0, 9);
        }
        v.DrawText(mode, group, column, 1, row0.Caption1, X, refY + 5 + h10, 0, 0, 0, 0, 10);
        if (!row0.Caption2.empty()) v.DrawText(mode, group, column, 1, row0.Caption2, X, refY + 3, 0, 0, 0, 0, 10);
      } else {
        if (!profileId.empty())
          v.DrawText(mode, group, column, 0, "OZNACZENIE PROFILU:", X, refY + 5 + h10, 0, 0, 0, 0, 9);
        v.DrawText(mode, group, column, 1, row0.Caption1, X, refY + 3, 0, 0, 0, 0, 10);
      }
      levelText = Level2(HeaderDatum(s)) + " m n.p.m.";

      const auto& office = s.OfficeData;
      v.DrawText(mode, group, column, 0, office[0] + "   " + office[1] + "   " + office[2], X, s.RowBottom[0] + 0.3,
                 1.2, 0, 0, 0, 3);
      // Below stacked tables the next table stands where these lines would go.
      if (!stacked) {
        const cad::TGeneratorSettings& out = v.Out().Settings;
        std::string credit = "Generator rysunkowy " + s.VersionNumber;
        if (out.MstB())
          credit += " Vorlamek / Brovik";
        else if (out.MstA())
          credit += " Vorlamek / KAVOR S.A.";
        credit += " ";
        credit += kCreditWebAddress;
        v.DrawText(mode, group, column, 0, credit, X, s.RowBottom[28] - 1.5, 1.2, 0, 0, 0, 3);
        if (s.Options.ProjectDataLine) {
          std::string file = s.P.File.FileTitle;
          // For these outputs parentheses in the file name become square brackets, "A(1)" turning
          // into "A[1]".
          const bool noParentheses = (out.Format == cad::TOutputFormat::Scr1 && out.Variant == cad::TOutputVariant::B) ||
                                     out.Format == cad::TOutputFormat::Scr2 || out.Format == cad::TOutputFormat::Scr3;
          if (noParentheses) {
            std::replace(file.begin(), file.end(), '(', '[');
            std::replace(file.begin(), file.end(), ')', ']');
          }
          std::string project = dp.ProjektyPom.Fields(f::ID).AsString();
          // A project without a marking is named by its number.
          if (project.empty()) project = FormatInt(static_cast<int32_t>(dp.ProjektyPom.Fields(f::Projekt).AsInteger()));
          v.DrawText(mode, group, column, 0, "Nazwa pliku: " + file + " Projekt: " + project, X,
                     s.RowBottom[28] - 3.5, 1.2, 0, 0, 0, 3);
        }
      }
    }
    DrawHeaderFrame(s, mode, group, column, startOffset, captionWidth);
    DrawRowCaptions(mode, group, column, s, X);
    // From here on the following profiles of the sheet take the short header, unless they are
    // stacked.
    s.State.HeaderDrawn = true;
  } else {
    v.SelectLayer(mode, kLevelLayer);
    const double projectDatum = dp.ProjektyPom.Fields(f::RTp).AsFloat();
    // The level is omitted only if row 0 is off and the level in force equals the project's
    // rounded one: 99.6 rounds to 100 and matches a current level of 100.
    const bool sameAsProject = std::round(projectDatum) == s.State.CurrentDatum;
    if (s.RowOn(0) || !sameAsProject) {
      levelText = Level2(HeaderDatum(s)) + "m";
      // The unit moves to a line of its own, and only when the gap is at least 2 wide.
      if (startOffset >= 2) secondLevelText = "n.p.m.";
    }
  }

  // A sheet of several profiles names the scale of each one drawn at a scale of its own.
  if ((s.Options.Scope > 0 || s.Options.ExplicitList) && v.HorzScale != v.BaseHorzScale && startOffset >= 10) {
    // The form depends on the gap: from 45 the symbol has a fixed place and size argument, from 20
    // that argument is the gap less 15 (30 gives 15), and below that the scale is plain text,
    // "1:500" for HorzScale 0.5.
    if (startOffset >= 45) {
      DrawScaleSymbol(s, mode, group, column, start - 38, static_cast<int>(std::lround(refY)) + 20, 30, false);
    } else if (startOffset >= 20) {
      DrawScaleSymbol(s, mode, group, column, start - startOffset + 11, static_cast<int>(std::lround(refY)) + 20,
                      static_cast<int>(std::lround(startOffset - 15)), false);
    } else {
      v.DrawText(mode, group, column, 0, "1:" + FormatFixedDot(v.HorzScale * 1000, 0), start - 3,
                 refY + 10 + h8 + h10, 0, 0, 0, 2, 8);
    }
  }

  // Right edge of the marking and level texts: with style heights 2.5 and 3 and start 100 it is
  // 95.
  const double xn = start - std::max(s.Style(15).Height, s.Style(17).Height) - 2, yn = refY + 5 + h10;
  const bool withNumber = s.Word(1) & 0x4000;
  if (!profileId.empty() || withNumber) {
    std::string marking = WithoutBar(profileId);
    if (withNumber) {
      const std::string number = FormatInt(static_cast<int32_t>(dp.ProfilePom.Fields(f::Wersja).AsInteger()));
      // Number 3 and marking "AB" give "3. AB"; without a marking just "3." remains.
      marking = marking.empty() ? number + "." : number + ". " + marking;
    }
    // The written marking is what has to fit into the gap before the profile.
    const bool vertical = (!profileId.empty() && profileId.front() == '|') ||
                          static_cast<double>(text::Utf8Length(marking)) * h9 * s.Style(9).WidthFactor > startOffset;
    // A leading bar forces vertical text; otherwise an estimated width decides. Twelve characters
    // of height 3 and width factor 0.8 take 28.8, which turns the text upright in a gap of 25.
    if (vertical)
      v.DrawText(mode, group, column, 1, marking, xn - 2, yn, 0, 0, 90, 0, 9);
    else
      v.DrawText(mode, group, column, 1, marking, xn, yn, 0, 0, 0, 2, 9);
  }
  if (!levelText.empty()) v.DrawText(mode, group, column, 0, levelText, xn, refY + 3, 0, 0, 0, 2, 10);
  if (!secondLevelText.empty())
    v.DrawText(mode, group, column, 0, secondLevelText, xn, refY + 1 - h10, 0, 0, 0, 2, 10);

  DrawTableGrid(s, mode, group, column);
  if ((s.Word(12) & 0x20) || (s.Word(13) & 0x80)) DrawRoutePointMarks(s, mode, group, column, 1);
}

// Row 0 is never counted, and n is capped at the last configured row.
int CountEnabledTableRows(const TProfileSheet& s, int n) {
  int count = 0;
  for (int r = 1; r <= std::min(n, data::kDrawingConfigRows - 1); ++r)
    if (s.RowOn(r)) ++count;
  return count;
}

// Gives the number of the first hectometre mark and its distance from a start at chainage s. 250
// gives {3, 50}, -250 gives {-2, 50}, and zero puts mark 0 right at the start. A start at exactly
// 200 gives {3, 100}, so the first mark is the next one.
THectometreStart FirstHectometre(double s) {
  if (s == 0) return {0, 0};
  const double whole = std::trunc(s / 100);
  const double r = s - 100 * whole;
  const double number = whole + (s > 0 ? 1 : 0);
  return {number, s > 0 ? 100 - r : -r};
}

void DrawTableGrid(const TProfileSheet& s, uint8_t mode, int group, int column) {
  view::TFormView& v = s.View;
  const TProfileSheetState& st = s.State;
  const double start = st.SheetStartX, hs = v.HorzScale, refY = v.RefLineY;
  const double xe = start + (st.EndMb - st.StartMb) / hs;

  // Row 28 does not count here: on its own it yields hectometre marks but no table frame.
  if (CountEnabledTableRows(s, 27) > 0) {
    v.SelectLayer(mode, kTableLayer);
    if (s.Word(1) & 0x400)
      v.DrawLine(mode, group, column, start, refY - 0.25, xe, refY - 0.25, 0.6, 0);
    else
      v.DrawLine(mode, group, column, start, refY, xe, refY, 0, 0);
    for (int r = 1; r <= 27; ++r)
      if (s.RowOn(r)) v.DrawLine(mode, group, column, start, s.RowBottom[r], xe, s.RowBottom[r], 0, 0);
    v.DrawLine(mode, group, column, start, refY, start, s.RowBottom[27], 0, 0);
    v.DrawLine(mode, group, column, xe, refY, xe, s.RowBottom[27], 0, 0);
  }

  if (!s.RowOn(27) && !s.RowOn(28)) return;
  v.SelectLayer(mode, kLevelLayer);
  // The marks count hundreds; in kilometres the third one reads 0.3 instead of 3.
  const bool kilometres = s.Word(1) & 0x2;
  const double factor = kilometres ? 0.1 : 1;
  const int decimals = kilometres ? 1 : 0;
  // A single profile that starts inside the route begins with its own chainage, counted from the
  // far end when reversed: length 500 and EndMb 420 give 80. Otherwise the shown offset applies.
  const double S = s.Options.Scope == 0 && st.StartMb > 0
                       ? (st.Direction == -1 ? st.ProfileLength - st.EndMb : st.StartMb)
                       : st.ShownChainageOffset;
  const THectometreStart first = FirstHectometre(S);
  const double step = 100 / hs;
  // The marks stay on the profile's stretch of the sheet and on the sheet itself: never past
  // either's end, none before the sheet's start, and none at all for a scale that gives no
  // forward step. So the count is the sheet's, whatever length the route's data give.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(first.Distance)) return;
  const double x0 = start + first.Distance / hs;
  // The tiny allowance keeps a mark that falls exactly on the end from being lost to rounding.
  const double xEnd = std::min({xe, v.SheetCursorX, kSheetLengthMm}) + 1e-9;
  // Written as a negation so that NaN also ends the drawing here.
  if (!(x0 <= xEnd)) return;
  // Marks left of the sheet are jumped over by calculation: x0 = -350 with step 200 skips 2, and
  // the first one drawn stands at 50.
  const double skipped = x0 < 0 ? std::ceil(-x0 / step) : 0;
  // At most one mark per millimetre of the sheet, also for a scale that packs them closer.
  const double count = std::min(std::floor((xEnd - x0) / step) + 1 - skipped, kSheetLengthMm);
  if (!(count > 0)) return;
  const auto marks = static_cast<int64_t>(count);

  const double h7 = s.Style(7).Height;
  const double y = s.RowOn(28) ? s.RowBottom[28] : s.RowBottom[27];
  for (int64_t i = 0; i < marks; ++i) {
    // Position and number both come from k, so skipped marks keep their numbering and rounding
    // errors do not add up along the sheet. Numbers lose their sign: a start at -250 shows 2, 1,
    // 0, 1.
    const double k = skipped + static_cast<double>(i);
    const double x = x0 + k * step;
    if (x > xEnd) break;
    DrawHectometreMark(s, mode, group, column, x, y, h7 / 2);
    const double number = std::fabs(first.Number + k) * factor;
    v.DrawText(mode, group, column, 0, FormatFixedDot(number, decimals), x + h7, y - 0.5 - h7, 0, 0, 0, 0, 7);
  }
}

// kind is a bit tested against the option word of each group of rows, so one call fills every row
// that wants this kind of point. A negative kind is written only when force is "TAK", which also
// bypasses the thinning.
void WriteTableValue(TProfileSheet& s, uint8_t mode, int group, int column, int kind, std::string_view force, double x,
                     double innerDiameter, double outerDiameter, double bedding, tables::Cursor& pointRow,
                     bool withDepths) {
  view::TFormView& v = s.View;
  const TProfileSheetState& st = s.State;
  // Points exactly on either edge of the profile are not written.
  if (!(st.SheetStartX < x && x < v.SheetCursorX)) return;
  const bool forced = force == "TAK";
  const int32_t w1 = s.Word(1);
  const double hs = v.HorzScale;

  if ((w1 & 0x40) && !forced) {
    const double h3 = s.Style(3).Height;
    // Turns the sheet position back into a distance along the route, measured from the right edge
    // when the profile is reversed.
    const double d = st.Direction == -1 ? hs * (v.SheetCursorX - x) : hs * (x - st.SheetStartX);
    // The route point after d by a keyed seek; the same row as a walk from the first point.
    const double key = std::round(d * 100);
    // The limits are tested before the cast, because converting a double outside the integer's
    // range is undefined.
    const int32_t p = key >= std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
                      : key <= std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                                   : static_cast<int32_t>(key);
    data::TDP& dp = s.DP();
    dp.SeekTrasaSprAfter(p);
    const double odl = dp.TrasaSpr.Fields(f::Odl).AsFloat();
    // The found node closes the section, so its chainage less the section length is where the
    // section begins.
    const double a = dp.TrasaSpr.Fields(f::Mb).AsFloat() - odl;
    // In a reversed profile the spacing is tested towards the left, except for kinds 2, 4, 8 and
    // 16, which are still tested to the right.
    const bool leftwards = st.Direction == -1 && kind != 2 && kind != 4 && kind != 8 && kind != 16;
    const double textX = x - 0.5;
    const bool clearOfLast =
        leftwards ? textX < s.LastTableValueX - 1.5 * h3 : textX > s.LastTableValueX + 1.5 * h3;
    const double along = (d - a) / hs;
    // The value also has to keep away from the section's ends: with text height 2 and a section 40
    // long on the sheet, it must lie between 5 and 37.
    if (!(clearOfLast && along > 2.5 * h3 && along < odl / hs - 1.5 * h3)) return;
  }

  const double rti = pointRow.Fields(f::RTi).AsFloat(), rtp = pointRow.Fields(f::RTp).AsFloat();
  // LevelRefBelow tells which part of the bore RN4 refers to: 0 is the bottom, 0.5 the axis, 1 the
  // top. With RN4 = 100, diameter 0.3 and 0 the axis is 100.15.
  const double axis = pointRow.Fields(f::RN4).AsFloat() + (0.5 - st.LevelRefBelow) * innerDiameter;
  if (forced) kind = std::abs(kind);
  if (kind < 0) return;

  const double crown = axis + innerDiameter / 2, invert = axis - innerDiameter / 2;
  // The trench bottom starts from the outer diameter: axis 100, outer 0.4 and bedding 0.1 give
  // 99.70.
  const double trench = axis - outerDiameter / 2 - bedding;
  const bool roundCoordinates = (w1 & 0x8) && (w1 & 0x20);
  const int coordinateStep = static_cast<int>(std::lround(s.Float(15)));
  const double px = pointRow.Fields(f::X).AsFloat(), py = pointRow.Fields(f::Y).AsFloat();
  const double mb = pointRow.Fields(f::Mb).AsFloat();

  // Writes one upright value if the group's word has the kind's bit and the row is on. The bottom
  // of the row before serves as this row's top. LastTableValueX changes only on a real write, so a
  // point that shows nothing does not block the next one.
  auto write = [&](int g, int row, double value, int decimals, bool tick) {
    const int32_t word = s.Word(g);
    if (word == 0 || !(word & kind) || !s.RowOn(row)) return;
    s.LastTableValueX = x;
    const double top = s.RowBottom[static_cast<size_t>(row - 1)];
    v.SelectLayer(mode, kLevelLayer);
    v.DrawText(mode, group, column, 0, FormatFixedDot(value, decimals), x - 0.5, top - 1, 0, 0, 90, 2, 3);
    if (!tick) return;
    v.SelectLayer(mode, kTableLayer);
    v.DrawLine(mode, group, column, x, top, x, s.RowBottom[static_cast<size_t>(row)], 0, 0);
  };

  // For kind 1 the rtp level is written only if the current TerenSpr row has a value there, so
  // that cursor must already stand on the point's row.
  if (kind != 1 || !s.DP().TerenSpr.Fields(f::OtherEnd(f::RTp)).IsNull()) write(3, 1, rtp, 2, true);
  write(4, 2, rti, 2, true);
  write(5, 3, axis + outerDiameter / 2, 2, true);
  write(5, 4, crown, 2, true);
  write(5, 5, axis, 2, true);
  write(5, 6, invert, 2, true);
  write(6, 7, trench, 2, true);
  // Depths are positive below the surface: rtp 102 and crown 100.15 give 1.85. The trench depth in
  // row 14 is measured from rti instead.
  if (withDepths) {
    write(7, 10, rtp - crown, 2, true);
    write(7, 11, rtp - axis, 2, true);
    write(7, 12, rtp - invert, 2, true);
    write(8, 14, rti - trench, 2, true);
  }
  // GeoXY swaps the two coordinates between rows 24 and 25; both are rounded by the same step.
  const data::TRoundedValue first = data::RoundToStep(roundCoordinates, coordinateStep, s.Options.GeoXY ? py : px, hs);
  write(9, 24, first.Value, first.Decimals, true);
  const data::TRoundedValue second = data::RoundToStep(roundCoordinates, coordinateStep, s.Options.GeoXY ? px : py, hs);
  write(9, 25, second.Value, second.Decimals, true);
  // A reversed profile counts from the route's end: length 500, mb 420 and offset 0 give 80. The
  // sign is dropped.
  const double distance = st.Direction == -1 ? std::fabs(st.ProfileLength - mb + st.ShownChainageOffset)
                                             : std::fabs(mb + st.ShownChainageOffset);
  const data::TRoundedValue shown =
      RoundChainage(s, w1 & 0x8, static_cast<int>(std::lround(s.Float(11))), true, distance, hs);
  // Chainages get no tick across their row.
  write(10, 27, shown.Value, shown.Decimals, false);
}

}  // namespace profile
