#pragma once
// The left side of a sheet window: the panel menu ("Dane", "Konfiguracja", "Sterowanie") over the
// data buttons that open the data sheets and the navigation buttons; on the profile the layout of
// several profiles on one sheet ("Kolumny", "Wiersze") and the drawing range ("Dokładnie" with its
// two lists). The configuration panel stands in the window's top panel; the menu shows or hides it.
#include <QPointer>
#include <QWidget>

#include "platform/ui/Controls.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace data {
class Program;
}
namespace view::qt {
class SheetPane;
}

namespace shell::qt {

class SheetSidePanels : public QWidget {
 public:
  SheetSidePanels(data::Program& p, view::qt::SheetPane& pane, bool plan, QWidget* configPanel,
                  SheetWindowHost& host, QWidget* parent);
  ~SheetSidePanels() override;
  // The panels shown by the menu's buttons (also when the window shows). The navigation stands
  // only while the import grid does not.
  void MenuClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The plan's "do odgał. ..." label, shown while "Z przyłączami" is.
  void ShowFamilyLabel();
  void WatchImportGrid();
  void BuildLayout(QWidget* box);
  void BuildRange(QWidget* box);
  void SpinChanged(const ui::ControlId& id, int value);
  void RangeChecked(bool on);
  void FillRange(QComboBox* list, bool startList);
  void Sync();

  data::Program& p_;
  // Its services show the drawings' messages as the layout and the range redraw the profile.
  SheetWindowHost& host_;
  view::qt::SheetPane& pane_;
  bool plan_;
  QWidget* config_;
  QPushButton* dane_ = nullptr;
  QPushButton* konfig_ = nullptr;
  QPushButton* sterowanie_ = nullptr;
  QWidget* panelDane_ = nullptr;
  QWidget* panelZoom_ = nullptr;
  QWidget* labelOdg_ = nullptr;
  // The plan window's import panel, which holds the import grid.
  QPointer<QWidget> importGrid_;
  QSpinBox* columns_ = nullptr;
  QSpinBox* rows_ = nullptr;
  QComboBox* from_ = nullptr;
  QComboBox* to_ = nullptr;
  int syncing_ = 0;
  ui::Controls::ListenerId listener_ = 0;
};

}  // namespace shell::qt
