#pragma once
// Unit Siec: the network sheet's rules without a window — its columns, its keys, the texts and
// colours of its painted cells, its automatic parameter values and the rotation of a profile's
// points. Each is a function of a plain input; the sheet's handlers (sheets/NetworkSheet.h) read
// the inputs from the cursors and the Qt window draws what these return.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sheets::network {

// The pages in their order on the page control.
enum class NetworkPage { Structure = 0, Outlets = 1, Parameters = 2 };

enum class CellAlign { Left, Centre, Right };

// One grid column: the field (stored name, as the profile table's layout names it), its title, its
// width in pixels (0: the grid's default), whether the user may type into it, where its text sits,
// whether the sheet paints it itself, the label above it (PARAMETRY) and its pick list (one item a
// line).
struct NetworkColumn {
  NetworkPage Page;
  std::string_view Grid;  // "DBGrid11" ...; the fixed grids are the ones ending in two digits
  std::string_view Field;
  std::string_view Title;
  int Width = 0;
  bool ReadOnly = false;
  CellAlign Align = CellAlign::Left;
  bool Painted = false;
  std::string_view Group = {};
  std::string_view PickList = {};
};
// Every column of the three pages, page by page, fixed grid before editable grid.
std::span<const NetworkColumn> NetworkColumns();

// ---- structure

// The network kind's words: "kolektor"/"kol." for sewers (kind 0), "magistrala"/"mag." else.
struct StructureWords {
  std::string_view Word, Short;
};
StructureWords StructureWordsFor(int networkKind);

// The profile's place in the network as the fixed grids show it.
struct StructureCellInput {
  int NetworkKind = 0;            // the main window's CmBoxConfig index
  std::optional<int32_t> Collector;  // empty: a row not yet placed, painted by the grid itself
  int32_t Branch = 0;
  std::string Id;        // "k", "k.b" or "k.b.c"
  std::string ParentId;  // the profile it connects into
  std::string FieldText; // the column's own text (ID, Pkt)
  std::string Ozn2;
};
// The values of one profile row that its painted cells show, as a grid reads them from the row it
// paints (never by moving a cursor).
struct ProfileRowValues {
  std::optional<int32_t> Collector;
  int32_t Branch = 0, Connection = 0;
  int32_t ParentBranch = 0, ParentConnection = 0;  // the row's PZ and ODC
  std::string Pkt, ID, Ozn2;
  double RTp = 0;
  std::string RTpText;
  std::optional<double> D2;
  std::string OutletDescriptions[3];  // "_Opis", "_Opis1", "_Opis2"
};
// "k", "k.b" or "k.b.c" (a number 0 is left out), and the same of the profile it connects into.
std::string ProfileIdOf(const ProfileRowValues& row);
std::string ParentIdOf(const ProfileRowValues& row);
StructureCellInput StructureInputOf(const ProfileRowValues& row, int networkKind, std::string_view field);

// The text a painted fixed-grid column shows; nullopt where the grid draws the cell itself.
std::optional<std::string> StructureCellText(std::string_view field, const StructureCellInput& in);

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kSilver{192, 192, 192}, kGrey{128, 128, 128},
    kNavy{0, 0, 128};

// Where and how a text goes into a cell.
struct CellText {
  std::string Text;
  Rgb Background, Colour;
  bool Bold = false;
  int X = 0, Y = 0;
};
// Geometry of a cell and of the text measured in the grid's font.
struct CellBox {
  int Left = 0, Top = 0, Width = 0;
  int TextWidth = 0;
};
// A structure text drawn on silver: bold navy in the selected row, regular grey elsewhere.
// Centred columns at left + round((width - text width + 2) / 2), "Ozn2" at left + 5.
// nullopt for an empty text (the grid draws the cell).
std::optional<CellText> PaintStructureCell(std::string_view field, const std::string& text, bool selectedRow,
                                           const CellBox& box);

// ---- automatic values

// What the automatic values of a profile are made from.
struct AutoValueInput {
  double ProfileRTp = 0;
  std::string ProfileRTpText;       // RTp as its field shows it
  std::optional<double> ProfileD2;  // the profile's "_D2"
  double ProjectScaleX = 0;
  std::string ProjectRC1, ProjectRC2, ProjectRC3, ProjectRC4;  // as stored (texts)
  std::optional<double> ProjectRN4;
  bool PressureFlow = false;   // the project's ODC >= 1
  bool CalcFromEnd = false;    // option word 14 bit 0
  bool PlanDetailed = false;   // plan detail level "Szczegółowy" or "Rzeczywisty"
  int DictionaryBits = 0;      // the project's Wersja
  std::string OutletDescriptions[3];  // "_Opis", "_Opis1", "_Opis2"
  std::string ProfilePkt;
};

// The automatic value of an overridable column: the text shown in its empty cell and the value
// Ctrl+Enter writes (nullopt: the column has none, Ctrl+Enter leaves it alone).
struct AutoValue {
  std::string Shown;
  std::optional<std::string> Written;
};
// For the PARAMETRY columns and "Ozn1", "Opis2" of WYLOTY; nullopt for other fields.
std::optional<AutoValue> AutoValueFor(std::string_view field, const AutoValueInput& in);
// The outlet description field the dictionary bits choose: "_Opis2" with bits 0 and 1, "_Opis1"
// with bit 0 alone, else "_Opis".
std::string_view OutletDescriptionField(int dictionaryBits);

// An empty automatic cell's painting.
struct AutoCellInput {
  bool ShowAutoValues = true;
  bool SelectedFocused = false;
  bool SheetActive = true;  // the network sheet is the active window
  std::string Text;         // the automatic value
};
struct AutoCellPaint {
  Rgb Fill;
  Rgb Hatch;                 // diagonal hatch over the cell, drawn with a white pen
  std::optional<CellText> Text;  // nullopt when automatic values are hidden
};
AutoCellPaint PaintAutoCell(std::string_view field, const AutoCellInput& in, const CellBox& box);

// ---- keys

enum class NetworkKey { Down, Up, Left, Right, Enter, PageUp, PageDown, Other };
struct KeyModifiers {
  bool Shift = false, Ctrl = false, Alt = false;
  friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};
struct NetworkKeyInput {
  NetworkKey Key = NetworkKey::Other;
  KeyModifiers Mods;
  NetworkPage Page = NetworkPage::Structure;
  std::string_view Field;       // the selected column's field
  bool OnLastProfile = false;   // the current profile is the project's last
  bool Editing = false;         // the profile row is being edited or inserted
  bool HasCollector = true;     // the current profile has a collector number
};
enum class NetworkKeyAction {
  None,                   // the grid handles the key
  SwallowDown,            // ends the key event silently: no row appended
  ToggleSidewaysCursor,
  ChangePage,
  ToggleOverride,
  CopyValue,
};
struct NetworkKeyOutcome {
  NetworkKeyAction Action = NetworkKeyAction::None;
  bool DownFlag = false;  // the grid's last key was the down arrow
  NetworkPage Page = NetworkPage::Structure;  // ChangePage: the page to show
};
NetworkKeyOutcome NetworkKeyRule(const NetworkKeyInput& in);

// Every page change counts; the tip about Ctrl + arrows comes on the 101st and then on every
// 101st after it.
class PageChangeCounter {
 public:
  // True when this change shows the tip.
  bool Count();
  void Reset() { count_ = 0; }
  int Value() const { return count_; }

 private:
  int count_ = 0;
};
inline constexpr const char* kPageChangeTip = "Przechodzenie do sąsiednich kart umożliwiają klawisze: <Ctrl + strzałka>";

// ---- rotation

struct PlanPoint {
  double X = 0, Y = 0;
};
// The direction from the origin to (dx, dy) in degrees, in (-180, 180], from the signs of both
// (0 for the origin itself).
double DirectionDegrees(double dx, double dy);
// p turned about the pivot by `angle` degrees anticlockwise.
PlanPoint RotateAbout(PlanPoint p, PlanPoint pivot, double angle);
// A segment's azimuth turned by `angle` degrees, in [0, 360) as every azimuth the route holds: the
// plan reads one direction alike whichever way it was reached.
double TurnedAzimuth(double azimuth, double angle);
// The angle the user typed (comma or point): nullopt for no number, 0, and beyond ±180.
std::optional<double> UsableRotationAngle(std::string_view typed);

}  // namespace sheets::network
