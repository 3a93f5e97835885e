#pragma once
// What the three configuration windows (drawing configuration, options, table configuration) share:
// their groups, their collapse and expand, and the transfer of a project's drawing-configuration
// rows to and from its network kind's default rows, row paired with row by its number.
#include <functional>
#include <string_view>

#include "platform/tables/Cursor.h"
#include "shell/sheetwindow/DockedPanels.h"

namespace data {
class Program;
}

namespace shell {

// The height of a configuration window and its vertical scroll range (0: none), and the caption
// of its collapse button.
struct TConfigWindowHeight {
  int Height = 0, ScrollRange = 0;
  const char* TopCaption = "";
  bool operator==(const TConfigWindowHeight&) const = default;
};
inline constexpr int kConfigWindowWidth = 800;
inline constexpr int kConfigCollapsedHeight = 250;
inline constexpr int kConfigCollapsedScroll = 450;
inline constexpr int kConfigExpandedHeight = 480;
TConfigWindowHeight ConfigWindowHeight(bool collapsed);
// The collapse rule of CONFIG F10 as a window shows: 0 collapses an expanded window, 1 expands a
// collapsed one; anything else keeps it. Whether the window is collapsed afterwards.
bool CollapsedOnShow(int f10, bool collapsed);

// Copies between the current project's rows first..last (Baza11) and the same rows of the network
// kind chosen in the main window (CONFIG1.DB): `copy` gets each pair that exists on both sides,
// the source first, and writes the target's fields (the target is in edit state; it is posted
// afterwards). A row missing on either side is passed over, so no row is ever written from
// another row's values. The program is busy meanwhile, so no change handler runs per field. The
// number of rows written.
using TRowCopy = std::function<void(int row, tables::Cursor& from, tables::Cursor& to)>;
int TransferDrawingRows(data::Program& p, bool restore, int first, int last, const TRowCopy& copy);

// Copies the fields, each by its value (null stays null).
void CopyFields(tables::Cursor& from, tables::Cursor& to, std::initializer_list<int> fields);

}  // namespace shell
