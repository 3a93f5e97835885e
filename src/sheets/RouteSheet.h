#pragma once
// Unit Trasa (TFormTrasa): the route sheet's handlers over the control registry and the main
// cursor set, without Qt. The Qt window forwards its events here and binds its widgets to the
// registry entries of ctl::FormTrasa; what the main window does around the sheet comes through
// SheetShellLink and SheetHost, what the window does for it through RouteSheetLink.
#include <functional>
#include <string>
#include <string_view>

#include "edit/FieldEdit.h"
#include "sheets/RouteSheetColumns.h"
#include "sheets/RouteSheetKeys.h"
#include "sheets/RouteSheetPaint.h"
#include "sheets/SheetBehaviour.h"
#include "sheets/SheetHost.h"

namespace data {
class Program;
}

namespace sheets {

inline constexpr const char* kNoTerrainPointsHint = "W tym profilu nie ma dodatkowych punktów terenu";
inline constexpr const char* kPasteFieldHint =
    "Skrót <Alt + X> umożliwia wstawienie do bieżącego punktu współrzędnych X,Y ze schowka.";
inline constexpr const char* kPasteSpatialOnlyHint = "Pole importu X, Y dostępne jest wyłącznie w modelu przestrzennym.";
// The chainage column is computed: what its title and cells say, and the hint strip when a key is
// typed into it.
inline constexpr const char* kChainageHint =
    "Pikietaż (Mb) wynika z odległości między punktami - wpisz odległość w kolumnie Odl.";

// What the route sheet asks of its window; each empty one does nothing.
struct RouteSheetLink {
  // The grids repainted (precision, point kind).
  std::function<void()> RepaintGrids;
  // Alt+Enter: the sheet's sideways-cursor switch (sheet 3) toggled.
  std::function<void(int sheet)> ToggleSidewaysCursor;
  // The page's grid puts its cursor into the column of that field.
  std::function<void(int field)> FocusColumn;
  // The fields under the coordinate columns or the description columns changed (the grids bind
  // them again).
  std::function<void()> ColumnsRebound;
  // Whether the sheet is the active window.
  std::function<bool()> SheetActive;
};

// The edit panel's colours by the current row's value-source bits and the project's dictionary
// switch: the description (DBEditOzn1) and the size (DBEditDn).
struct EditPanelColours {
  Rgb DescriptionBack, DescriptionFont, SizeBack, SizeFont;
};
EditPanelColours RouteEditPanelColours(int32_t valueSourceBits, int32_t projectWersja);

class RouteSheet {
 public:
  // `host`: the main window (kept by reference); without it the sheet sets no help sheet and pops
  // no picker.
  RouteSheet(data::Program& p, SheetShellLink& shell, RouteSheetLink link = {}, SheetHost* host = nullptr);

  SheetBehaviour& Behaviour() { return behaviour_; }

  RoutePage Page() const;
  // The page control shows another page (the shared page change runs).
  void SetPage(RoutePage page);
  // The field position of the selected column of the page's editable grid (-1 none).
  int SelectedField() const;
  void SelectField(int field);
  bool LastKeyWasDown() const;
  // The decimals Mb and Odl show: 2 or 3.
  int Decimals() const;

  // A key pressed in an editable grid. True when it is used up here (the grid does nothing more
  // with it): a refused Insert or Down, a page move, a copy, a toggle, a type shortcut.
  // `keyCode`: a letter's capital or a top-row digit, for the type shortcuts (0 for none).
  bool KeyDown(GridKey key, KeyModifiers mods, int keyCode = 0);
  // A key released in an editable grid: the insert guard of the selected column, and the rows
  // of the other cursors follow the current one.
  void KeyUp();
  // Esc in a grid: a pending insert or edit of the route is cancelled.
  void Escape();

  // The key commands' writes: cells of the key command's commit `keyEdit` (null: none was opened,
  // each cell is an edit of its own).
  void CopyRouteValue(int p, GridKey key, edit::TCommit* keyEdit);
  void StepRoutePointName(bool forward, edit::TCommit* keyEdit);
  void ToggleRouteAutoValue(int p, edit::TCommit* keyEdit);

  // Controls of the sheet.
  void LayoutClick();           // "&Przestrzeń"
  void TerrainPreviewClick();   // "Podgląd pun&któw terenu"
  void PrecisionClick();        // "2" / "3"
  void PointKindClick();        // "---", "&węzłowy", "t&erenu"
  void FixedCoordinatesClick(); // "Stałe wsp. PZ"
  void PasteFieldClick();       // "Pole importu &X,Y"
  void PasteFieldKey();         // Alt+X
  // Every change of the paste field's text.
  void PasteChanged(std::string_view text);

  // What the painters need besides the row, for a cell of `page` (Field and the own value are
  // left for the caller).
  RouteCellFacts CellContext(RoutePage page) const;

  // "&Biblioteka": the node picker for the current node's type.
  void LibraryClick();
  // A click on the size or description of the edit panel: the nodes page with that column.
  void EditPanelClick(int field);
  // Alt+W, Alt+E: the next point is a node or a terrain point (not while the busy flag is set).
  void PointKindKey(int kind);
  // Alt+P, Alt+K and the hidden item for fixed node coordinates: the boxes toggled.
  void ToggleLayout();
  void ToggleTerrainPreview();
  void ToggleFixedCoordinates();
  // A key in the project-defaults grid of the nodes page; true when used up.
  bool DefaultsKeyDown(GridKey key, KeyModifiers mods, int keyCode = 0);
  // The grids' height for the window's client height.
  static int GridHeight(int clientHeight) { return clientHeight - 50; }

  // The grid takes the focus and the edit panel is coloured (FocusRouteGrid, RefreshRouteEditPanel).
  void FocusGrid();
  void RefreshEditPanel();
  // Columns 8 and 9 of the spatial grid bound by the main window's geodetic axes (titles stay "X"
  // and "Y"). True when the binding changed.
  bool UpdateXYColumns();
  // The connection columns and the edit panel's description bound by the project's dictionary
  // mode. True when the binding changed.
  bool BindDescriptionFields();
  // The help sheet of the page shown written to the main window (UWAGI keeps the number).
  void SetHelpSheet();
  // The help callouts laid out again, only while the help sheet set describes this sheet: a
  // refresh here must not bring forward the window another sheet describes.
  void ShowHelpSheet();
  // Whether a click or released key in column p keeps a row being inserted on PRZEBIEG.
  bool KeepsInsert(int p) const;
  // A click into a cell of the page's grid (insert guard and row sync).
  void CellClick(int p);
  // A cell of the page's grid committed with the typed text: the route row is edited with the
  // field, the page and the point kind handed to the edit road.
  void CommitCell(RoutePage page, int field, const std::string& text);
  // An edit of that field on the page shown, with the point kind chosen.
  edit::TFieldEdit CellEdit(int field) const;

  // The columns 8 and 9 of the spatial grid: which field each shows now.
  int FieldTitledX() const { return titledX_; }
  int FieldTitledY() const { return titledY_; }
  const DescriptionBinding& Descriptions() const { return descriptions_; }

 private:
  SheetSteps Steps();
  void CommitKeyCell(edit::TCommit* keyEdit, int p, const std::function<void(tables::Cursor&)>& write);
  void WriteRouteField(edit::TCommit* keyEdit, int p, const std::string& stat, const std::string& rodz,
                       const std::string& value);
  bool InFirstSegmentOfConnectedBranch();
  void CopyRun(int p, bool down, const std::string& sourceTyp, edit::TCommit* keyEdit);

  data::Program& p_;
  SheetShellLink& shell_;
  RouteSheetLink link_;
  SheetHost* host_ = nullptr;
  SheetBehaviour behaviour_;
  int titledX_, titledY_;
  DescriptionBinding descriptions_;
};

}  // namespace sheets
