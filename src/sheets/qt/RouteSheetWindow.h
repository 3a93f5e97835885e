#pragma once
// The route sheet's window: five pages of twin grids over the route cursor, the new-point panel and
// the sheet's boxes, each widget named as the registry names it. Every event goes to the core
// (sheets::RouteSheet); this layer only binds widgets and paints what the core's rules say.
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "data/ProgramListener.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridCells.h"
#include "sheets/RouteSheet.h"
#include "sheets/RouteSheetColumns.h"

class QTabWidget;
class QCheckBox;
class QRadioButton;
class QLineEdit;
class QLabel;
class QPushButton;
class QToolButton;
class QKeyEvent;

namespace data {
class Program;
}

namespace qtgrid {
class CursorTableModel;
class CursorGridView;
class TwinGridView;
}  // namespace qtgrid

namespace sheets::qt {

class RouteSheetWindow : public QWidget, private data::TProgramListener {
  Q_OBJECT

 public:
  // `shell`: what the main window does around a sheet, `host`: the main window (both kept by
  // reference for the window's life).
  RouteSheetWindow(data::Program& p, SheetShellLink& shell, SheetHost* host = nullptr, QWidget* parent = nullptr);
  ~RouteSheetWindow() override;
  // The edit panel follows an edit of its row.
  void ProgramChanged(const data::TChanges& changes) override;

  RouteSheet& Sheet() { return *sheet_; }
  QTabWidget& Pages() const { return *pages_; }
  // The page's editable grid (PRZEBIEG: the one of the layout shown) and its fixed grid on the left.
  qtgrid::CursorGridView& EditableGrid(RoutePage page) const;
  qtgrid::CursorGridView& FixedGrid(RoutePage page) const;
  qtgrid::CursorTableModel& Model(RoutePage page) const;
  // The model column of a field in the page's model (-1 none).
  int ColumnOfField(RoutePage page, int field) const;
  // The widgets as the registry has them now.
  void SyncWidgets();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct PageGrids {
    qtgrid::CursorTableModel* model = nullptr;
    qtgrid::TwinGridView* twin = nullptr;
    qtgrid::TwinGridView* linear = nullptr;        // PRZEBIEG's linear layout (DBGrid21)
    qtgrid::CursorGridView* right = nullptr;       // the fixed grid on the right
    std::vector<const RouteColumn*> columns;       // model column -> the core's column
  };

  QWidget* BuildPage(RoutePage page);
  QWidget* BuildCoursePanel();
  QWidget* BuildCornerPanel();
  void BindGrid(RoutePage page, qtgrid::CursorGridView& grid, const char* name);
  ui::CellPainter Painter(RoutePage page, bool fixed);
  bool GridKeyDown(RoutePage page, qtgrid::CursorGridView& grid, QKeyEvent& e);
  void FocusPageGrid();
  // The page's grid puts its cursor into that field's column on the current row.
  void FocusField(int field);
  // Runs a handler of the core at the toolkit boundary and shows the widgets as it left them.
  void Run(const std::function<void()>& handler);
  void Repaint();
  void ListenForBindings();
  // The models' coordinate and description columns show the fields the core binds now.
  void RebindColumns();

  data::Program& p_;
  std::unique_ptr<RouteSheet> sheet_;
  QTabWidget* pages_ = nullptr;
  std::array<PageGrids, kRoutePageCount> grids_;
  qtgrid::CursorTableModel* defaultsModel_ = nullptr;
  QCheckBox *cbTeren_ = nullptr, *cbProjektPZ_ = nullptr, *cbPlanXY_ = nullptr, *cbEditXY_ = nullptr;
  std::array<QRadioButton*, 3> rgPunkt_{};
  std::array<QRadioButton*, 2> rgDec_{};
  QLineEdit *editXY_ = nullptr, *editDn_ = nullptr, *editOzn1_ = nullptr;
  QLabel* labelSystem_ = nullptr;
  QPushButton* sbBiblioteka_ = nullptr;
  QToolButton* sbKomentarz1_ = nullptr;
  QWidget* legend_ = nullptr;
  QWidget* linearLevels_ = nullptr;  // PanelTabXY
  int projectListener_ = 0, projectRowListener_ = 0;
  ui::Controls::ListenerId controlsListener_ = 0;
  bool syncing_ = false;
  bool shown_ = false;
  // What one paint of a grid reads once: the sheet's facts for all its cells, a row's for the
  // row's cells (a grid paints row by row).
  struct PaintKept {
    uint64_t pass = 0;
    RouteCellFacts sheet;
    size_t row = static_cast<size_t>(-1);
    RouteRowFacts facts;
  };
  PaintKept paintKept_;
};

}  // namespace sheets::qt
