#pragma once
// The node list's window (TFormWykaz): the scope of profiles on top, the listed nodes in read-only
// grids (the nodes or wells with their levels and well parts, or the inlets with their
// connections; the connections' levels, sizes and angles; the remarks), legends of the columns,
// the choice of all nodes, wells or inlets, the fields of a print of selected fields and the three
// output buttons. The rules live in statements/NodeList.*.
#include <array>
#include <cstdint>

#include "statements/qt/StatementWindow.h"

class QButtonGroup;
class QCheckBox;

namespace statements::qt {

class NodeListWindow : public StatementWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1000;
  // Model columns whose titles change: DBGrid1's X and Y, the inlets' slope.
  static constexpr int kColumnX = 3, kColumnY = 4, kColumnSlope = 23;

  NodeListWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);
  ~NodeListWindow() override;

  // 0 DBGrid1 (nodes, wells), 1 DBGrid3 (inlets), 2 DBGrid2 (connections), 3 DBGrid4 (remarks).
  qtgrid::CursorGridView& Grid(int i) const { return *grids_[static_cast<size_t>(i)]; }

  // The titles of DBGrid1's coordinate columns follow the main window's geodetic axes.
  void UpdateXYCaptions();

 protected:
  void Refresh() override;
  int PlacementRows() const override;
  StatementPlacement Placement() const override { return {.AtMainLeft = true}; }
  void AfterShow() override;

 private:
  void ChooseNodes(int item);
  void ShowInletsOrNodes();
  void LoadPrintFields();
  void SavePrintFields();
  void UpdatePrintFieldsEnabled();

  std::array<qtgrid::CursorGridView*, 4> grids_{};
  QWidget* inlets_ = nullptr;  // PanelWpusty
  QButtonGroup* nodes_ = nullptr;
  std::array<QCheckBox*, 10> printFields_{};
  int loading_ = 0;
  uint64_t controlsListener_ = 0;
};

}  // namespace statements::qt
