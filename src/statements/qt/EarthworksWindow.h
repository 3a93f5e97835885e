#pragma once
// The earthworks statement's window (TFormRoboty): the scope of profiles on top, the statement's
// rows in three read-only grids (lengths, dimensions, volumes), the choice of wall kind and
// terrain, a legend of the columns and the three output buttons. The rules live in
// statements/Earthworks.*.
#include <array>

#include "statements/qt/StatementWindow.h"

class QButtonGroup;

namespace statements::qt {

class EarthworksWindow : public StatementWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1000;

  EarthworksWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);

  qtgrid::CursorGridView& Grid(int tab) const { return *grids_[static_cast<size_t>(tab)]; }

 protected:
  void Refresh() override;
  int PlacementRows() const override;

 private:
  std::array<qtgrid::CursorGridView*, 3> grids_{};
  QButtonGroup* range_ = nullptr;
  QButtonGroup* terrain_ = nullptr;
};

}  // namespace statements::qt
