#include "editor/PlacementGridPaint.h"

namespace editor {

namespace {

using Align = tables::Field::Align;

ui::Rgb ActiveColour(const TGridCellState& s) { return s.WindowActive ? kGridNavy : kGridGray; }

void Place(ui::CellLook& look, Align align, int margin) {
  look.alignment = align;
  look.textMargin = margin;
}

// An empty field: white, silver in a disabled grid; under a white-framed diagonal hatch. The
// selected cell takes the active colour when highlighting is off, else its hatch does.
void EmptyField(ui::CellLook& look, bool enabled, const TGridCellState& s) {
  const bool active = s.Selected && enabled && !s.Highlighting;
  look.background = !enabled ? kGridSilver : active ? ActiveColour(s) : kGridWhite;
  look.frame = kGridWhite;
  look.hatch = true;
  look.hatchColour = s.Selected && enabled && s.Highlighting ? ActiveColour(s) : kGridSilver;
  // A hint on the active colour is written white.
  look.textColour = active ? kGridWhite : kGridBlack;
}

struct TPlacementColumns {
  int Level1, Level2;          // the level columns "Rzędna z ekranu" fills
  int LastField;               // the fields are 3 .. LastField
  int NarrowFirst, NarrowLast; // fields whose text stands 2 pixels from the left (5 elsewhere)
  bool Route;                  // terrain points and the project's hints
};

ui::CellLook PlacementLook(const TPlacementCell& c, const TPlacementColumns& k) {
  ui::CellLook look;
  const int col = c.Column;
  const bool screenLevel = c.LevelFromScreen && (col == k.Level1 || col == k.Level2);
  if ((col >= 0 && col <= 2) || screenLevel) {
    look.bold = true;
    look.background = kGridSilver;
    if (screenLevel) {
      // The level comes from the pointer: nothing typed shows.
      look.text = "";
    } else {
      look.text = c.Text;
      look.textColour = kGridNavy;
      Place(look, Align::Left, 5);
    }
    return look;
  }
  if (k.Route && c.TerrainTable && (col == 3 || col == 6 || col == 7 || col == 8)) {
    // Not used for terrain points.
    look.background = kGridSilver;
    look.text = "";
    return look;
  }
  if (col < 3 || col > k.LastField || (!c.Text.empty() && c.GridEnabled)) return look;
  EmptyField(look, c.GridEnabled, c.State);
  std::string hint;
  if (k.Route && col == 6) hint = c.ProjectType;
  if (k.Route && col == 8 && !c.ProjectType.empty()) hint = c.ProjectWidth;
  look.text = hint;
  Place(look, Align::Left, col >= k.NarrowFirst && col <= k.NarrowLast ? 2 : 5);
  return look;
}

}  // namespace

ui::CellLook EntryGridCellLook(const TPlacementCell& c) {
  return PlacementLook(c, {.Level1 = 4, .Level2 = 5, .LastField = 8, .NarrowFirst = 6, .NarrowLast = 7, .Route = true});
}

ui::CellLook ObjectGridCellLook(const TPlacementCell& c) {
  return PlacementLook(c, {.Level1 = 7, .Level2 = 8, .LastField = 9, .NarrowFirst = 3, .NarrowLast = 5, .Route = false});
}

ui::CellLook ImportGridCellLook(const TImportCell& c) {
  ui::CellLook look;
  const int col = c.Column;
  const bool terrain = TerrainKind(c.Kind);
  if (col < 0 || col > 11) return look;
  look.text = c.Text;
  if (col <= 4) {
    look.background = kGridSilver;
    look.bold = c.SelectedRow;
    look.textColour = c.SelectedRow ? kGridNavy : kGridBlack;
    if (col == 3) Place(look, Align::Center, 0);
    else Place(look, Align::Right, 3);
    return look;
  }
  // Columns no kind fills: terrain has no columns past its levels, a plot boundary nothing past
  // the distance; a boundary already in the project keeps its row's line.
  const bool boundary = c.Kind == TImportKind::PlotBoundaries;
  if ((terrain && col >= 8) || boundary) {
    look.background = kGridSilver;
    look.text = "";
    if (boundary && !c.ToImport) look.bottomLine = kGridBlack;
    return look;
  }
  const bool selected = c.State.Selected && !c.Text.empty();
  look.background = selected ? ActiveColour(c.State) : c.ToImport ? kGridWhite : kGridSilver;
  look.textColour = selected ? kGridWhite : kGridBlack;
  if (c.ToImport && c.Text.empty()) {
    look.frame = kGridWhite;
    look.hatch = true;
    look.hatchColour = c.State.Selected && c.State.Highlighting ? ActiveColour(c.State) : kGridSilver;
  }
  const bool level = terrain ? (col == 6 || col == 7) : (col == 9 || col == 10);
  if (level) Place(look, Align::Right, 3);
  else if (col <= 7) Place(look, Align::Left, 2);  // status, type, kind
  else Place(look, Align::Left, 5);
  // An existing record's row is underlined across its fields.
  if (!c.ToImport) look.bottomLine = kGridBlack;
  return look;
}

}  // namespace editor
