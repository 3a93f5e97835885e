#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/ProgramListener.h"
#include "platform/ui/Controls.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QSplitter;

namespace data {
class Program;
}
namespace ctl {
struct SheetViewControls;
}
namespace view {
class TFormView;
struct TPaintSettings;
namespace qt {
class SheetPane;
class SecondSheetPane;
}
}  // namespace view

namespace shell {
class TPlanPaintStyles;
}
namespace editor {
struct TPicks;
namespace qt {
class SheetEditor;
}
}  // namespace editor

namespace shell::qt {

class MapImportPanel;
class PlanMapControls;
class SheetPrintPanel;
class SheetSidePanels;
class SheetViewPanel;

// The plan's or the profile's sheet window: pane 1 over the sheet's display list and the status
// line with the pointer's read-out. Shown, it tells the drawings that the sheet is showing, so
// that they draw into it (the plan draws what it held back while hidden).
class SheetWindow : public QWidget, private data::TProgramListener {
 public:
  // `picks`: the picks both sheet windows share; `host`: the main window that makes it.
  SheetWindow(data::Program& p, view::TFormView& sheet, bool plan, editor::TPicks& picks, SheetWindowHost& host);
  ~SheetWindow() override;
  view::qt::SheetPane& Pane() { return *pane_; }
  SheetViewPanel& TopPanel() { return *panel_; }
  // The configuration window docked here ("Rysunek", "Tabela profilu", the profile's "Opcje");
  // null when none is.
  DockableWindow* Docked() const;
  view::qt::SecondSheetPane& SecondPane() { return *pane2_; }
  // The panes' menu ("PopupMenu1"), opened by the right button.
  QMenu& PaneMenu() { return *popup_; }
  // The plan's bitmap maps and origin (null in the profile's window).
  PlanMapControls* Maps() { return maps_; }
  editor::qt::SheetEditor& Editor() { return *editor_; }
  // The plan's map-layer import (null in the profile's window).
  MapImportPanel* Import() { return import_; }
  // The working print's panels ("Drukuj").
  SheetPrintPanel& Print() { return *print_; }
  // "Vodura" released when it is down, and the editor switched off.
  void SwitchEditorOff();

 protected:
  void showEvent(QShowEvent* e) override;
  // Closed (not minimised): the print panels, the docked windows, the generator, the editor and
  // the map list let go, and the sheet stops waiting for what only its window uses.
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The frame's activation: the window's deactivation; the sheet moved aside.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // What the program's commands tell the window: the plan's options shown, the editors reset.
  void ProjectOptionsShown() override;
  void FileOpenEnded() override;
  // A command's new drawing comes before the other windows' repaints.
  void ProgramChanged(const data::TChanges& changes) override;
  void Settings(const view::TFormView& sheet, view::TPaintSettings& s) const;
  void ShowHistory();
  // The docked generator and the options panel laid over the sheet where they belong.
  void PlaceOverlays();
  // The pane's texts in the preview font.
  void ShowFont();
  // The pointer's switches beside the status line and the split view.
  void BuildPointerControls(QLayout& line, QLabel& status);
  void SplitClicked(bool on);
  // "Podziel" shows the registry's state: held while the editor is on.
  void FollowSplitSwitch();
  // Both panes' pointer: a cross (an arrow on the black sheet) while a click picks on the sheet
  // (the editor, the import, a calibration point of the map list), the hand point otherwise.
  void UpdatePaneCursor();
  // "zaznaczenie obszaru" or its menu twin switched by the user.
  void ZoomSwitchClicked(bool on);
  void BuildPaneMenu();
  // The configuration window of `group` docked beside the side panel at the sheet's top.
  void DockConfig(int group);
  static void RepaintNetworkGrid();

  // The plan's projects' own drawing configurations, read when the tables change.
  std::unique_ptr<TPlanPaintStyles> planStyles_;
  bool splitInitialised_ = false;
  view::qt::SecondSheetPane* pane2_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QCheckBox* zoomBox_ = nullptr;
  QCheckBox* splitBox_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* oknoMenu_ = nullptr;
  bool watchingFrame_ = false;
  QPointer<DockableWindow> docked_;
  // Holds the docked configuration window's pages, scrolled when the sheet is lower than they.
  QScrollArea* dockArea_ = nullptr;
  // Holds the generator panel docked here, scrolled when the sheet is lower than it.
  QScrollArea* generatorArea_ = nullptr;

  data::Program& p_;
  SheetWindowHost& host_;
  bool plan_;
  const ctl::SheetViewControls& controls_;
  view::qt::SheetPane* pane_ = nullptr;
  SheetViewPanel* panel_ = nullptr;
  PlanMapControls* maps_ = nullptr;
  SheetPrintPanel* print_ = nullptr;
  SheetSidePanels* side_ = nullptr;
  // Holds the side panel over the sheet's left side.
  QScrollArea* sideArea_ = nullptr;
  bool printShown_ = false;
  editor::qt::SheetEditor* editor_ = nullptr;
  MapImportPanel* import_ = nullptr;
  std::vector<std::pair<ui::ControlId, QPushButton*>> buttons_;
  std::vector<std::pair<ui::ControlId, QLabel*>> labels_;
  ui::Controls::ListenerId listener_ = 0;
};

}  // namespace shell::qt
