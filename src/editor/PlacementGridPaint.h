#pragma once
// How the editor's placement grids (route or terrain point; object) and the map-layer import grid
// paint their data cells: the fixed columns in silver, the fields white or silver, an empty field
// hatched, the texts' colours and places. A rule of the cell's text and the window's switches.
#include <string>

#include "editor/MapImport.h"
#include "platform/ui/GridCells.h"

namespace editor {

inline constexpr ui::Rgb kGridWhite = 0xffffff, kGridBlack = 0x000000, kGridNavy = 0x000080, kGridGray = 0x808080,
                         kGridSilver = 0xc0c0c0;

// What every grid cell's painting reads besides its own text.
struct TGridCellState {
  bool WindowActive = true;  // the active colour: navy, grey while another window is active
  bool Highlighting = true;  // the main window shows automatic values
  bool Selected = false;     // the cell is selected and has the keyboard
};

// A cell of row 1 of a placement grid.
struct TPlacementCell {
  int Column = 0;
  std::string Text;
  bool GridEnabled = true;
  bool LevelFromScreen = false;  // "Rzędna z ekranu": the level columns come from the pointer
  bool TerrainTable = false;     // the route grid serves terrain points ("Tere&n dod.")
  // The project's defaults the route grid hints in its empty type and width fields.
  std::string ProjectType, ProjectWidth;
  TGridCellState State;
};

// The route grid (node or terrain point): 0-2 placement, 3 "PZ", 4-5 levels, 6 "Typ", 7 "Rodz",
// 8 "Szer.". An unset look leaves the cell to the grid.
ui::CellLook EntryGridCellLook(const TPlacementCell& c);
// The object grid: 0-2 placement, 3 status, 4 type, 5 kind, 6 marking, 7-8 levels, 9 size.
ui::CellLook ObjectGridCellLook(const TPlacementCell& c);

// A data cell of the import grid (its columns as `TImportRow`'s).
struct TImportCell {
  int Column = 0;
  std::string Text;
  TImportKind Kind = TImportKind::Existing;
  bool ToImport = false;     // the row's key column holds a text
  bool SelectedRow = false;  // the grid's current row
  TGridCellState State;
};
ui::CellLook ImportGridCellLook(const TImportCell& c);

}  // namespace editor
