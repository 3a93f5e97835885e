#pragma once
// The network sheet (SIEĆ) as a window: three pages of a fixed and an editable grid over one
// model of the profile cursor, the buttons of STRUKTURA, the outlet description of WYLOTY and the
// parameter columns of PARAMETRY. Everything it does goes to the core (sheets/NetworkSheet.h);
// this layer only turns Qt's events into the core's calls and the core's rules into painted cells.
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/GridCells.h"
#include "sheets/NetworkSheet.h"

class QLineEdit;
class QTabWidget;
class QTimer;
class QKeyEvent;

namespace qtgrid {
class CursorTableModel;
class TwinGridView;
}  // namespace qtgrid

namespace sheets::network {

class NetworkSheetWindow : public QWidget {
  Q_OBJECT

 public:
  // `shell`: what the main window does around a sheet, `host`: the main window (both kept by
  // reference for the window's life).
  NetworkSheetWindow(data::Program& p, SheetShellLink& shell, SheetHost* host = nullptr, QWidget* parent = nullptr);
  ~NetworkSheetWindow() override;

  NetworkSheet& Sheet() { return *sheet_; }
  qtgrid::CursorTableModel& Model() const { return *model_; }
  QTabWidget& Pages() const { return *pages_; }
  qtgrid::TwinGridView& Grids(NetworkPage page) const { return *grids_[static_cast<size_t>(page)]; }
  // The model's column of a page's field (-1 none).
  int ColumnOf(NetworkPage page, std::string_view field) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* BuildStructurePage();
  QWidget* BuildOutletsPage();
  QWidget* BuildParametersPage();
  qtgrid::TwinGridView* BuildGrids(NetworkPage page, QWidget* parent);
  void PaintFixed(const ui::GridRow& row, int column, const ui::CellState& state, ui::CellLook& look);
  void PaintEditable(const ui::GridRow& row, int column, const ui::CellState& state, ui::CellLook& look);
  ProfileRowValues RowValues(const ui::GridRow& row);
  bool KeyPressed(QKeyEvent& e);
  // The registry's state of the sheet shown: page, selected columns.
  void FollowControls(std::string_view control);
  void PageShown(int index);
  void ColumnSelected(NetworkPage page, int column);
  void FocusGrid();
  void RefreshDescription();
  void RepaintGrids();

  data::Program& p_;
  std::unique_ptr<NetworkSheet> sheet_;
  qtgrid::CursorTableModel* model_;
  QTabWidget* pages_;
  std::array<qtgrid::TwinGridView*, 3> grids_{};
  QLineEdit* description_ = nullptr;
  QTimer* refresh_;
  bool settingPage_ = false;
  bool shown_ = false;
  ui::Controls::ListenerId listener_ = 0;
  // Widgets that follow their registry entry (enabled, visible).
  std::vector<std::pair<ui::ControlId, QWidget*>> bound_;
  // Field positions the painters read rows by, resolved once the cursor is open.
  struct Fields {
    int Kolektor, Profil, Trasa, PZ, ODC, Pkt, ID, Ozn2, RTp, D2, Opis[3];
  };
  std::unique_ptr<Fields> fields_;
};

}  // namespace sheets::network
