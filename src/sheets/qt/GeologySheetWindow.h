#pragma once
// The boreholes and layers sheet on screen: the page control with the boreholes grid and its
// panel of depths and layer names (ODWIERTY) and the layers grid with its panel of further points
// (WARSTWY), the drawing options of both, the row clipboard's popup and the collapse button. The
// rules live in sheets/GeologySheet* and sheets/SheetBehaviour*; this window binds its widgets to
// the control registry and forwards their events there.
#include <QWidget>

#include <array>
#include <memory>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "sheets/GeologySheet.h"
#include "sheets/SheetBehaviour.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace sheets::qt {

class GeologySheetWindow : public QWidget {
  Q_OBJECT

 public:
  // `shell`: what the main window does around a sheet. The links the main window gives (window
  // switching, the sideways cursor) are set on Form().Links after construction.
  GeologySheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent = nullptr);
  ~GeologySheetWindow() override;

  geology::GeologySheet& Form() { return form_; }
  SheetBehaviour& Behaviour() { return *behaviour_; }
  QTabWidget& Pages() const { return *pages_; }
  qtgrid::CursorTableModel& Model(geology::GeologyGrid grid) const;
  qtgrid::CursorGridView& Grid(geology::GeologyGrid grid) const;
  // One of a group's seven edits (index 0..6).
  QLineEdit& Edit(geology::JoinedGroup group, int index) const;
  // The row clipboard's popup and its two items.
  QMenu& RowPopup() const { return *popup_; }
  QAction& CopyRowAction() const { return *copyRow_; }
  QAction& PasteRowAction() const { return *pasteRow_; }
  // The help sheet last set by the page shown (the main window's sheet number).
  int HelpSheet() const { return helpSheet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* BuildBoreholePage();
  QWidget* BuildLayerPage();
  QWidget* BuildGrid(geology::GeologyGrid grid, QWidget* page);
  QLineEdit* NewEdit(geology::JoinedGroup group, int index, int width, QWidget* parent);
  QComboBox* NewCornerBox(const char* name, QWidget* parent);
  QButtonGroup* NewReferenceModes(const char* name, QWidget* parent, QWidget*& box);
  QCheckBox* NewOptionBox(const char* name, const char* caption, QWidget* parent);
  void BindRegistry();
  void OnColumnChanged(geology::GeologyGrid grid);
  bool OnGridKey(geology::GeologyGrid grid, QKeyEvent& e);
  bool OnEditKey(geology::JoinedGroup group, int index, QKeyEvent& e);
  void OnFocusChanged(QWidget* old, QWidget* now);
  void FocusGeologyGrid();
  // The data module's column move: the grid's current cell to the field's column.
  void FocusField(geology::GeologyGrid grid, int field);
  void RepaintGrids();

  data::Program& p_;
  ui::qt::ControlBinder binder_;
  ui::Controls::ListenerId listener_ = 0;
  SheetShellLink shell_;
  geology::GeologySheet form_;
  std::unique_ptr<SheetBehaviour> behaviour_;
  std::array<qtgrid::CursorTableModel*, 2> models_{};
  std::array<qtgrid::CursorGridView*, 2> grids_{};
  std::array<std::array<QLineEdit*, 7>, 5> edits_{};
  std::array<QWidget*, 2> panels_{};  // the borehole panel, the layer points panel
  QTabWidget* pages_ = nullptr;
  QLabel* labelOdwiert_ = nullptr;
  std::array<QCheckBox*, 5> boxes_{};  // CB1703 .. CB1707
  QButtonGroup* rg2_ = nullptr;
  QButtonGroup* rg3_ = nullptr;
  QComboBox* comboBox2_ = nullptr;
  QComboBox* comboBox3_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* copyRow_ = nullptr;
  QAction* pasteRow_ = nullptr;
  QPushButton* sbTop_ = nullptr;
  int helpSheet_ = 0;
  bool shown_ = false;
};

}  // namespace sheets::qt
