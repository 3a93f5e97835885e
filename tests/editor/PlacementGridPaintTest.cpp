// The painting of the editor's placement grids and of the map-layer import grid: which cells are
// fixed (silver), which are fields (white or silver), which are hatched as empty, the colours of
// the selected cell and row, the texts' places and the line under an existing record's row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/PlacementGridPaint.h"

namespace {

using editor::TGridCellState;
using editor::TImportCell;
using editor::TImportKind;
using editor::TPlacementCell;

// The look in one line: background, text colour, weight, text, place, hatch, frame, line below.
std::string Describe(const ui::CellLook& l) {
  // "grid" stands for a look that sets no background, text colour, hatch, text or bottom line,
  // which leaves the drawing to the grid itself. The test is for presence, so an empty text that
  // is set does not count as "grid": a blanked cell reads '' and stays distinct from an untouched
  // one.
  if (!l.background && !l.textColour && !l.hatch && !l.text && !l.bottomLine) return "grid";
  // The longest piece is a five-letter name, an equals sign, up to eight hex digits and a space,
  // 15 characters and the terminator, so 32 is enough. A longer name passed to rgb has to fit as
  // well.
  char buf[32];
  std::string s;
  auto rgb = [&](const char* name, const std::optional<ui::Rgb>& c) {
    // An unset colour leaves no trace in the string, so a case whose expected look lacks a colour
    // also checks that the painter did not set it.
    if (!c) return;
    // Padding to six digits keeps the leading zeros: navy, 0x80, prints as 000080 with red in the
    // highest byte. The cast gives the variadic call the unsigned argument that %x requires.
    std::snprintf(buf, sizeof buf, "%s=%06x ", name, unsigned(*c));
    s += buf;
  };
  rgb("bg", l.background);
  rgb("fg", l.textColour);
  if (l.bold) s += "bold ";
  // The quotes make an empty text visible as '', which is how the cases tell a cell painted blank
  // from one with no text of its own.
  if (l.text) s += "'" + *l.text + "' ";
  if (l.alignment) {
    // The margin is printed for left and right alone, as in left5 or right3. A centred text reads
    // just "centre", so a margin set on it would not show up in a comparison.
    s += l.alignment == tables::Field::Align::Left ? "left" : l.alignment == tables::Field::Align::Right ? "right" : "centre";
    // An unset margin counts as 2 pixels, so left2 matches both a look that says 2 and one that
    // leaves the margin out.
    if (l.alignment != tables::Field::Align::Center) s += std::to_string(l.textMargin.value_or(2));
    s += " ";
  }
  // The hatch colour is reported only while the hatch is on; a colour left set with the hatch off
  // does not change the string.
  if (l.hatch) rgb("hatch", l.hatchColour);
  rgb("frame", l.frame);
  rgb("line", l.bottomLine);
  // Each part ends with a space, so the last one is dropped: "frame=ffffff " becomes
  // "frame=ffffff". The guard is needed because pop_back on an empty string is undefined, and a
  // hatch without a colour can get here with nothing written.
  if (!s.empty()) s.pop_back();
  return s;
}

// The defaults are a selected cell in the active window with highlighting on. Selected(true,
// false) turns the highlighting off, which moves navy from an empty field's hatch to its
// background; an inactive window makes that background grey.
TGridCellState Selected(bool active = true, bool highlighting = true) {
  return {.WindowActive = active, .Highlighting = highlighting, .Selected = true};
}

// The terrain switch swaps roles between columns: 3 and 6 become blank silver, while 4 stays an
// editable field. Empty fields start their text at 5 pixels, except columns 6 and 7 at 2.
TEST(PlacementGridPaint, TheRouteGridPaintsFixedColumnsFieldsAndTheProjectsHints) {
  // Shared by the cases that need the project's values; their lambdas copy it and change the
  // column or state. Column 7 gets both values and still expects no hint, and the width hint needs
  // a project type as well as a width.
  const TPlacementCell base{.Text = "", .ProjectType = "KANAŁ", .ProjectWidth = "0.80"};
  const struct {
    const char* what;
    TPlacementCell cell;
    // Compared as a whole string, so the parts must stand in the order Describe writes them: bg,
    // fg, bold, text, place, hatch, frame, line.
    const char* look;
  } cases[] = {
      {"placement value", {.Column = 1, .Text = "12.50"}, "bg=c0c0c0 fg=000080 bold '12.50' left5"},
      {"level from the grid", {.Column = 4, .Text = "101.20"}, "grid"},
      {"level from the screen stays blank",
       {.Column = 4, .Text = "101.20", .LevelFromScreen = true}, "bg=c0c0c0 bold ''"},
      {"design level from the screen", {.Column = 5, .Text = "", .LevelFromScreen = true}, "bg=c0c0c0 bold ''"},
      {"type unused for a terrain point", {.Column = 6, .Text = "STUDNIA", .TerrainTable = true}, "bg=c0c0c0 ''"},
      {"point name unused for a terrain point", {.Column = 3, .Text = "", .TerrainTable = true}, "bg=c0c0c0 ''"},
      {"a terrain point's level is a field", {.Column = 4, .Text = "", .TerrainTable = true},
       "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"a typed point name", {.Column = 3, .Text = "S1"}, "grid"},
      {"empty point name", {.Column = 3, .Text = ""}, "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"empty type hints the project's type", [&] { auto c = base; c.Column = 6; return c; }(),
       "bg=ffffff fg=000000 'KANAŁ' left2 hatch=c0c0c0 frame=ffffff"},
      {"empty kind at 2 pixels", [&] { auto c = base; c.Column = 7; return c; }(),
       "bg=ffffff fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"empty width hints the project's width", [&] { auto c = base; c.Column = 8; return c; }(),
       "bg=ffffff fg=000000 '0.80' left5 hatch=c0c0c0 frame=ffffff"},
      {"no width hint without a project type", {.Column = 8, .Text = "", .ProjectWidth = "0.80"},
       "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"a disabled grid shows its fields empty", {.Column = 6, .Text = "STUDNIA", .GridEnabled = false},
       "bg=c0c0c0 fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"selected while highlighting: the hatch takes navy", {.Column = 3, .Text = "", .State = Selected()},
       "bg=ffffff fg=000000 '' left5 hatch=000080 frame=ffffff"},
      {"selected without highlighting: navy under a white hint",
       [&] { auto c = base; c.Column = 6; c.State = Selected(true, false); return c; }(),
       "bg=000080 fg=ffffff 'KANAŁ' left2 hatch=c0c0c0 frame=ffffff"},
      {"another window active: grey", {.Column = 3, .Text = "", .State = Selected(false, false)},
       "bg=808080 fg=ffffff '' left5 hatch=c0c0c0 frame=ffffff"},
      {"a disabled selected cell stays silver", {.Column = 3, .Text = "", .GridEnabled = false, .State = Selected(true, false)},
       "bg=c0c0c0 fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports all failing cases, with c.what naming the
  // row.
  for (const auto& c : cases) EXPECT_EQ(Describe(editor::EntryGridCellLook(c.cell)), c.look) << c.what;
}

// The cell type is the same as for the route grid, but column numbers mean other things: the
// placement value is in column 0, the screen levels are 7 and 8, and 4 is the type.
TEST(PlacementGridPaint, TheObjectGridHasItsOwnScreenLevelsAndNoHints) {
  const struct {
    const char* what;
    // Some cases set ProjectType, TerrainTable or a screen level on a column that does not use it,
    // to show that this painter ignores them.
    TPlacementCell cell;
    const char* look;
  } cases[] = {
      {"placement value", {.Column = 0, .Text = "3.00"}, "bg=c0c0c0 fg=000080 bold '3.00' left5"},
      {"axis level from the screen", {.Column = 7, .Text = "99.10", .LevelFromScreen = true}, "bg=c0c0c0 bold ''"},
      {"bottom level from the screen", {.Column = 8, .Text = "", .LevelFromScreen = true}, "bg=c0c0c0 bold ''"},
      {"the route grid's levels are fields here", {.Column = 4, .Text = "", .LevelFromScreen = true},
       "bg=ffffff fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"empty status at 2 pixels", {.Column = 3, .Text = ""}, "bg=ffffff fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"empty type, no project hint", {.Column = 4, .Text = "", .ProjectType = "KANAŁ"},
       "bg=ffffff fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"empty marking at 5 pixels", {.Column = 6, .Text = ""}, "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"empty size", {.Column = 9, .Text = ""}, "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"a terrain switch means nothing here", {.Column = 6, .Text = "", .TerrainTable = true},
       "bg=ffffff fg=000000 '' left5 hatch=c0c0c0 frame=ffffff"},
      {"a filled field", {.Column = 9, .Text = "200"}, "grid"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(editor::ObjectGridCellLook(c.cell)), c.look) << c.what;
}

// A cell without ToImport belongs to an existing record: from the fields on it turns silver with a
// black line below, while columns 0 and 4 get no line. The kind decides what a column holds, so
// column 6 is a right-aligned level for Existing and a left-aligned type for Utilities.
TEST(PlacementGridPaint, TheImportGridTellsRowsToImportFromExistingRecords) {
  constexpr auto E = TImportKind::Existing, U = TImportKind::Utilities, B = TImportKind::PlotBoundaries;
  const struct {
    const char* what;
    // Selection depends on the text here: with highlighting on, "WODA" gets a navy background,
    // whereas the same cell left empty stays white and its hatch turns navy.
    TImportCell cell;
    const char* look;
  } cases[] = {
      {"number", {.Column = 0, .Text = "3", .ToImport = true}, "bg=c0c0c0 fg=000000 '3' right3"},
      {"number of the selected row", {.Column = 0, .Text = "3", .SelectedRow = true},
       "bg=c0c0c0 fg=000080 bold '3' right3"},
      {"point name centred", {.Column = 3, .Text = "W1", .ToImport = true}, "bg=c0c0c0 fg=000000 'W1' centre"},
      {"distance", {.Column = 4, .Text = "1.25"}, "bg=c0c0c0 fg=000000 '1.25' right3"},
      {"terrain kinds leave 8 to 11 unused", {.Column = 9, .Text = "x", .Kind = TImportKind::Design, .ToImport = true},
       "bg=c0c0c0 ''"},
      {"level to import", {.Column = 6, .Text = "101.20", .Kind = E, .ToImport = true},
       "bg=ffffff fg=000000 '101.20' right3"},
      {"empty level to import is hatched", {.Column = 7, .Text = "", .Kind = E, .ToImport = true},
       "bg=ffffff fg=000000 '' right3 hatch=c0c0c0 frame=ffffff"},
      {"existing record's level, underlined", {.Column = 6, .Text = "101.20", .Kind = E},
       "bg=c0c0c0 fg=000000 '101.20' right3 line=000000"},
      {"existing record's empty cell is not hatched", {.Column = 7, .Text = "", .Kind = E},
       "bg=c0c0c0 fg=000000 '' right3 line=000000"},
      {"existing record's last column", {.Column = 11, .Text = "", .Kind = U},
       "bg=c0c0c0 fg=000000 '' left5 line=000000"},
      {"status at 2 pixels", {.Column = 5, .Text = "Istn.", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 'Istn.' left2"},
      {"utility type at 2 pixels", {.Column = 6, .Text = "WODA", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 'WODA' left2"},
      {"utility kind at 2 pixels", {.Column = 7, .Text = "", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 '' left2 hatch=c0c0c0 frame=ffffff"},
      {"marking at 5 pixels", {.Column = 8, .Text = "a", .Kind = U, .ToImport = true}, "bg=ffffff fg=000000 'a' left5"},
      {"axis level right", {.Column = 9, .Text = "99.00", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 '99.00' right3"},
      {"bottom level right", {.Column = 10, .Text = "", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 '' right3 hatch=c0c0c0 frame=ffffff"},
      {"size at 5 pixels", {.Column = 11, .Text = "160", .Kind = U, .ToImport = true},
       "bg=ffffff fg=000000 '160' left5"},
      {"a selected cell with text takes navy", {.Column = 6, .Text = "WODA", .Kind = U, .ToImport = true, .State = Selected()},
       "bg=000080 fg=ffffff 'WODA' left2"},
      {"grey in an inactive window", {.Column = 6, .Text = "101.20", .Kind = E, .State = Selected(false)},
       "bg=808080 fg=ffffff '101.20' right3 line=000000"},
      {"a selected empty cell keeps white, its hatch navy",
       {.Column = 6, .Text = "", .Kind = U, .ToImport = true, .State = Selected()},
       "bg=ffffff fg=000000 '' left2 hatch=000080 frame=ffffff"},
      // Plot boundaries have no fields: nothing to hatch or type, an existing one underlined.
      {"plot boundary's distance", {.Column = 4, .Text = "8.00", .Kind = B, .ToImport = true},
       "bg=c0c0c0 fg=000000 '8.00' right3"},
      {"plot boundary's status unused", {.Column = 5, .Text = "x", .Kind = B, .ToImport = true}, "bg=c0c0c0 ''"},
      {"plot boundary's type unused", {.Column = 6, .Text = "", .Kind = B, .ToImport = true}, "bg=c0c0c0 ''"},
      {"existing plot boundary underlined", {.Column = 11, .Text = "", .Kind = B}, "bg=c0c0c0 '' line=000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(editor::ImportGridCellLook(c.cell)), c.look) << c.what;
}

}  // namespace
