#pragma once
// Unit Obiekty: the objects sheet's rules without a window or a cursor — its columns, the titles
// of its level columns, its filter and library captions, the pipe's protection band and the
// collision flags, the automatic values of empty cells, the look of a painted cell, the fixed
// grids' texts, the edit panel's colours and the meaning of a key. The handlers
// (sheets/ObjectsSheet.h) read the inputs from the cursors; the Qt window draws what these return.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/GridCells.h"

namespace sheets::objects {

// The tabs in their order on the tab control.
enum class ObjectPage { Object = 0, Description = 1, Addition = 2 };
// RGZakres: 0 "&Uzbrojenie", 1 "&Armatura", 2 "&Elementy", 3 "B&loki".
enum class KindChoice { Utilities = 0, Fittings = 1, Elements = 2, Blocks = 3 };
// RGView: 0 "Plan", 1 "Profil".
enum class PlacementView { Plan = 0, Profile = 1 };

// The grids' columns are the grid layer's: field, title, width, read-only, alignment.
using ui::GridColumn;

struct ObjectColumn {
  std::string_view Grid;  // "DBGrid12", "DBGrid11" (fixed), "DBGrid1", "DBGrid2", "DBGrid3"
  ObjectPage Page;
  GridColumn Column;
  bool NavyText = false;
  std::string_view PickList = {};  // one item a line
};
// The columns of the five grids, fixed grids first, with the placement columns of DBGrid2 and
// DBGrid3 as the view and the kind choice give them.
std::vector<ObjectColumn> ObjectColumns(PlacementView view, KindChoice kind);

// The labels above the level columns and the unit titles of DBGrid1's RC2 and Dn columns.
struct LevelTitles {
  std::string_view Label1, Label2, Label3, RC2Title, DnTitle;
  bool operator==(const LevelTitles&) const = default;
};
// On DODATEK the element row; with the kind filter on the kind choice's row; with it off the row of
// the current record's kind. nullopt: the labels keep their last texts (a crossing row).
std::optional<LevelTitles> LevelTitlesFor(ObjectPage page, bool filterAll, KindChoice choice,
                                          std::string_view currentKind);

// The filter text of the objects cursor; nullopt keeps the text it has (B&loki).
std::optional<std::string> ObjectKindFilter(bool filterAll, KindChoice choice);
// SBBiblioteka's caption; nullopt keeps it.
std::optional<std::string> LibraryCaption(ObjectPage page, KindChoice choice);
// The help-sheet number of a tab: 15 OBIEKT, 16 OPIS, 17 DODATEK.
int ObjectsHelpSheet(ObjectPage page);

// Which controls a tab shows.
struct TabLayout {
  bool Continuation, Grid1, FixedGrids, Grid2, Grid3, Labels, LabelLokal, PlacementLabels;
  std::array<int, 3> LabelLefts;
  std::string_view LabelFormat, LabelOdl;
};
TabLayout LayoutFor(ObjectPage page);

// The abbreviation list (OPIS's library) offers a dictionary identifier unless it is a type
// abbreviation (`expandsAsType`: a type expansion changes it) or a reserved label word.
bool AbbreviationOffered(std::string_view id, bool expandsAsType);

// True when one of option words 3 to 10 that is above 0 has a bit of the mask.
bool MaskHitsOptionWords(std::span<const int32_t> optionWords3To10, int32_t mask);

// ---- collision with the pipe's protection band

struct BandInput {
  double PipeSize = 0;        // the row's RN2, metres
  double NetworkLevel = 0;    // the row's RN4
  double OuterSize = 0;       // the row's K4
  bool LevelsAtAxis = false;  // the project's Kt > 0
  double ClearanceMm = 0;     // the profile's RN4, else the project's
};
struct Band {
  double Lo = 0, Hi = 0;
};
Band ProtectionBand(const BandInput& in);

// A utility's vertical extent from its computed axis and width.
struct Extent {
  double Axis = 0, Top = 0, Bottom = 0;
};
Extent UtilityExtent(double axisRC1, double widthDw);

// t: the utility meets the band (Typ column).
bool TypeCollision(const Band& b, const Extent& e);
// s: the level columns RC1 / RC2 of "uzbr", "sk", "ski" rows.
bool LevelCollision(int field, std::string_view kind, bool surface, const Band& b, const Extent& e);

bool IsCrossingKind(std::string_view kind);
// The computed type names a surface ("DROGA", "CHODNIK", "TORY", "ROW", "NASYP").
bool IsSurfaceType(std::string_view type);

// ---- automatic values

// What one object row's automatic values and painting are made from.
struct ObjectRowValues {
  std::string Kind;  // ID
  bool MbEmpty = false;
  double Odl = 0, Az = 0;
  int32_t ValueBits = 0;  // ONr
  std::string Typ, Stat;  // "_Typ", "_Stat"
  double RC1 = 0, RC2 = 0, RC4 = 0, Dn = 0, Dw = 0;  // "_RC1", "_RC2", "_RC4", "_Dn", "_Dw"
  std::string DxText, DyText;                        // "_Dx", "_Dy" as shown
  std::string Opis1, Opis2, Ozn1, Ozn2, Text1, Text2;
  std::string OTyp;  // "_OTyp"
  double ORC1 = 0, ORC4 = 0, ODn = 0, ODw = 0;
  std::string ODxText, ODyText;
  std::string OOpis1, OOpis2, OOzn1, OOzn2, OText1, OText2;
  // For the collision band: RN2, RN4, K4.
  double RN2 = 0, RN4 = 0, K4 = 0;
};
// What the whole sheet shares at a paint.
struct ObjectEnv {
  int32_t DictionaryBits = 0;  // the project's Wersja
  std::array<int32_t, 8> OptionWords3To10{};
  double ProfileStyle3Height = 0;  // profile text style 3
  double Style48Height = 0;        // text style 48
  double RowPlanStyleHeight = 0;   // the row's plan text style (by kind and "_Typ")
  double HorzScale = 1;            // the profile sheet's
  bool LevelsAtAxis = false;
  double ClearanceMm = 0;
};

// The value an empty cell shows; nullopt: none (also outside the painted columns).
std::optional<std::string> ShownAutoValue(int field, const ObjectRowValues& row, const ObjectEnv& env);
// The value Ctrl+Enter writes into an empty cell: nullopt outside the table (the cell is left
// alone), "" for a column of the table without a value. Descriptions keep the text before the
// first ",".
std::optional<std::string> AcceptedAutoValue(int field, const ObjectRowValues& row, const ObjectEnv& env);

// ---- painting

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kNavy{0, 0, 128},
    kGray{128, 128, 128}, kSilver{192, 192, 192}, kPurple{128, 0, 128}, kGreen{0, 128, 0}, kOlive{128, 128, 0},
    kTeal{0, 128, 128}, kYellow{255, 255, 0};

// The own texts of a row: the cell's display text; "sk"/"ski" rows show Mb and Odl with 2
// decimals, a non-empty ORN1 or OK1 with 1.
std::string OwnCellText(int field, std::string_view kind, std::string_view displayText, double value);

// The sheet paints this cell itself (else the grid draws it as usual).
bool PaintsObjectCell(int field, std::string_view kind);

struct ObjectCellInput {
  int Field = 0;
  std::string OwnText;
  ObjectRowValues Row;
  bool ShowAutoValues = true;
  bool Selected = false;     // the grid's selected and focused cell
  bool SheetActive = true;   // the objects sheet is the active window
  KindChoice Choice = KindChoice::Utilities;
  Rgb GridColour = kWhite;
};
enum class HatchStyle { None, BackwardDiagonal, DiagonalCross };
struct ObjectCellLook {
  Rgb Background;
  bool SilverFrame = false;  // a silver rectangle with a white border over the cell
  HatchStyle Hatch = HatchStyle::None;
  Rgb HatchColour;
  Rgb Font;
  Rgb TextBackground;
  bool Bold = false;
  std::optional<std::string> Text;  // nullopt: no text
  // Where the text goes: right-aligned to end at left + RightEdge, else at left + X (centred in
  // 50 pixels when Centred50).
  std::optional<int> RightEdge;
  int X = 5;
  bool Centred50 = false;
  // The flags the look came from.
  bool TypeFlag = false, LevelFlag = false;
};
ObjectCellLook PaintObjectCell(const ObjectCellInput& in, const ObjectEnv& env);

// The fixed grids (DBGrid12, DBGrid11): texts on silver, navy on the selected row, gray elsewhere.
struct FixedRowValues {
  std::string Kind, Stat, OTyp, ORodz;
  double RTp = 0, RTi = 0, RN4 = 0, RN2 = 0, K3 = 0;
};
std::string FixedCellText(int field, const FixedRowValues& row);
struct FixedCellLook {
  Rgb Background = kSilver, Font;
  int X = 5;
  std::string Text;
};
FixedCellLook PaintObjectFixedCell(int field, const FixedRowValues& row, bool selectedRow);

// ---- edit panel

struct PanelColours {
  Rgb Background = kYellow, Font = kBlack;
  bool operator==(const PanelColours&) const = default;
};
struct EditPanelLook {
  PanelColours Rz, RN1, Dn, Dw, Opis1, Opis2;
  bool K3Alarm = false;  // K3 red and bold
  std::string_view Label4;
};
EditPanelLook EditPanelFor(ObjectPage page, int32_t valueBits, std::string_view kind, bool dictionaryOn, double k3,
                           double rn1);

// ---- keys

// Key codes: letters are their capitals; the rest as below. Modifiers: kShiftState,
// kAltState, kCtrlState (sheets/TypeShortcuts.h).
enum ObjectKeyCode : int {
  kKeyEnter = 0x0D,
  kKeyPgUp = 0x21,
  kKeyPgDn = 0x22,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
};

enum class TypeShortcutKind { None, UtilityOfRow, NodeOfRow, ElementOfRow, ElementOfAddition };
enum class ObjectKeyAction { None, AcceptAutoValue, SetStatus, SetLevelReference, CopyValue };

struct ObjectKeyInput {
  int Key = 0;
  uint8_t Shift = 0;
  ObjectPage Page = ObjectPage::Object;
  int Field = -1;       // the selected column's field
  bool Browsing = true;  // the cursor neither edits nor inserts
  KindChoice Choice = KindChoice::Utilities;
};
struct ObjectKeyPlan {
  bool DownFlag = false;
  bool GuardDown = false;  // swallow Down when the auxiliary cursor has no next row
  bool RefreshPanel = false;
  std::optional<ObjectPage> SwitchTo;
  TypeShortcutKind Shortcut = TypeShortcutKind::None;
  std::string_view PickerContext;  // "Obiekty" / "Elementy"
  ObjectKeyAction Action = ObjectKeyAction::None;
  std::string_view Word;  // the status or level word
  bool ToggleSideways = false;
};
ObjectKeyPlan ObjectKeyRule(const ObjectKeyInput& in);

// The sheet's hidden menu items, reached only by their Alt shortcuts.
enum class ObjectMenuCommand { None, Utilities, Fittings, Elements, ToggleContinuation, ToggleFilter, CoordinateEntry };
ObjectMenuCommand ObjectMenuShortcut(int key, uint8_t shift);

// What the behaviour every sheet shares takes from this one.
struct ObjectsSheetIdentity {
  static constexpr int Group = 5;
  static constexpr const char* CaptionWord = "OBIEKTY";
  static constexpr const char* OpenHint = "Otwarcie grupy OBIEKTY <Alt + O>";
  static constexpr const char* CloseHint = "Zamknięcie grupy OBIEKTY <Alt + O>";
  // The five grids are the client height less this.
  static constexpr int GridHeightMargin = 91;
  static constexpr int GridTop = 65;
};

// The status word of a Ctrl+letter in the Stat column, the level word in RC1 / RC2; "" for none.
std::string_view StatusWord(int key);
std::string_view LevelWord(int key);

}  // namespace sheets::objects
