// The type pickers of a drawing sheet window (SBBiblioteka1Click, SGrid1KeyDown, SGrid2KeyDown and
// the grids the pickers write).
#include "shell/sheetwindow/qt/SheetTypePickers.h"

#include <QMenu>
#include <QTableWidget>

#include <exception>
#include <optional>

#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "edit/TableEventSupport.h"
#include "editor/MapImport.h"
#include "editor/PlacementGrid.h"
#include "editor/qt/EditorPanelWidget.h"
#include "editor/qt/SheetEditor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "sheets/SheetEntryPickers.h"
#include "sheets/TypeShortcuts.h"
#include "sheets/qt/TypeShortcutFilter.h"
#include "shell/sheetwindow/qt/MapImportPanel.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"
#include "sheets/qt/ObjectTypeMenus.h"

namespace shell::qt {

namespace {
// The grids as the pickers number them.
constexpr int kRouteGrid = 1, kObjectGrid = 2, kImportGrid = 3;
}  // namespace

// Registers this object as the plan's or the profile's grids, then hooks the library button and
// the keys of the grids. The lambdas handed to WatchGridKeys read the grid anew at each key, so
// they follow the current column and type.
SheetTypePickers::SheetTypePickers(data::Program& p, SheetWindowHost& host, editor::qt::SheetEditor& editor,
                                   MapImportPanel* import, bool plan, QObject* parent)
    : QObject(parent), p_(p), host_(host), editor_(editor), import_(import), plan_(plan) {
  sheets::TPickerState& pickers = p_.LayerState<sheets::TPickerState>();
  (plan_ ? pickers.PlanGrids : pickers.ProfileGrids) = this;
  editor_.Panel().LibraryClicked = [this](QPoint at) { OpenLibrary(at); };
  for (bool itemGrid : {false, true}) {
    QTableWidget* grid = itemGrid ? editor_.Panel().ItemGrid() : editor_.Panel().RouteGrid();
    WatchGridKeys(grid, [this, grid, itemGrid] {
      TGridAt a;
      a.Picker = sheets::PlacementGridPicker(itemGrid, static_cast<editor::TEditTable>(TableChoice()),
                                             grid->currentColumn());
      // The placement grids keep their data in row 1. A cell without an item leaves the type
      // empty.
      if (const QTableWidgetItem* type = grid->item(1, itemGrid ? editor::kItemTypeColumn : editor::kRouteTypeColumn))
        a.Type = type->text().toStdString();
      return a;
    });
  }
  // The crossings' grid: the utilities' type and kind of its current row.
  if (import_) {
    QTableWidget* grid = &import_->Grid();
    WatchGridKeys(grid, [this, grid] {
      TGridAt a;
      // With the import switched off or no data row current, the result has no picker, and the key
      // is left to the grid.
      if (!import_->On() || grid->currentRow() < 1) return a;
      a.Picker = sheets::ImportGridPicker(import_->Kind() == editor::TImportKind::Utilities, grid->currentColumn());
      if (const QTableWidgetItem* type = grid->item(grid->currentRow(), editor::kImportTypeColumn))
        a.Type = type->text().toStdString();
      return a;
    });
  }
}

// The slot is cleared only if it still points here: a later window of the same kind may have taken
// it over, and its registration must stay.
SheetTypePickers::~SheetTypePickers() {
  sheets::TPickerState& pickers = p_.LayerState<sheets::TPickerState>();
  sheets::TSheetEntryGrids*& mine = plan_ ? pickers.PlanGrids : pickers.ProfileGrids;
  if (mine == this) mine = nullptr;
}

bool SheetTypePickers::ImportButtonDown() { return import_ && import_->On(); }

int SheetTypePickers::TableChoice() { return editor_.Panel().TableChoice(); }

// Writes one cell of the grid numbered 1 to 3; other numbers are ignored. A placement grid is only
// marked as written, since a pick may fill several cells and the editor is told once, in
// AfterPick. Grid 2, for example, sets written_[1].
void SheetTypePickers::SetCell(int grid, int column, int row, std::string_view text) {
  (void)row;  // the placement grids have one data row; the crossings' grid takes its current one
  const std::string t(text);
  if (grid == kImportGrid) {
    if (import_) import_->SetCurrentRowCell(column, t);
    return;
  }
  if (grid != kRouteGrid && grid != kObjectGrid) return;
  const bool itemGrid = grid == kObjectGrid;
  editor_.Panel().SetGridCell(itemGrid, column, t);
  written_[itemGrid ? 1 : 0] = true;
}

// The mark is dropped before the editor is told, so that a following AfterPick does not tell it a
// second time.
void SheetTypePickers::ObjectEntryEdited() {
  written_[1] = false;
  editor_.Panel().NotifyGridEdited(true);
}

void SheetTypePickers::AfterPick() {
  for (bool itemGrid : {false, true})
    if (written_[itemGrid ? 1 : 0]) {
      // Cleared before the call, so that a pick set off by the notification does not find the old
      // mark.
      written_[itemGrid ? 1 : 0] = false;
      editor_.Panel().NotifyGridEdited(itemGrid);
    }
  // The data operation's pick wrote the picked record: posted in the pick's action, then the
  // editor shows it again.
  const std::string& context = p_.LayerState<sheets::TPickerState>().PickerContext;
  // Only these two contexts mean that a record was written directly. It has to be posted before
  // Repick, which shows the editor the record as stored.
  if ((context == "Trasa" || context == "Obiekty") && p_.DM) {
    edit::PostWhenEditing(context == "Trasa" ? p_.DM->Trasa : p_.DM->Obiekty);
    editor_.Repick();
  }
}

// Works on a copy of the editor's state with the panel's present entries read into it, so opening
// the menu does not change the dispatcher's own state. The picker context is set even when there
// is no menu to open.
void SheetTypePickers::OpenLibrary(QPoint at) {
  editor::TEditorState e = editor_.Dispatcher().Editor;
  editor_.Panel().ReadInto(e);
  const sheets::TLibraryPopup popup = sheets::EditorLibraryPopup(e);
  sheets::TPickerState& pickers = p_.LayerState<sheets::TPickerState>();
  pickers.PickerContext = popup.PickerContext;
  if (!popup.Menu) return;
  pickers.NodeOnlyItemsEnabled = popup.NodeOnlyItemsEnabled;
  // Each family's menu is built on first use and kept, with the editor's panel as its parent. What
  // differs between openings therefore goes into the shared picker state above. popup() returns at
  // once, so the work after a pick hangs on the AfterPick callback and cannot simply follow this
  // call.
  QMenu*& menu = menus_[size_t(*popup.Menu)];
  if (!menu) menu = sheets::qt::BuildObjectTypeMenu(*popup.Menu, &editor_.Panel(), [this] { AfterPick(); });
  menu->popup(at);
}

// A key is claimed only if the current column has a picker and the key resolves to a shortcut for
// the row's type.
void SheetTypePickers::WatchGridKeys(QTableWidget* grid, std::function<TGridAt()> at) {
  auto claims = [at](const sheets::qt::TShortcutKey& k) {
    const TGridAt a = at();
    return a.Picker && sheets::ResolveTypeShortcut(a.Picker->Family, a.Picker->Field, a.Picker->RouteNodes,
                                                   sheets::GridTypeKey(a.Picker->Family, a.Type), k.Key, k.Shift)
                           .has_value();
  };
  new sheets::qt::TypeShortcutFilter(grid, claims, [this, at, claims](const sheets::qt::TShortcutKey& k) {
    // False lets the key go on to the grid. Past this test the picker read below is known to be
    // present.
    if (!claims(k)) return false;
    const TGridAt a = at();
    tables::Session::ActionScope action(p_.Session);
    try {
      // Set before the picker runs, because AfterPick reads the context to decide whether a record
      // must be posted.
      p_.LayerState<sheets::TPickerState>().PickerContext = std::string(sheets::SheetPickerContext(plan_));
      sheets::RunGridPicker(*a.Picker, a.Type, k.Key, k.Shift);
      AfterPick();
    } catch (const tables::SilentAbort&) {
    } catch (const std::exception& e) {
      host_.Services().ShowMessageBox("Błąd", e.what(), "", false);
    }
    // The key counts as used after a failure too, so the grid does not also act on it. A
    // SilentAbort ends the pick without a message.
    return true;
  });
}

}  // namespace shell::qt
