#pragma once
// The objects sheet on screen: the kind buttons and filter boxes, the tab control over one objects
// cursor (OBIEKT with its two fixed grids, OPIS, DODATEK), the level labels, the edit panel, the
// abbreviation list and the coordinate entry. The rules live in sheets/ObjectsSheet* and
// sheets/SheetBehaviour*; this window binds its widgets to the control registry and forwards the
// grids' events to them.
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ProgramListener.h"
#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "sheets/ObjectsSheet.h"
#include "sheets/SheetBehaviour.h"

class QTabBar;
class QCheckBox;
class QToolButton;
class QPushButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class QMenu;
class QAction;
class QGroupBox;
class QFrame;
class QVBoxLayout;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace sheets::qt {

class ObjectsSheetWindow : public QWidget, private data::TProgramListener {
  Q_OBJECT

 public:
  // `shell`: what the main window does around a sheet, its automatic-values switch among it (kept
  // by the window for its lifetime).
  ObjectsSheetWindow(data::Program& program, SheetShellLink shell, QWidget* parent = nullptr);
  ~ObjectsSheetWindow() override;
  // The edit panel follows an edit of its row.
  void ProgramChanged(const data::TChanges& changes) override;

  objects::ObjectsSheet& Sheet() { return sheet_; }
  SheetBehaviour& Behaviour() { return *behaviour_; }
  qtgrid::CursorTableModel& Model() { return *model_; }
  // "DBGrid12", "DBGrid11" (fixed), "DBGrid1", "DBGrid2", "DBGrid3".
  qtgrid::CursorGridView& Grid(std::string_view name) const;
  // The first visible editable grid (the one the keys go to).
  qtgrid::CursorGridView& EditGrid() const;
  QTabBar& Tabs() const { return *tabs_; }
  // The model column of a grid's field (-1 when the grid does not show it now).
  int ColumnOf(std::string_view grid, int field) const;
  int HelpSheet() const { return helpSheet_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildTop(QVBoxLayout* v);
  void BuildGrids(QVBoxLayout* v);
  void BuildEditPanel(QVBoxLayout* v);
  void BindRegistry();
  void SyncFromRegistry(std::string_view control);
  // The placement columns of the view chosen shown, the others hidden; titles refreshed.
  void ApplyColumns();
  void RefreshEditPanel();
  void RepaintGrids();
  void NoteColumn();
  bool OnGridKey(QKeyEvent& e);
  bool MenuKey(QKeyEvent& e);
  void Run(const std::function<void()>& command);

  data::Program& p_;
  ui::qt::ControlBinder binder_;
  ui::Controls::ListenerId listener_ = 0;
  SheetShellLink shell_;
  objects::ObjectsSheet sheet_;
  std::unique_ptr<SheetBehaviour> behaviour_;
  qtgrid::CursorTableModel* model_ = nullptr;
  // Column titles the sheet changes at run time, by model column.
  std::map<int, std::string> titles_;
  std::vector<objects::ObjectColumn> columns_;
  std::map<std::string, qtgrid::CursorGridView*> grids_;
  QWidget* objectGrids_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QPushButton *sbUzbrojenie_ = nullptr, *sbArmatura_ = nullptr, *sbElementy_ = nullptr;
  QToolButton* sbBiblioteka_ = nullptr;
  QCheckBox *cbObiektyAll_ = nullptr, *cbTrasa_ = nullptr, *cbKontynuacja_ = nullptr;
  QGroupBox* rgViewBox_ = nullptr;
  QButtonGroup* rgView_ = nullptr;
  QPushButton* sbTop_ = nullptr;
  std::map<std::string, QLabel*> labels_;
  std::map<std::string, QLabel*> panel_;
  QLineEdit *dbOpis1_ = nullptr, *dbOpis2_ = nullptr, *editXY_ = nullptr;
  QListWidget* lBox1_ = nullptr;
  QMenu* schowek_ = nullptr;
  QAction *kopiuj1_ = nullptr, *wklej1_ = nullptr;
  int helpSheet_ = 0;
  bool shown_ = false;
};

}  // namespace sheets::qt
