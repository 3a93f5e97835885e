#pragma once
// Unit Odcinki (layout): the segments sheet's three pages as one table, for the window that shows
// them: each page's filter over the segment cursor, its help sheet, and its grids' columns (field
// position or calculated field name, title, width, read-only, text alignment).
#include <span>
#include <string_view>

#include "sheets/SegmentsSheetPaint.h"

namespace sheets {

enum class TSegmentPage { Spadek = 0, Material = 1, Trench = 2 };

struct TSegmentColumn {
  int Field = -1;         // position in the route row; -1 for a calculated field (named)
  std::string_view Name;  // the field's name ("ODn", "__Mbo")
  std::string_view Title;
  int Width = 0;
  bool ReadOnly = false;
  TTextPlace Align = TTextPlace::Left;
  std::span<const std::string_view> PickList = {};
};

struct TSegmentGrid {
  std::string_view Name;  // the control's name ("DBGrid1", "DBGrid11")
  bool Fixed = false;     // read-only, silver, row select
  std::span<const TSegmentColumn> Columns;
};

struct TSegmentPageLayout {
  TSegmentPage Page;
  std::string_view Caption;
  std::string_view Filter;  // over the segment cursor, besides its own route filter
  int HelpSheet = 0;
  std::span<const TSegmentGrid> Grids;  // fixed grids first, then the editable one
};

std::span<const TSegmentPageLayout> SegmentPages();
const TSegmentPageLayout& SegmentPageLayout(TSegmentPage page);
// The editable grid of a page.
const TSegmentGrid& SegmentEditGrid(TSegmentPage page);

// Grid heights for the sheet's client height: the "SPADEK" grids, the other pages' grids, the
// catalogue panel.
struct TSegmentGridHeights {
  int Spadek = 0, OtherPages = 0, Catalogue = 0;
};
inline TSegmentGridHeights SegmentGridHeights(int clientHeight) {
  return {clientHeight - 71, clientHeight - 89, clientHeight - 31};
}

// The ruler title of the segment columns of the fixed grids.
inline constexpr std::string_view kSegmentRulerTitle = "|------------|";

}  // namespace sheets
