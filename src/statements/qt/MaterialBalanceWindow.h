#pragma once
// The material balance's window (TFormBilans): the scope of profiles on top, the balance's rows in
// four read-only grids, one per row kind (nodes and fittings, segments, protective pipes,
// utilities), the choice of the part of each route and the three output buttons. Made on first
// use, then only hidden; every show computes the balance afresh. The rules live in
// statements/MaterialBalance.*.
#include <QWidget>

#include <array>
#include <functional>

#include "statements/qt/StatementWindowParts.h"

class QButtonGroup;
class QTabWidget;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace statements::qt {

class ScopeControls;

class MaterialBalanceWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 760;

  MaterialBalanceWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);
  ~MaterialBalanceWindow() override;

  qtgrid::CursorTableModel& Model() const { return *model_; }
  qtgrid::CursorGridView& Grid(int tab) const { return *grids_[static_cast<size_t>(tab)]; }
  QTabWidget& Tabs() const { return *tabs_; }
  ScopeControls& Scope() const { return *scope_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Run(const std::function<void()>& command);
  // The shown cursor keeps to the rows of the tab's kind.
  void FilterForTab(int tab);

  data::Program& p_;
  StatementWindowLink link_;
  qtgrid::CursorTableModel* model_ = nullptr;
  std::array<qtgrid::CursorGridView*, 4> grids_{};
  QTabWidget* tabs_ = nullptr;
  ScopeControls* scope_ = nullptr;
  QButtonGroup* part_ = nullptr;
  bool placed_ = false;
};

}  // namespace statements::qt
