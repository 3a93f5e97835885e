#pragma once
// The three configuration windows on screen over their logic: options (TFormOpcje), drawing
// configuration (TFormDwg) and table configuration (TFormTab).
#include <array>
#include <memory>

#include "shell/DrawingConfigWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/TableConfigWindow.h"
#include "shell/qt/ConfigWindow.h"

class QFrame;
class QGroupBox;
class QLabel;
class QTabBar;
class QTabWidget;

namespace qtgrid {
class CursorGridView;
class CursorTableModel;
}  // namespace qtgrid

namespace shell::qt {

class OptionsWindow : public ConfigWindow {
 public:
  OptionsWindow(data::Program& p, QWidget* main);
  TFormOpcje& Logic() { return logic_; }
  // FormShow: the page of the last close, the controls filled just after the window shows.
  void Open(const std::string& caption);
  void Refresh() override;

 private:
  QWidget* BuildDrawingPage();
  QWidget* BuildDescriptionsPage();
  qtgrid::CursorGridView* TitleBlockGrid(QWidget* parent);
  void Changed(ui::ControlId id);
  void ShowColours();
  void BeforeClose() override;

  TFormOpcje logic_;
  QTabWidget* pages_ = nullptr;
  QLabel* memo_ = nullptr;
  qtgrid::CursorTableModel* pktModel_ = nullptr;
};

class TableConfigWindow : public ConfigWindow {
 public:
  TableConfigWindow(data::Program& p, QWidget* main);
  TFormTab& Logic() { return logic_; }
  void Open(const std::string& caption);
  void Refresh() override;
  qtgrid::CursorGridView& Grid(bool twoColumns) { return twoColumns ? *grid2_ : *grid1_; }

 private:
  QWidget* BuildTablePage();
  QWidget* BuildContentsPage();
  void Layout();
  void BeforeClose() override;

  TFormTab logic_;
  QTabWidget* pages_ = nullptr;
  qtgrid::CursorTableModel* model1_ = nullptr;
  qtgrid::CursorTableModel* model2_ = nullptr;
  qtgrid::CursorGridView* grid1_ = nullptr;
  qtgrid::CursorGridView* grid2_ = nullptr;
};

class DrawingConfigWindow : public ConfigWindow {
 public:
  DrawingConfigWindow(data::Program& p, QWidget* main);
  TFormDwg& Logic() { return logic_; }
  void Open(const std::string& caption, bool inPlanView);
  void Refresh() override;
  // The tab shown (WARSTWY, TEKSTY, KRESKOWANIE) and the grids bound to its fields.
  void TabChanged();
  // The colour strip of row 1..28.
  // The swatches of the 28 layers, in the colours the configuration holds.
  void ShowLayerColours();
  qtgrid::CursorGridView& Grid(int n) { return n == 1 ? *grid1_ : *grid2_; }
  QTabBar& Tabs() { return *tabs_; }

 private:
  QWidget* BuildGridBox(int n);
  bool GridKey(qtgrid::CursorGridView& grid, QKeyEvent& e);
  void BeforeClose() override;

  TFormDwg logic_;
  QTabBar* tabs_ = nullptr;
  std::array<QGroupBox*, 2> boxes_{};
  std::array<QLabel*, 28> captions_{};
  std::array<QFrame*, 28> strips_{};
  std::array<std::array<QLabel*, 4>, 2> titles_{};
  qtgrid::CursorTableModel* model1_ = nullptr;
  qtgrid::CursorTableModel* model2_ = nullptr;
  qtgrid::CursorGridView* grid1_ = nullptr;
  qtgrid::CursorGridView* grid2_ = nullptr;
  QWidget* routeColour_ = nullptr;
  QWidget* styleChoice_ = nullptr;
  QWidget* notes_ = nullptr;
};

}  // namespace shell::qt
