#pragma once
// Unit Geologia, its rules without cursors: the columns of the boreholes and layers grids, the
// joined detail fields, the grid and panel keys, the cell painting, the row clipboard's texts, the
// stored drawing options and the window switching order. sheets/GeologySheet.h carries them out
// over the data modules.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Cursor.h"
#include "platform/ui/GridCells.h"

namespace sheets::geology {

using Rgb = uint32_t;  // 0xRRGGBB
inline constexpr Rgb kWhite = 0xFFFFFF, kBlack = 0x000000, kNavy = 0x000080, kGray = 0x808080,
                     kSilver = 0xC0C0C0, kYellow = 0xFFFF00;

// The two pages: ODWIERTY (DBGrid1 over DM.Odwierty) and WARSTWY (DBGrid2 over DM.Warstwy).
enum class GeologyGrid { Boreholes, Layers };

// The columns of a page's grid, bound to fields by position (fieldName is for reading only).
const std::vector<ui::GridColumn>& GeologyColumns(GeologyGrid grid);

// ---- Joined detail fields: seven edits stored in one text field, every piece followed by "|".

enum class JoinedGroup { ZO, OO, OP, RP, LP };
struct JoinedFieldSpec {
  GeologyGrid grid;
  int field;          // N-number
  const char* label;  // the screen label of the edits
  int editLength;     // characters an edit takes; 0 unlimited
};
const JoinedFieldSpec& JoinedField(JoinedGroup group);

using Pieces = std::array<std::string, 7>;
inline constexpr size_t kJoinedFieldChars = 50;
inline constexpr const char* kLayerNamesTooLong = "Suma długości wszystkich pól nie może przekroczyć liczby 44.";

std::string JoinPieces(const Pieces& pieces);
// Empty pieces keep their place; text past the seventh separator is ignored.
Pieces SplitPieces(std::string_view stored);

struct JoinedEntry {
  std::string stored;  // the first 50 characters of the joined text
  bool warn = false;   // the layer names' warning strip
};
JoinedEntry JoinedFieldEntry(JoinedGroup group, const Pieces& pieces);

// ---- Keys.

enum class GeologyKey { Other, Enter, Up, Down, PageUp, PageDown, Left, Right };
struct KeyModifiers {
  bool ctrl = false, alt = false, shift = false;
  bool CtrlAlone() const { return ctrl && !alt && !shift; }
};

enum class GeologyKeyAction { None, ToggleAutoValue, CopyValue, ToggleSidewaysCursor };
struct GeologyKeyOutcome {
  GeologyKeyAction action = GeologyKeyAction::None;
  bool lastKeyWasDown = false;
};
// A key in a grid whose selected column is bound to `field` (N-number, -1 none).
GeologyKeyOutcome GeologyGridKeyRule(GeologyGrid grid, GeologyKey key, KeyModifiers mods, int field);

// The edit of a panel that Ctrl+arrow moves to; none at the edges and for any other key.
struct PanelEdit {
  JoinedGroup group;
  int index;  // 0..6
  bool operator==(const PanelEdit&) const = default;
};
std::optional<PanelEdit> PanelNavigation(PanelEdit from, GeologyKey key, KeyModifiers mods);

enum class GeologyPanel { Borehole, Layer };
GeologyPanel PanelOf(JoinedGroup group);

inline constexpr const char* kPanelNavigationTip =
    "Przechodzenie między polami edycyjnymi umożliwiają klawisze: <Ctrl + strzałka>";
// Clicks on one panel's edits; every eighth shows the tip and starts the count again.
class PanelClickCount {
 public:
  bool Click() {
    if (++count_ < 8) return false;
    count_ = 0;
    return true;
  }
  void Reset() { count_ = 0; }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

// ---- Cell painting of the reference-level columns (RC1 both grids, RC2 of the layers).

struct GeologyCellInput {
  GeologyGrid grid = GeologyGrid::Boreholes;
  int field = -1;
  bool ownValueEmpty = false;
  std::optional<double> rti;  // the row's existing terrain level
  bool showAutoValues = false;
  bool selected = false, focused = false;
  bool sheetActive = false;
};
struct GeologyCellLook {
  Rgb background = kWhite;
  Rgb hatch = kSilver;  // backward diagonal, in a white-bordered rectangle
  Rgb box = kSilver;    // solid box under the text
  Rgb textColour = kBlack;
  std::string text;     // right-aligned
  int rightMargin = 5;
};
// None: the grid's default drawing stands.
std::optional<GeologyCellLook> PaintGeologyCell(const GeologyCellInput& in);
// A grid cell's whole look: the read-only terrain level yellow, the level columns as above.
void PaintGeologyGridCell(const GeologyCellInput& in, ui::CellLook& look);

// The value Ctrl+Enter writes into an empty reference or layer level: RTi with 2 decimals (none
// when the row has no terrain level).
std::optional<std::string> AutoLevelText(std::optional<double> rti);

// ---- Row clipboard.

struct GeologyRowClipboard {
  double Mb = 0;
  std::string ID, RC1, RC2, Stat, Typ, Rodz, Dn, Mat, Ozn1, Ozn2, Opis1, Opis2;
};
// Whether a copied row enables "Wklej wiersz".
bool RowWorthPasting(const GeologyRowClipboard& row);
// The hint shown when the popup opens with pasting enabled.
std::string ClipboardHint(const GeologyRowClipboard& row);

// ---- Stored drawing options.

// CB1703..CB1707 as bits 2..6 of option group 17 (other bits kept).
int GeologyBoxBits(const std::array<bool, 5>& boxes, int group17);
std::array<bool, 5> GeologyBoxesOf(int group17);
// RG2 and RG3 ("Rzędna" 0, "Zagłębienie" 1) as option group 16.
int ReferenceModeGroup(int rg2, int rg3);
std::pair<int, int> ReferenceModesOf(int group16);
inline constexpr std::array<const char*, 4> kCornerItems = {"Prawy górny", "prawy dolny", "Lewy górny", "lewy dolny"};

// ---- Window switching (Ctrl+Tab forwards, Shift+Ctrl+Tab backwards).

enum class SheetWindow { PlanView, ProfileView, NetworkSheet, RouteSheet, SegmentsSheet, ObjectsSheet };
struct WindowSwitch {
  std::optional<SheetWindow> focus;  // none: the geology sheet closes
  bool openObjects = false;          // after closing: the objects group button's action
};
WindowSwitch SwitchWindow(bool backwards, const std::function<bool(SheetWindow)>& visible);

}  // namespace sheets::geology
