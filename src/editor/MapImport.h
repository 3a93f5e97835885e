#pragma once
// The import of points from a layer of the plan's DXF map: the current profile's route and its
// existing terrain points and objects as plain rows (the reader), the crossings of the route with
// the layer marked where a record already stands and laid out as the rows of the import grid, and
// which grid rows the import's filters let through. The writes are EntryWrites' (ImportMapRows,
// DeleteImportedRows).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "view/DxfMapLayer.h"
#include "map/MapLayerCrossings.h"

namespace data {
class Program;
struct TImportKindEntry;
}  // namespace data

namespace editor {

// The import kinds ("Teren &istn.", "Teren &proj.", "U&zbrojenie", "&Granice działek"). Plot
// boundaries come in as utility rows without a type.
enum class TImportKind : int8_t { Existing = 0, Design = 1, Utilities = 2, PlotBoundaries = 3 };
inline constexpr int kImportKindCount = 4;
// The plan window's import kind switch (its item index).
inline constexpr ui::ControlId kImportKindSwitch{"PlanView", "RGImport"};
inline bool TerrainKind(TImportKind k) { return k == TImportKind::Existing || k == TImportKind::Design; }

struct TExistingTerrainPoint {
  double Mb = 0;
  std::string RTi, RTp;  // 2 decimals, empty when not filled
};
struct TExistingObject {
  double Mb = 0;
  std::string Stat, Typ, Rodz, Mat, RC1, RC2, Dn;
};

// The current profile as the import reads it: its segments in route order (each from the node
// before, whose name it takes, to the node that ends it), its terrain points and its objects (any kind), in table order.
struct TImportRoute {
  std::vector<view::TCrossingSegment> Segments;
  std::vector<TExistingTerrainPoint> Terrain;
  std::vector<TExistingObject> Objects;
};
// The auxiliary set's current profile.
TImportRoute ReadImportRoute(data::Program& p);

// A crossing with what the project already holds at its chainage (to the centimetre): a terrain
// point for the terrain kinds, an object of any kind for utilities and plot boundaries (so that a
// second OK does not write a boundary twice).
struct TImportCrossing : view::TMapCrossing {
  std::string Stat, Typ, Rodz, Mat, Dn;
  bool Exists = false;
};
// The crossings as found, marked and ordered by chainage (equal chainages as found).
std::vector<TImportCrossing> MarkImportCrossings(const std::vector<view::TMapCrossing>& found, TImportKind kind,
                                                 const TImportRoute& route);

// The entry of `kinds` remembered for a map entity's handle, added with empty texts when there is
// none. Handles compare on the low 32 bits a project file keeps; 0 is no handle and has no entry.
std::optional<size_t> FindOrAddImportKind(std::vector<data::TImportKindEntry>& kinds, int64_t handle);

// A data row of the import grid: 0 "Lp", 1 the segment key of a row to import (empty: the record
// exists), 2 "Mb", 3 "PZ", 4 "Odl", 5 "Status", 6 "Ter. istn." / "Typ", 7 "Ter. proj." / "Rodz",
// 8 "Ozn", 9 "Rz. osi", 10 "Rz. dna", 11 "Dn".
using TImportRow = std::array<std::string, 12>;
inline constexpr int kImportKeyColumn = 1;
// The utilities' type and kind.
inline constexpr int kImportTypeColumn = 6, kImportKindColumn = 7;

// The grid's data rows for the sorted crossings. Utilities to import take their texts from the
// entries remembered per map entity (`kinds` grows by the entities met first); with
// `itemTextsOnly` false an existing record without a type or kind shows the grid's row-1 texts
// of columns 6 and 7 from before (`before6`, `before7`). Plot boundaries fill columns 0 to 4 only.
std::vector<TImportRow> ImportGridRows(const std::vector<TImportCrossing>& sorted, TImportKind kind,
                                       std::vector<data::TImportKindEntry>& kinds, bool itemTextsOnly,
                                       const std::string& before6, const std::string& before7);

// The import panel's filters.
struct TImportFilters {
  bool All = false;        // "wszystkie znalezione obiekty"
  bool Construction = false;  // "Punkty": "konstr." (else "całość")
  bool Spacing = false;    // "odstęp"
  int SpacingCm = 0;
  bool Jump = false;       // "skok"
  int JumpCm = 0;
};
// The indices of the rows the import writes: rows with a key, and unless `All` with a level
// (terrain) or a type (utilities); terrain rows further thinned by the spacing and the level jump
// ("całość") or kept at each segment's first and last crossing ("konstr."). Plot boundaries carry
// no type: only `All` lets them through.
std::vector<size_t> RowsToImport(const std::vector<TImportRow>& rows, TImportKind kind, const TImportFilters& f);

inline constexpr int kImportStatusColumn = 5;
// Ctrl+Down (`down`) or Ctrl+Up on data row `row`: the text of `column` (in the type column the
// kind's too) copied into the next or the previous data row, which the grid then makes current;
// nullopt at the last row going down or the first going up (nothing copied).
std::optional<size_t> StepImportGridRow(std::vector<TImportRow>& rows, size_t row, int column, bool down);

// The name of the map layer an import kind has chosen (its stored index); none when the map has no
// such layer.
std::optional<std::string> ChosenLayerName(const std::vector<view::TMapLayerRecord>& layers, int64_t index);
// The status line's text for that layer: "Bieżąca warstwa: " + name + " (" + index + ")"; none
// when the map has no such layer.
std::optional<std::string> CurrentLayerStatus(const std::vector<view::TMapLayerRecord>& layers, int64_t index);

}  // namespace editor
