#pragma once
// Unit Odcinki: the segments sheet's own handlers (TFormOdcinki) over the control registry and the
// data modules. The sheet edits the segment block of the route nodes through the segment cursor
// (DM.Wykopy); the data module recomputes an edit, the sheet binds, filters, paints and offers
// keyboard commands. Show, close, activation, resize and the refresh timer are the behaviour every
// sheet shares and live with it; this class holds what is the segments sheet's alone.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/FieldEdit.h"
#include "sheets/SegmentsSheetLayout.h"
#include "sheets/SegmentsSheetPaint.h"
#include "sheets/SheetBehaviour.h"

namespace tables {
class Cursor;
}
namespace data {
class Program;
}

namespace sheets {

// Keys as the grids pass them: the arrows, page keys and Enter by these codes, a letter by its
// capital; modifiers as sheets/TypeShortcuts.h gives them (Shift 1, Alt 2, Ctrl 4), compared exactly.
namespace segkey {
inline constexpr int Enter = 13, PageUp = 33, PageDown = 34, Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr uint8_t Shift = 1, Alt = 2, Ctrl = 4;
}  // namespace segkey

enum class TSegmentCommand { None, ToggleAutoValue, LevelKeyword, CopyDown, CopyUp, CopyRunDown, CopyRunUp, ToggleSideways };

// What a key in the editable grids does, by the key, its modifiers and the selected column's field.
struct TSegmentKeyPlan {
  bool Down = false;                     // the Down guard runs and the last-key-was-Down mark is set
  std::optional<TSegmentPage> OpensPage;  // Ctrl+Right / Ctrl+Left at a page's edge column
  bool AppliesFilter = false;             // after Ctrl+Right or Ctrl+Left
  TSegmentCommand Command = TSegmentCommand::None;  // ends the key event (silent abort), but ToggleSideways
  bool operator==(const TSegmentKeyPlan&) const = default;
};
TSegmentKeyPlan PlanSegmentKey(int key, uint8_t modifiers, int field);

// The edit panel's two yellow edits, coloured by the row's value sources.
struct TSegmentEditPanel {
  TRgb DnFill = colour::Yellow, DnFont = colour::Black;
  TRgb Ozn2Fill = colour::Yellow, Ozn2Font = colour::Black;
  bool operator==(const TSegmentEditPanel&) const = default;
};
TSegmentEditPanel SegmentEditPanelColours(int32_t onr, int32_t obiekt, std::string_view odn, int32_t projectWersja);

// One entry of the segment catalogue's list: the identifier written into ODn and the label shown.
struct TRecordDn {
  std::string Id, Label;
};
// A catalogue row's list label from its Opis1, RC4 (length in metres, may be empty) and Typ.
std::string SegmentCatalogueLabel(std::string_view opis1, std::string_view rc4, std::string_view typ);

// The catalogue list's text: black while a picked entry is taken into the row's size (CBPobierz
// checked), grey while the list only shows.
inline TRgb SegmentCatalogueListFont(bool taking) { return taking ? colour::Black : colour::Gray; }

// The option controls of the pages: CB2101 to CB2104 (bits 0 to 3 of option word 21), the joining
// rule RG15 (option word 15), Edit21 and Edit22 (numeric options 21 and 22).
enum class TSegmentOption { CB2101, CB2102, CB2103, CB2104, Edit21, Edit22, RG15 };

// The derived description fields the yellow edits show by the project's dictionary mode (Wersja):
// the segment's description and the trench's two.
struct TSegmentDescriptionFields {
  int Ozn2, OOzn1, OOzn2;
  bool operator==(const TSegmentDescriptionFields&) const = default;
};
TSegmentDescriptionFields SegmentDescriptionFields(int32_t projectWersja);

// What the sheet needs of the main window and the shell.
struct TSegmentsSheetServices {
  std::function<bool()> ShowAutoValues;           // empty: on
  std::function<void(bool on)> SetDeferRecalc;
  std::function<bool()> ConfirmCopyUp, ConfirmCopyDown;  // empty: no
  std::function<void(int sheet)> ToggleSidewaysCursor;
  std::function<void(TSegmentPage page)> FocusGrid;  // the page's grid takes the focus
  std::function<void(int sheet)> SetHelpSheet;
  // The catalogue's editor: the descriptions window on its ODCINKI tab with the default sets shown.
  std::function<void()> OpenCatalogueEditor;
  // The main window's level precision: decimals and the rounding factor the drawing compares with.
  std::function<void(int decimals, int roundingFactor)> SetLevelPrecision;
};

class TFormOdcinki {
 public:
  explicit TFormOdcinki(data::Program& program);

  TSegmentsSheetServices Services;
  double SegmentChainage = 0;
  std::vector<TRecordDn> DnCatalogue;
  TSegmentEditPanel EditPanel;

  // The behaviour every sheet shares, with the form's own steps run before the window's; its one
  // page-change counter serves the tabs and the yellow edits alike.
  SheetBehaviour& Behaviour() { return *behaviour_; }
  void SetBehaviour(SheetShellLink shell, SheetSteps window);

  TSegmentPage Page();
  // The page shown; SetPage does not count as a page change by the user.
  void SetPage(TSegmentPage page);
  // The selected column's field of the page's editable grid (-1 none).
  int SelectedField();
  // A cell of the grid committed with the typed text: the segment row is edited with the field
  // and the page handed to the edit road.
  void CommitCell(int field, const std::string& text);
  // An edit of that field on the page shown.
  edit::TFieldEdit CellEdit(int field);

  // ---- reading rows and settings for the painters (no cursor moves)
  static TSegmentRow ReadRow(tables::Cursor& c);
  TSegmentPaintSettings ReadPaintSettings();

  // ---- handlers
  void PageControl1Change();
  void ApplySegmentPageFilter();
  void FocusSegmentGrid();
  void DBGrid1CellClick();
  void DBGrid1KeyUp();
  void FollowSegmentInRouteSheet(int32_t key);
  void RefreshSegmentEditPanel();
  // A yellow edit clicked, by the field it shows (ODn, Ozn2, OOzn1, OOzn2): ODn opens "SPADEK",
  // Ozn2 "MATERIAŁ" (a page change that starts the tip count again); then the field takes the focus.
  void EditPanelClick(int field);
  void CBEdycjaClick();
  // The hidden menu item "Edycja" (Alt+E): toggles CBEdycja while it is enabled.
  void EdycjaShortcut();
  // The sheet's own steps of the shared show, close and deactivation.
  void ShowOwnSteps();
  void CloseOwnSteps();
  void DeactivateOwnSteps();
  // The key handler of the three editable grids; raises tables::SilentAbort for a key it ends.
  void DBGrid1KeyDown(int key, uint8_t modifiers);
  // The key commands; `commit`: the user's edit of the selected column they write as.
  void ToggleSegmentAutoValue(edit::TCommit* commit);
  void SetLevelReferenceKeyword(edit::TCommit* commit, int letter);
  void CopySegmentValue(edit::TCommit* commit, int key);

  // The project's default size grid keeps its one row: Up and Down end there.
  static void DBGridODnKeyDown(int key);
  // The precision switch: on the screen only.
  void RGDecClick();

  // An option control changed: stored, then the profile recomputed where levels depend on it and
  // drawn again.
  void OptionChanged(TSegmentOption option);

  // The yellow edits' text for the field they show (ODn, Ozn2, OOzn1, OOzn2): the current row's
  // derived size, or its description in the project's dictionary mode.
  std::string EditPanelText(int field);
  // The connection header of a page (1: "SPADEK", 2: "MATERIAŁ"): how the profile meets its parent.
  std::string ConnectionHeader(int panel);

  // ---- the segment catalogue
  void SBKatalogClick(bool down);
  void ListOdc1Click(int index);
  void MarkCatalogueDn();
  void CloseCatalogue();

 private:
  // A value typed into `field` of the current row of `c`, written as part of `commit` when one is given.
  void WriteField(edit::TCommit* commit, tables::Cursor& c, int field, const std::string& text);
  bool CopyUpRefused(tables::Cursor& w, int field);
  data::Program& p_;
  SheetShellLink shell_;
  std::unique_ptr<SheetBehaviour> behaviour_;
};

// The page-change tip shown on the 51st change.
inline constexpr const char* kSegmentPageTip = kPageKeysTip;

}  // namespace sheets
