#pragma once
// Unit Obiekty: the objects sheet's handlers over the data modules' objects cursor (DM.Obiekty)
// and the control registry (ctl::FormObiekty) — the kind choice and its filter, the tab layout,
// the level titles, the edit panel, the keys of the three editable grids with their automatic
// values, status and level words and copies down and up, the record clipboard, the library and
// coordinate entry. The Qt window (sheets/qt/) forwards its events here and draws what
// sheets/ObjectsSheetRules.h returns. What every sheet does alike (show, refresh timer, activation,
// close, resize, the page-change tip) is the shared sheet behaviour's; the window passes it the
// steps below (Shown, RefreshTimer, Activated, Deactivated, Closed).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheets/ObjectsSheetRules.h"
#include "sheets/SheetBehaviour.h"

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace sheets::objects {

// What the sheet needs from around it. An empty entry does nothing (an empty question answers no).
struct ObjectsSheetLinks {
  // The sheets' Ctrl+PgDn / Ctrl+PgUp questions; true on yes.
  std::function<bool()> ConfirmCopyDown, ConfirmCopyUp;
  // The sideways-cursor switch of a sheet group (Alt+Enter).
  std::function<void(int group)> ToggleSidewaysCursor;
  // The window: a column of the first visible editable grid takes the focus; the abbreviation
  // list is shown and focused; a picker popup opens ("UzbrMenu", "WezlyMenu", "ElementyMenu").
  std::function<void(int field)> FocusColumn;
  // A control of the window becomes the active one ("DBGrid1", "DBGrid2", "DBGrid3", "EditXY").
  std::function<void(std::string_view control)> FocusControl;
  // CBTrasa checked on a kind change: the route sheet takes the focus when visible, else the
  // segments sheet.
  std::function<void()> FocusRouteOrSegmentsSheet;
  // The main window's help-sheet number (NrArkusza).
  std::function<void(int sheet)> SetHelpSheet;
  std::function<void(const std::vector<std::string>& items)> ShowAbbreviationList;
  std::function<void(std::string_view menu)> PopupPicker;
  // The profile sheet window: shown, and its horizontal scale.
  std::function<bool()> ProfileViewVisible;
  std::function<double()> ProfileHorzScale;
  // The system clipboard's text (coordinate entry while a row is edited).
  std::function<std::string()> ClipboardText;
  // Pasted coordinates: the call point of the route sheet's coordinate parsers, which read the
  // markers "X =", "Y =", "Z =" of a pasted text. nullopt: no two numbers.
  std::function<std::optional<std::pair<double, double>>(std::string_view text)> ParsePastedCoordinates;
  // The point an edited row's distance is measured from: by default its placement less its
  // distance along its direction, or for a row not placed yet the route point it went into edit at.
  std::function<std::optional<std::pair<double, double>>()> ObjectBasePoint;
  // The crossings of the current profile recomputed (the refresh timer's step).
  std::function<void()> UpdateCrossings;
};

// A row's fields as the painting reads them: the current row of a cursor, or a grid's row read
// where it lies (painting never moves the cursor).
struct ObjectRowReader {
  std::function<std::string(int field)> Text;
  std::function<double(int field)> Float;
  std::function<bool(int field)> IsNull;
};
ObjectRowReader CursorRowReader(tables::Cursor& c);
ObjectRowValues ReadObjectRow(const ObjectRowReader& row);
FixedRowValues ReadFixedRow(const ObjectRowReader& row);

// The record clipboard: lives for the whole run.
struct ObjectClipboard {
  double Mb = 0;
  std::string ID, RC1, RC2, Stat, Typ, Rodz, Dn, Mat, Ozn1, Ozn2;
};

class ObjectsSheet {
 public:
  // `shell`: the main window's part, whose automatic-values switch the sheet paints by; without
  // one the sheet keeps a switch of its own, off until the refresh timer.
  ObjectsSheet(data::Program& p, SheetShellLink& shell);
  explicit ObjectsSheet(data::Program& p);

  ObjectsSheetLinks Links;

  ObjectPage Page();
  KindChoice Choice();
  PlacementView View();
  // The selected column's field on the current tab (-1 none).
  int SelectedField();

  // ---- steps inside the shared sheet behaviour
  // After placement: the route-sync box enabled by the route and segments sheets, the filter set.
  void Shown(bool routeSheetVisible, bool segmentsSheetVisible);
  // The refresh timer after the grids were repainted: crossings recomputed unless the profile
  // view or the descriptions window does it, then the remembered row found again.
  void RefreshTimer();
  void Activated();
  void Deactivated();

  // ---- choices
  // RGZakres's click (the speed buttons, the hidden menu items and CBTrasa's click run it).
  void KindChanged();
  void ChooseKind(KindChoice k);
  // An Alt shortcut of the hidden menu items; true when it was one.
  bool MenuKey(int key, uint8_t shift);
  // CBObiektyAll's click.
  void FilterToggled();
  // RGView's click: the placement columns.
  void ViewChanged();
  // TabControl1's change (the shared behaviour counts the changes).
  void TabChanged();

  void ApplyObjectKindFilter();
  void UpdateLibraryButton();
  void UpdateObjectColumnTitles();
  void LayoutObjectTab();
  void FocusObjectGrid();
  void RefreshObjectEditPanel();
  // The edit panel's look for the current row.
  EditPanelLook EditPanel();
  // The grid's columns as bound now.
  std::vector<ObjectColumn> Columns() { return ObjectColumns(View(), Choice()); }

  // ---- grids
  void CellClicked();
  void KeyUp();
  // A key in an editable grid. Ends with tables::SilentAbort where the key is consumed.
  void KeyDown(int key, uint8_t shift);

  void AcceptObjectAutoValue(int field);
  void SetObjectStatus(std::string_view word);
  void SetObjectLevelReference(int field, std::string_view word);
  void CopyObjectValue(int field, int key);
  void WriteObjectField(int field, const std::string& kind, const std::string& subtype, const std::string& value);

  // ---- record clipboard ("Kopiuj wiersz", "Wklej wiersz")
  void CopyObjectRecord();
  void PasteObjectRecord();
  // The popup opened: the clipboard's contents told while pasting is possible.
  void ClipboardPopup();
  bool PasteEnabled();

  // ---- library, description edits, coordinates
  void Library();
  // The dictionary's identifiers the abbreviation list offers, bucket by bucket in stored order.
  std::vector<std::string> AbbreviationItems();
  // A double click or Enter on the list: the item written into Ozn1.
  void AbbreviationChosen(const std::string& item);
  // A click on DBOpis1 / DBOpis2 (field Ozn1 / Ozn2): OBIEKT gives way to OPIS and the column takes
  // the focus. The window resets the shared page-change count first.
  void DescriptionEditClicked(int field);
  void CoordinateEntry();
  void CoordinatesTyped(std::string_view text);

  // ---- inputs of the rules
  // What the sheet shares at a paint, for a row of the given kind and computed type (its plan
  // text style).
  ObjectEnv ReadEnv(std::string_view kind, std::string_view computedType);

  int32_t ObjectRowNr = 0;
  bool ShowAutoValues() const;
  ObjectClipboard Clipboard;

 private:
  tables::Cursor& Objects();
  void FocusColumn(int field);
  void SetDownKeyFlag(bool on);
  void RefreshObjects();
  void ApplyPage(ObjectPage page);
  std::optional<std::pair<double, double>> AnchorPoint();

  data::Program& p_;
  SheetShellLink ownShell_;
  bool ownAutoValues_ = false;
  SheetShellLink& shell_;
  LevelTitles lastTitles_{"Rz. osi", "Rz. dna", "Wymiar", "[m]", "[mm,m]"};
};

}  // namespace sheets::objects
