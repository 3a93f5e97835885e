#pragma once
// The help sheets on screen (F1): "Arkusz nr" with its spinner and the sheet's title in the tool
// bar, where the command buttons stand while help is off, and the dispatcher ShowHelpSheet that
// opens the window and page a sheet describes and lays out its callouts there. While help is on,
// the window the user activates and the page he switches to choose the sheet, so the callouts
// follow him through the windows.
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/HelpCallouts.h"

class QHBoxLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace shell::qt {

class HelpCalloutSet;
class MainWindow;

class HelpSheets : public QObject {
 public:
  // The strip goes first into the tool bar's row; `covers` are the buttons it stands in for.
  HelpSheets(MainWindow& main, QWidget* bar, QHBoxLayout* row, std::vector<QWidget*> covers);
  ~HelpSheets() override;

  bool On() const { return static_cast<bool>(callouts_); }
  // One more tool-bar control that the strip stands for while help is on.
  void Cover(QWidget* w) { covers_.push_back(w); }
  // F1: help on (the callouts made, the strip shown, the current sheet laid out) or off (the
  // callouts destroyed, the command buttons back).
  void Toggle();
  // Lays out the sheet the spinner shows (nothing while help is off or the program closes).
  void ShowHelpSheet();
  // A window's own number (on activation or a page change): the spinner takes it while help is on.
  void SetSheet(int sheet);

  QSpinBox* Spinner() const { return spinner_; }
  QLabel* Title() const { return title_; }
  HelpCalloutSet* Callouts() const { return callouts_.get(); }
  // Sheet 4's holder follows the main window.
  bool eventFilter(QObject* watched, QEvent* e) override;

  // The configuration windows (sheets 24 to 36): opens the window on the sheet's page and gives
  // its reference control; unset or null, the sheet shows its title and no callouts.
  std::function<QWidget*(int sheet)> OpenConfigWindow;

 private:
  void Follow();
  int SheetOfActiveWindow() const;
  void NumberShown(bool on);
  QWidget* OpenSheetWindow(int group, int page);
  // Sheets 20 to 22: the view described, opened when closed, with the generator's panel shown in
  // it for 22 and put away for 20 and 21; null when the user declined.
  QWidget* OpenViewSheet(int sheet, HelpSheetContext& c);
  // The print window goes (its panel lent to the main window with it); `lentOnly`: only while
  // it is not shown as a window of its own.
  void ClosePrintWindow(bool lentOnly);
  // Sheet 4's place for the print settings' panel, over the main window under its tool bar.
  QWidget& PrintSheetHolder();
  // The places of the controls the sheet's callouts name (found in `controls`), then the layout
  // over `on`; laid out again once the window has settled and whenever the rows of a grid it
  // names come or go.
  void LayOutOnControls(int sheet, QWidget& controls, QWidget& on, HelpSheetContext c);

  MainWindow& main_;
  QWidget* strip_;
  QSpinBox* spinner_;
  QLabel* label_;
  QLabel* title_;
  std::vector<QWidget*> covers_;
  std::unique_ptr<HelpCalloutSet> callouts_;
  QPointer<QWidget> printHolder_;
  bool laying_ = false;
  std::vector<QPointer<QObject>> watched_;
  std::vector<QMetaObject::Connection> rowWatch_;
  uint64_t layouts_ = 0;  // layouts made so far  // the rows of the grids the sheet's callouts stand on
};

}  // namespace shell::qt
