#pragma once
// The node list's window (TFormWykaz): the scope of profiles on top, the listed nodes in read-only
// grids (the nodes or wells with their levels and well parts, or the inlets with their
// connections; the connections' levels, sizes and angles; the remarks), legends of the columns,
// the choice of all nodes, wells or inlets, the fields of a print of selected fields and the three
// output buttons. Made on first use, then only hidden; every show computes the list afresh. The
// rules live in statements/NodeList.*.
#include <QWidget>

#include <array>
#include <functional>

#include "statements/qt/StatementWindowParts.h"

class QButtonGroup;
class QCheckBox;
class QTabWidget;
class QToolButton;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace statements::qt {

class ScopeControls;

class NodeListWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1000;
  // Model columns whose titles change: DBGrid1's X and Y, the inlets' slope.
  static constexpr int kColumnX = 3, kColumnY = 4, kColumnSlope = 23;

  NodeListWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);
  ~NodeListWindow() override;

  qtgrid::CursorTableModel& Model() const { return *model_; }
  // 0 DBGrid1 (nodes, wells), 1 DBGrid3 (inlets), 2 DBGrid2 (connections), 3 DBGrid4 (remarks).
  qtgrid::CursorGridView& Grid(int i) const { return *grids_[static_cast<size_t>(i)]; }
  QTabWidget& Tabs() const { return *tabs_; }
  ScopeControls& Scope() const { return *scope_; }

  // The titles of DBGrid1's coordinate columns follow the main window's geodetic axes.
  void UpdateXYCaptions();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Run(const std::function<void()>& command);
  void ChooseNodes(int item);
  void ShowInletsOrNodes();
  void LoadPrintFields();
  void SavePrintFields();
  void UpdatePrintFieldsEnabled();

  data::Program& p_;
  StatementWindowLink link_;
  qtgrid::CursorTableModel* model_ = nullptr;
  std::array<qtgrid::CursorGridView*, 4> grids_{};
  QWidget* inlets_ = nullptr;  // PanelWpusty
  QTabWidget* tabs_ = nullptr;
  ScopeControls* scope_ = nullptr;
  QButtonGroup* nodes_ = nullptr;
  std::array<QCheckBox*, 10> printFields_{};
  int loading_ = 0;
  uint64_t controlsListener_ = 0;
  bool placed_ = false;
};

}  // namespace statements::qt
