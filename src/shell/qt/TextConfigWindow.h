#pragma once
// The descriptions, dictionary and default-set window on screen (FormTxt): the six tabs, the grid
// of the tab over the project's rows or the current set's, the set list and the transfer buttons,
// the library buttons with their pickers and the project's dictionary switches. It shows what the
// core window (shell::TFormTxt) keeps and hands every click to it; made on first use (Ctrl+F12,
// "Wartości") and freed when closed.
#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/qt/ControlBinder.h"
#include "shell/TextConfigWindow.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}

namespace shell::qt {

class MainWindow;

class TextConfigWindow : public QWidget {
  Q_OBJECT

 public:
  TextConfigWindow(data::Program& program, TTextConfigLinks links, QWidget* parent);
  ~TextConfigWindow() override;

  TFormTxt& Logic() { return *form_; }
  // The grid of the shown tab, and the set list (while the transfer panel shows).
  qtgrid::CursorGridView* Grid() const { return grid_; }
  qtgrid::CursorGridView* SetList() const { return setList_; }
  // Shows the window where it opens (FormShow) and brings it forward.
  void ShowWindow();
  // Runs a user's command: one journal action, a guard's silent abort swallowed, any other error
  // shown by the program's handler.
  void Run(const std::function<void()>& command);

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Sync();
  void RebuildGrid();
  void RebuildSetList();
  bool OnGridKey(QKeyEvent& e);
  void OptionClicked(bool extra);

  data::Program& p_;
  ui::qt::ControlBinder binder_;
  std::unique_ptr<TFormTxt> form_;
  bool syncing_ = false;
  int controlsListener_ = 0;

  QTabBar* tabs_;
  QLabel* info_;
  QCheckBox* zestaw_;
  QWidget* editPanel_;
  std::array<QPushButton*, 3> library_{};
  std::array<QWidget*, 3> libraryPanels_{};
  QButtonGroup* pickMode_;
  QPushButton* top_;
  QVBoxLayout* gridBox_;
  QLabel* heading_;
  QWidget* sizeLabels_;
  QGroupBox* dictionary_;
  QCheckBox* cb2503_;
  QCheckBox* cb2504_;
  QCheckBox* cb2505_;
  QCheckBox* cb2506_;
  QGroupBox* rg2502_;
  QButtonGroup* method_;
  QLabel* wordsLabel_;
  QGroupBox* opisy_;
  QWidget* transfer_;
  QVBoxLayout* setListBox_;
  QButtonGroup* strona_;
  QButtonGroup* zakres_;
  QPushButton* add_;
  QPushButton* replace_;
  QLabel* odb_;
  QLabel* odbiorca_;

  std::unique_ptr<qtgrid::CursorTableModel> model_, setModel_;
  qtgrid::CursorGridView* grid_ = nullptr;
  qtgrid::CursorGridView* setList_ = nullptr;
  // What the built grid shows: tab, set rows, read-only.
  int builtTab_ = -1;
  bool builtSetRows_ = false, builtReadOnly_ = false;
  int builtSetTab_ = -1;
};

// Ctrl+F12 and "Wartości": the window made on first use, shown when hidden, closed when it is the
// active window, else brought forward; the main window's command set calls it.
void InstallTextConfigWindow(MainWindow& main, data::Program& program);

}  // namespace shell::qt
