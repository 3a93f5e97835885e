#pragma once
// What the on-sheet editor writes when the user confirms a placement or a typed value (Enter, the
// confirm button, the one-second hold), and the editor's two delete commands. Each confirmation is
// one action of the tables: one journal commit, one restore-point step; a confirmation refused on
// the way (a typed text that is no number, a value out of bounds, a name another node holds) is
// taken back whole and writes nothing.
//
// Typed numbers are read strictly (the whole text one number, the program's decimal mark or ".");
// "12a", "." or "--5" are refused with a hint, not read as 12 or 0. Texts that the level parser
// reads (well levels, slopes) go to their fields as typed and meet the same checks as a cell of
// the route sheet. Node fields are written through the edit road (edit::EditRouteCell and the
// dispatcher), as the data sheets write them; terrain points and objects are placed by the
// terrain-point road and the object anchoring.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/EnteredValues.h"
#include "editor/EditorState.h"
#include "editor/MapImport.h"
#include "editor/Picks.h"
#include "editor/PlacementGrid.h"

namespace data {
class Program;
}

namespace editor {

// What the window adds to the editor's switches and grids.
struct TEntryContext {
  // "Przesuń pozostałe": moving a profile node moves the following points with it (a plan move
  // never does: the switch is not shown there).
  bool MoveFollowing = true;
  // Plan, adding at the route's end: the placed angle relative to the previous segment (the
  // number the angle label shows), degrees.
  double PlacedAngle = 0;
  // Profile: the level of the pointer where the record feedback was drawn last (an object's level
  // taken from the screen).
  double ClickedLevel = 0;
  // Profile: metres of chainage per millimetre of paper (a dimension element moved by centimetres).
  double HorzScale = 1;
};

// What a confirmation or a delete command did, and what the window shows for it.
struct TEntryResult {
  bool Written = false;  // the tables changed
  // A hint for the hint strip (kind " Podpowiedź:"): why nothing was written.
  std::string Hint;
  // A box "Nieodpowiednia wartość!" with these two lines, shown by the window.
  std::optional<edit::ValueRefusal> Box;
  // A route node was added: the picks now stand after the route's last node.
  bool NodeAdded = false;
};
struct TRouteEntryResult : TEntryResult {
  TRouteGrid Grid;  // SGrid1 as the confirmation leaves it
};
struct TItemEntryResult : TEntryResult {
  TItemGrid Grid;  // SGrid2 as the confirmation leaves it
};

// The caption of the box of a refused value.
inline constexpr std::string_view kRefusalCaption = "Nieodpowiednia wartość!";

// A typed text read as the editor reads numbers: empty texts are "nothing typed"; any other text
// must be one number.
struct TTypedNumber {
  bool Empty = true;
  std::optional<double> Value;  // set for a number
  bool Bad() const { return !Empty && !Value; }
  // The number, 0 for nothing typed: "typed <= 0.01" reads nothing typed as 0.
  double Or0() const { return Value.value_or(0); }
};
TTypedNumber ReadTypedNumber(std::string_view typed);
// The hint for a typed text that is no number.
std::string NotANumberHint(std::string_view typed);

// Confirmation with SGrid1: the route table ("&Przebieg": adding, moving, levels, adjustment and
// the data fields of a node) and the additional terrain points ("Tere&n dod."). `state.Table`
// tells which; other tables write nothing.
TRouteEntryResult ConfirmRouteEntry(data::Program& p, const TEditorState& state, TPicks& picks,
                                    const TRouteGrid& grid, std::string_view entryText, const TEntryContext& ctx);
// Confirmation with SGrid2: utilities, fittings and elements (adding, moving, levels, adjustment
// and the data fields).
TItemEntryResult ConfirmItemEntry(data::Program& p, const TEditorState& state, TPicks& picks, const TItemGrid& grid,
                                  std::string_view entryText, const TEntryContext& ctx);

// "Usuń wartość bieżącą": the value of the chosen operation emptied (computed again from then on);
// nothing while adding or moving, nor the name of a node.
TEntryResult DeleteCurrentValue(data::Program& p, const TEditorState& state, const TPicks& picks);
// "Usuń cały obiekt": the picked node (not the route's only one), terrain point (a "punkt" row
// only) or object deleted through its table's own delete road.
TEntryResult DeleteWholeRecord(data::Program& p, const TEditorState& state, const TPicks& picks);

// The import panel's OK: the grid rows RowsToImport lets through written as terrain points with
// their levels (through the terrain-point road, as the editor adds one) or as utilities (anchored
// and placed as the editor places one), all as one action. A level that is no number or out of
// bounds refuses the whole import. Without a row written the hint says what the command needs.
struct TMapImportResult : TEntryResult {
  int Count = 0;  // rows written, or records deleted
};
TMapImportResult ImportMapRows(data::Program& p, TImportKind kind, const std::vector<TImportRow>& rows,
                               const TImportFilters& filters);
// The import panel's delete button (`caption`) for terrain and utilities: the records an import of the kind left at the
// layer's crossings (the crossings marked as existing) are counted and, when the user agrees,
// deleted as one action; for the design terrain only their design levels are emptied and a point
// goes when it has no existing level either. Other records of the profile stay.
TMapImportResult DeleteImportedRows(data::Program& p, TImportKind kind, const std::vector<TImportCrossing>& crossings,
                                    std::string_view caption);
// The delete button of the plot boundaries ("Odświeżenie informacji o granicach działek"): nothing
// is deleted; the route's segments are linked and the profiles computed again, as one action, so
// that the boundaries imported before show with what they hold now.
TMapImportResult RefreshPlotBoundaries(data::Program& p);

}  // namespace editor
