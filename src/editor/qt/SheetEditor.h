#pragma once
// The on-sheet editor of one sheet window on screen: its panel, its pointer road over the panes
// while it is on (through the editor's mode dispatcher), the one-second hold, the marks painted
// over the picture, the popup with the delete commands, and the confirmations and deletions, each
// run as one user command whose writes the tables, the previews and the data sheets show.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "editor/EditorModes.h"
#include "editor/EntryConfirmSink.h"
#include "editor/EntryPanel.h"
#include "editor/PickSnapshot.h"
#include "view/DisplayPainter.h"
#include "map/MapLayerCrossings.h"

class QMenu;
class QAction;
class QPainter;
class QScrollArea;
class QWidget;

namespace data {
class Program;
}
namespace view {
class TFormView;
namespace qt {
class SheetPane;
struct TPanePointer;
}  // namespace qt
}  // namespace view

namespace editor::qt {

class EditorPanelWidget;

class SheetEditor : public QObject {
 public:
  // `picks`: what both windows' picks share; `panelParent` holds the panel.
  SheetEditor(data::Program& p, view::TFormView& sheet, bool plan, TPicks& picks, view::qt::SheetPane& pane,
              QWidget* panelParent);
  ~SheetEditor() override;

  EditorPanelWidget& Panel() { return *panel_; }
  // What the window lays beside the panes: the panel in a holder that scrolls it when the window
  // is lower than the panel, so that the panel never makes the window taller.
  QWidget& Holder();
  TEditorDispatcher& Dispatcher() { return dispatcher_; }
  TPicks& Picks() { return picks_; }
  QMenu& EditMenu() { return *menu_; }
  bool On() const { return dispatcher_.Editor.On; }
  // The window's background.
  std::function<view::TBackground()> Background;
  // The main window shows automatic values: the placement grids' selected field is hatched in the
  // active colour rather than filled with it.
  std::function<bool()> Highlighting;

  // "Vodura" went down or up.
  void Switched(bool on);
  // "Edycja/Dodaj" and the delete commands of the popup.
  void ToggleEditAdd();
  void DeleteValue();
  void DeleteRecord();
  // The window menu's editor items (Alt+1, Alt+2, Alt+L, Alt+R, Alt+W, Alt+I) and its table
  // items (Alt+P, Alt+N, Alt+U, Alt+A, Alt+E, only while the editor is on).
  void MenuItem(TEditorMenuItem item);
  void TableItem(TEditTable table);
  // The double click: the record under the pointer picked again.
  void Repick();

 private:
  // The pane's events while the editor is on.
  view::TMoveResult Move(const view::qt::TPanePointer& m, view::TPointerState& ptr);
  view::TClickResult Down(const view::qt::TPanePointer& m, view::TPointerState& ptr, bool& taken);
  void Up(const view::qt::TPanePointer& m);
  void Paint(QPainter& painter, int pane);

  // What the window knows now, for the dispatcher.
  TEditorInput Input();
  void RefreshRows();
  TPointerEvent EventOf(const view::qt::TPanePointer& m);
  uint64_t Now() const { return uint64_t(clock_.elapsed()); }
  // One user command: one action of the tables; a silent abort ends it quietly, an error is
  // reported.
  bool RunCommand(const std::function<void()>& command);
  void Apply(const TModeOutcome& o);
  void AfterConfirm(const TConfirmOutcome& o);
  void ShowHint(const THint& hint);
  void DrawFeedback(double x, double y, double refAngle, int pane);
  void RefreshEntry();
  // The handlers of the panel.
  void ModeChanged();
  void SearchClicked();
  void Confirm(const std::function<std::optional<TConfirmOutcome>()>& trigger);
  void HoldTick();
  void LocateCurrent();
  // The pointer tracked once where it last was, a pixel further.
  void TrackOnce();
  // The pointer's pixel over pane 1 as the screen has it now (the editor's panel shifts the pane
  // after the pane's last event); none while the pointer is elsewhere.
  std::optional<QPoint> PointerOnSheet() const;
  // No record chosen for a change: a change then needs its record picked (the double click).
  void ClearChoice();
  // Picks again where the pointer is on the sheet now; with the pointer elsewhere no record is
  // chosen, rather than the one under a position the pointer had before the pane moved.
  void RepickAtPointer();
  // Adding route nodes without the search: the next node goes after the route's last one.
  void AnchorAfterLastNode(bool mainObjectHorizontal);
  // The map point that catches the pointer of a move while points are added on the plan.
  std::optional<view::TMapSnap> SnapAt(const view::qt::TPanePointer& m);

  data::Program& p_;
  view::TFormView& sheet_;
  bool plan_;
  TPicks& picks_;
  view::qt::SheetPane& pane_;
  TEntryConfirmSink sink_;
  TEditorDispatcher dispatcher_;
  EditorPanelWidget* panel_ = nullptr;
  QScrollArea* holder_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* delete1_ = nullptr;
  QAction* delete2_ = nullptr;
  QTimer hold_;
  QElapsedTimer clock_;
  // The current profile's rows and what they were read for.
  TPickSnapshot rows_;
  struct TRowsKey {
    uint64_t Route = ~0ull, Objects = ~0ull;
    int64_t Profile[4] = {-1, -1, -1, -1};
    bool operator==(const TRowsKey&) const = default;
  } rowsKey_;
  TPickSheet pickSheet_;
  std::string entry_;
  int lastPane_ = 1;
  // The pointer is tracked again by the window itself (TrackOnce), not moved by the user.
  bool tracking_ = false;
  std::optional<view::TMapSnap> snap_;
  int snapPane_ = 1;
};

}  // namespace editor::qt
