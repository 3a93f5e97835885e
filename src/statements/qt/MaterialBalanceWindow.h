#pragma once
// The material balance's window (TFormBilans): the scope of profiles on top, the balance's rows in
// four read-only grids, one per row kind (nodes and fittings, segments, protective pipes,
// utilities), the choice of the part of each route and the three output buttons. Made on first
// use, then only hidden; every show computes the balance afresh. The rules live in
// statements/MaterialBalance.*.
#include <array>

#include "statements/qt/StatementWindow.h"

class QButtonGroup;

namespace statements::qt {

class MaterialBalanceWindow : public StatementWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 760;

  MaterialBalanceWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);
  ~MaterialBalanceWindow() override;

  qtgrid::CursorGridView& Grid(int tab) const { return *grids_[static_cast<size_t>(tab)]; }

 protected:
  void Refresh() override;
  int PlacementRows() const override;
  void AfterShow() override;

 private:
  // The shown cursor keeps to the rows of the tab's kind.
  void FilterForTab(int tab);

  std::array<qtgrid::CursorGridView*, 4> grids_{};
  QButtonGroup* part_ = nullptr;
};

}  // namespace statements::qt
