/*
 * Stacks the table rows below a profile and draws the sheet frame around the result.
 * ComputeTableLayout turns the configured row heights into RowBottom and FrameBottomY on the
 * shared sheet. DrawProfileSheetFrame reads both, so the layout has to be computed before the
 * frame is drawn. When the frame is to fill whole sheet widths, its right edge is moved out by
 * FrameExtension.
 */
#include "profile/TableLayout.h"

#include <algorithm>
#include <array>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"

namespace profile {

double ComputeTableLayout(TProfileSheet& sheet, double y0, double s) {
  const data::TDrawingConfig& cfg = sheet.Config();
  const auto& style10 = sheet.Style(10);
  const double projectDatum = sheet.DP().ProjektyPom.Fields(data::field::RTp).AsFloat();
  const double minimum = (static_cast<double>(text::Utf8Length(FormatFixedDot(projectDatum, 2))) +
                          static_cast<double>(text::Utf8Length(cfg.TableRows[0].Caption1)) + 12) *
                             style10.Height * style10.WidthFactor -
                         s;

  sheet.RowBottom[0] = y0;
  double h = 0;
  size_t longest = 0;
  // A hidden row takes the bottom of the row above it, so RowBottom is valid for every index. With
  // y0 = 100, row 1 shown at 10 mm, row 2 hidden and row 3 shown at 8 mm, the bottoms are 90, 90
  // and 82.
  for (int r = 1; r < data::kDrawingConfigRows; ++r) {
    const auto& row = cfg.TableRows[static_cast<size_t>(r)];
    if (row.On == 1) {
      longest = std::max(longest, text::Utf8Length(row.Caption1));
      h += row.Height;
    }
    sheet.RowBottom[static_cast<size_t>(r)] = y0 - h;
  }

  const double f5 = cfg.FrameValues[5];
  double bottom = sheet.RowOn(28) ? sheet.RowBottom[28] - 2 - sheet.Style(7).Height
                                  : sheet.RowBottom[27] - 3 - sheet.Style(13).Height;
  bottom -= f5;
  const int32_t w12 = sheet.Word(12);
  // Together with the line above this makes the gap exactly 2 mm: f5 = 0.5 has already taken 0.5,
  // and 1.5 more is taken here.
  if ((w12 & 0x20) && !(w12 & 0x40) && f5 < 2) bottom -= 2 - f5;
  sheet.State.FrameBottomY = bottom;

  const auto& style1 = sheet.Style(1);
  const double width = static_cast<double>(longest) * style1.Height * style1.WidthFactor * 1.05;
  return std::max(width, minimum);
}

// The length by which the frame is drawn beyond the last profile so that it spans whole usable
// sheet widths. Never negative: a usable width that is not positive (sheet width not above the
// left margin) asks for no extension instead of pulling the right edge back over the drawing.
double FrameExtension(double v, double usableWidth) {
  // The negated comparison also catches NaN, which "usableWidth <= 0.0001" would let through.
  if (!(usableWidth > 0.0001)) return 0;
  return std::max(0.0, usableWidth - WrapToStep(v, usableWidth));
}

void DrawProfileSheetFrame(const TProfileSheet& sheet, uint8_t mode, int group, int column, int count,
                           std::string_view name) {
  const auto& f = sheet.Config().FrameValues;
  if (!(f[1] > 0)) return;
  view::TFormView& v = sheet.View;

  double e = 0;
  if (f[10] > 0) e = FrameExtension(v.SheetCursorX + f[6] + f[2] - f[3], f[7] - f[3]);

  v.SelectLayer(mode, 15);
  double H = f[1];
  if (sheet.Options.Scope == 2 && sheet.Options.ContinueRoute && count > 0)
    H += (sheet.RowBottom[0] - sheet.RowBottom[28]) * (count - 1);
  const double R = v.SheetCursorX + e + f[6];
  // The inner frame stands on yb and the outer one a margin lower. With H = 297 and a margin of 5
  // the inner runs from yb to yb + 287, the outer from yb - 5 to yb + 292.
  const double yb = sheet.State.FrameBottomY, margin = f[2], left = f[2] + f[3];

  if (margin > 0) {
    const std::array<TTaggedPoint, 4> inner{{{left, yb, 0, 0},
                                             {R, yb, 0, 0},
                                             {R, yb + H - 2 * margin, 0, 0},
                                             {left, yb + H - 2 * margin, 0, 0}}};
    v.DrawPolyline(mode, group, column, 0, 1, inner, 3, 0, 0);
  }
  const double y1 = yb - margin, y2 = yb - margin + H, x2 = R + margin;
  const std::array<TTaggedPoint, 4> outer{{{0, y1, 0, 0}, {x2, y1, 0, 0}, {x2, y2, 0, 0}, {0, y2, 0, 0}}};
  v.DrawPolyline(mode, group, column, 0, 1, outer, 3, 0, 0);

  if (mode == 0) v.SetProfileEntry(group, column, 0, y1, x2, y2, 0, 0, 0, 0, 0);

  if (!name.empty()) {
    v.SelectLayer(mode, 0);
    v.InsertProjectTitleBlock(mode, group, column, name, R, yb);
  }
}

}  // namespace profile
