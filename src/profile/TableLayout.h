#pragma once
// The profile table's layout under a row of profiles (the row bottoms, the frame bottom, the
// caption column's width) and the sheet frame around a finished page or sheet.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// Stacks the shown rows down from y0 into TProfileSheet::RowBottom, sets FrameBottomY and returns
// the caption column's width (sheet mm); s is the profile's start offset.
double ComputeTableLayout(TProfileSheet& sheet, double y0, double s);

// The frame's extension beyond v (the drawing's right end with the title-block room and margins,
// less the left margin) to the next whole multiple of the usable sheet width (a whole width when v
// already is one); 0 when the usable width is not positive. Never negative.
double FrameExtension(double v, double usableWidth);

// The inner and outer frame, its preview entry (group, column) and the title block `name` (empty:
// none). `count` is the number of profiles drawn, 0 for a full page.
void DrawProfileSheetFrame(const TProfileSheet& s, uint8_t mode, int group, int column, int count,
                           std::string_view name);

}  // namespace profile
