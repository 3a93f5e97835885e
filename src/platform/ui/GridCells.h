#pragma once
// What a data grid asks of a sheet, without toolkit types: the columns it shows and the look of one
// cell. A sheet's painting rules are functions of these, tested without windows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  std::vector<std::string> pickList;  // the cell editor offers these texts (typing stays free)
  std::string hint;                   // what the column's title and cells say when pointed at
  bool fitField = false;              // the cell editor takes no more characters than the field holds
};

// A row as the grid shows it. Reading it never moves the cursor nor fires an event: a row other
// than the one under edit is read where it lies in the table.
struct GridRow {
  int row = -1;                                   // the grid's row
  size_t tableRow = static_cast<size_t>(-1);      // npos: the pending insert
  bool current = false;                           // the cursor's row
  bool editing = false;                           // shown from the cursor's edit or insert buffer
  tables::Cursor* cursor = nullptr;
  // The paint of the grid it is drawn for, told apart from every other paint of any grid (0: not
  // drawn in a paint). Nothing changes during one paint: what a painter reads once per row or per
  // paint may be kept for the pass.
  uint64_t paintPass = 0;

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
  bool crossHatch = false;  // with `hatch`: a diagonal cross in place of the single diagonal
  std::optional<Rgb> hatchColour;  // else the text's colour
  // A 1-pixel frame of this colour round the cell, drawn over the background.
  std::optional<Rgb> frame;
  // A 1-pixel line of this colour along the cell's bottom edge, over everything else.
  std::optional<Rgb> bottomLine;
  // A box of its own colour just behind the text; the cell's background stays around it.
  std::optional<Rgb> textBackground;
  // Pixels between the text and the edge it is aligned to (left or right); else 2.
  std::optional<int> textMargin;
  // The cell split in two: a right part from `fromMiddle` pixels past the cell's middle, with its
  // own fill and a right-aligned text; the main text keeps to the left part.
  struct RightPart {
    int fromMiddle = 0;
    Rgb fill = 0xffffff;
    std::string text;
    Rgb textColour = 0;
    int margin = 2;
  };
  std::optional<RightPart> rightPart;
};

// The sheet's cell painting: the grid's column index (into its column list), the row and the state.
using CellPainter = std::function<void(const GridRow& row, int column, const CellState& state, CellLook& look)>;

}  // namespace ui
