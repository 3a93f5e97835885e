#pragma once
// The main window's three configuration windows: made on first use by Ctrl+F9, Ctrl+F10,
// Ctrl+F11 (or their menu items), freed when closed; only one stays open, and opening one hides
// the statement windows. Listens to the program for what they show.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

#include "data/ProgramListener.h"
#include "shell/MainCommands.h"
#include "shell/qt/ConfigWindowKinds.h"

class QScrollArea;
class QWidget;

namespace data {
class Program;
}

namespace shell::qt {

class ConfigWindows : public QObject, public data::TProgramListener {
 public:
  ConfigWindows(data::Program& p, QWidget& main);
  ~ConfigWindows() override;

  // The command's window shown when its contents are hidden, closed when it is the active window,
  // else brought forward.
  void Toggle(MainCommand command);
  // Closes the configuration windows but the one of `exceptGroup` (0: all): these three and the
  // other windows below, with the statement windows.
  void CloseConfigWindows(int exceptGroup);
  // The three windows alone closed but the one of `exceptGroup`.
  void CloseOwnWindows(int exceptGroup);
  // Docks the window of `group` (made when missing) into `host`, a sheet window's scroller (`inPlan`: the
  // plan's), filled as it shows and activated there; `released` runs when it closes.
  ConfigWindow& Dock(int group, QScrollArea& host, bool inPlan, std::function<void()> released);
  // F11: the first shown configuration window collapses or expands; false when none is shown.
  bool CollapseShown();

  DrawingConfigWindow* Drawing() const { return drawing_; }
  OptionsWindow* Options() const { return options_; }
  TableConfigWindow* Table() const { return table_; }
  // The window of a group while it exists and is not closing.
  ConfigWindow* Window(int group) const;
  // The window Ctrl+F9, Ctrl+F10 or Ctrl+F11 opens, when it exists; null for any other command.
  ConfigWindow* WindowOf(MainCommand command) const;

  // The windows that give way when one of these opens: the statements, the descriptions window
  // and the vertical descriptions list, but the one of the group given.
  std::function<void(int exceptGroup)> CloseOtherWindows;
  // The main window's ActiveGroup and PreviousGroup, set when a configuration window is activated.
  int* ActiveGroup = nullptr;
  int* PreviousGroup = nullptr;

  // The open windows filled again for the current project; the options window's enable rules
  // while it shows its pages; the layer colours' swatches.
  void CurrentProjectApplied() override;
  void ProjectSummaryShown() override;
  void ProgramChanged(const data::TChanges& changes) override;

 private:
  ConfigWindow& Make(int group);
  void Open(ConfigWindow& w);
  // The window's own show: its contents filled and visible.
  void Fill(ConfigWindow& w, bool inPlan);
  void Activated(ConfigWindow& w);

  data::Program& p_;
  QWidget& main_;
  QPointer<DrawingConfigWindow> drawing_;
  QPointer<OptionsWindow> options_;
  QPointer<TableConfigWindow> table_;
};

}  // namespace shell::qt
