#pragma once
// What a data grid asks of a sheet, without toolkit types: the columns it shows and the look of one
// cell. A sheet's painting rules are functions of these, tested without windows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/tables/Cursor.h"

namespace ui {

using Rgb = uint32_t;  // 0xRRGGBB
constexpr Rgb RgbOf(int r, int g, int b) { return (Rgb(r) << 16) | (Rgb(g) << 8) | Rgb(b); }

// One column of a grid, bound to a field by position (or by name when the position is -1).
struct GridColumn {
  int field = -1;
  std::string fieldName;
  std::string title;
  int width = 64;  // pixels
  bool readOnly = false;
  std::optional<tables::Field::Align> alignment;  // else the field's own
};

// A row as the grid shows it. Reading it never moves the cursor nor fires an event: a row other
// than the one under edit is read where it lies in the table.
struct GridRow {
  int row = -1;                                   // the grid's row
  size_t tableRow = static_cast<size_t>(-1);      // npos: the pending insert
  bool current = false;                           // the cursor's row
  bool editing = false;                           // shown from the cursor's edit or insert buffer
  tables::Cursor* cursor = nullptr;

  tables::Value Value(int field) const;
  std::string Text(int field) const;  // the field's display text
  double Float(int field) const;
  bool IsNull(int field) const;
};

struct CellState {
  bool selected = false;
  bool focused = false;  // the view's current cell and the view has the keyboard
};

// The look a sheet gives a cell; what it leaves unset keeps the grid's default.
struct CellLook {
  std::optional<Rgb> background;
  std::optional<Rgb> textColour;
  std::optional<std::string> text;  // in place of the field's display text
  std::optional<tables::Field::Align> alignment;
  bool bold = false;
  bool hatch = false;  // a backward-diagonal hatch under the text
  std::optional<Rgb> hatchColour;  // else the text's colour
  std::optional<Rgb> textBox;      // a solid box just under the text, over the hatch
  int textMargin = 2;              // pixels between the text and the cell's edges
};

// The sheet's cell painting: the grid's column index (into its column list), the row and the state.
using CellPainter = std::function<void(const GridRow& row, int column, const CellState& state, CellLook& look)>;

}  // namespace ui
