#pragma once
// The segments sheet on screen: the page control with its three pages, each a fixed and an
// editable grid over the segment cursor, the catalogue of segment sizes, the option controls and
// the collapse button. The rules live in sheets/SegmentsSheet* and sheets/SheetBehaviour*; this
// window binds its widgets to the control registry and forwards the grids' events to them.
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/ProgramListener.h"
#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "sheets/SegmentsSheet.h"
#include "sheets/SheetBehaviour.h"

class QTabWidget;
class QListWidget;
class QCheckBox;
class QToolButton;
class QPushButton;
class QButtonGroup;
class QFrame;
class QStackedWidget;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QVBoxLayout;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace sheets::qt {

class SegmentsSheetWindow : public QWidget, private data::TProgramListener {
  Q_OBJECT

 public:
  // `shell`: what the main window does around a sheet (kept by the sheet for its lifetime).
  SegmentsSheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent = nullptr);
  ~SegmentsSheetWindow() override;
  // The edit panel follows an edit of its row.
  void ProgramChanged(const data::TChanges& changes) override;

  TFormOdcinki& Form() { return form_; }
  SheetBehaviour& Behaviour() { return form_.Behaviour(); }
  qtgrid::CursorTableModel& Model() { return *model_; }
  // The page's editable grid, and its fixed grids (index in the page's layout, fixed ones first).
  qtgrid::CursorGridView& EditGrid(TSegmentPage page) const;
  qtgrid::CursorGridView& Grid(TSegmentPage page, int index) const;
  QTabWidget& Pages() const { return *pages_; }
  // The help sheet last set by the page shown (the main window's sheet number).
  int HelpSheet() const { return helpSheet_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The captions over the columns of "SPADEK"'s editable grid, each placed over its column.
  QWidget* SpadekHeading(QWidget* page);
  void PlaceSpadekHeading();
  void BuildSpadekControls(QWidget* page);
  void BuildOptionControls();
  void BuildEditPanel(QVBoxLayout& v);
  QCheckBox* OptionBox(const ui::ControlId& id, const char* caption, TSegmentOption option, QWidget* parent);
  QLineEdit* OptionEdit(const ui::ControlId& id, TSegmentOption option, QWidget* parent);
  QLineEdit* YellowEdit(const char* name, int field, QWidget* parent);
  // The yellow edits show the current row's texts in the colours the sheet gave them.
  void ShowEditPanel();
  void EditPanelClicked(int field);
  void BindRegistry();
  // The registry's state of this window's controls shown on the widgets.
  void SyncFromRegistry(std::string_view control);
  void OnColumnChanged(TSegmentPage page);
  bool OnGridKey(QKeyEvent& e);
  void RepaintGrids();
  // The painters of the grids, reading the settings once per paint pass.
  const TSegmentPaintSettings& Settings();

  data::Program& p_;
  TFormOdcinki form_;
  ui::qt::ControlBinder binder_;
  qtgrid::CursorTableModel* model_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<std::vector<qtgrid::CursorGridView*>, 3> grids_;
  QToolButton* sbKatalog_ = nullptr;
  QFrame* panel1_ = nullptr;
  // Below the "DN" button: the options (sideOptions_), or the catalogue over them.
  QStackedWidget* sideStack_ = nullptr;
  QWidget* sideOptions_ = nullptr;
  QCheckBox* cbPobierz_ = nullptr;
  QListWidget* listOdc1_ = nullptr;
  QCheckBox* cbEdycja_ = nullptr;
  QButtonGroup* rgDec_ = nullptr;
  QButtonGroup* rg15_ = nullptr;
  QPushButton* sbTop_ = nullptr;
  std::array<QWidget*, 3> twins_{};
  QWidget* rightGrid_ = nullptr;
  QLabel* labelPrzebieg_ = nullptr;
  QWidget* spadekHeading_ = nullptr;
  qtgrid::CursorGridView* spadekGrid_ = nullptr;  // the editable grid the captions stand over
  std::vector<std::pair<QLabel*, int>> spadekLabels_;  // caption, the field of its column
  QLabel* panelL_ = nullptr;
  QLabel* panel2_ = nullptr;
  qtgrid::CursorTableModel* projectModel_ = nullptr;
  qtgrid::CursorGridView* gridODn_ = nullptr;
  std::vector<std::pair<QLineEdit*, int>> yellowEdits_;
  int helpSheet_ = 0;
  ui::Controls::ListenerId listener_ = 0;
  int projectListener_ = 0, projectRowListener_ = 0;
  bool shown_ = false;
  // The paint pass's settings: read at the first cell of a pass, dropped when the event loop
  // comes back (a queued reset), so every pass sees the state of its time.
  std::optional<TSegmentPaintSettings> settings_;
};

}  // namespace sheets::qt
