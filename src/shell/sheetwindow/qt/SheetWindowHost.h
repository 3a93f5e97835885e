#pragma once
// What a drawing sheet window asks of the main window that makes it: the main window implements
// these, so that the sheet window knows nothing of the main window's own classes.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sheetwindow/DockedPanels.h"

class QScrollArea;

namespace ui {
class ShellServices;
}

namespace shell::qt {

// The sheet window's buttons that run the main window's commands: the data buttons of the side
// panel, the restore points and the drawing of the pane's menu ("Generator").
enum class SheetCommand {
  Desktop, Network, Route, Segments, Objects, Boreholes,
  RestorePoint, Undo, Redo,
  DrawPlan, DrawProfile,
};

// A configuration window that a sheet window docks: its contents laid into the sheet window's
// area while the window's own frame stays hidden.
class DockableWindow : public QWidget {
 public:
  using QWidget::QWidget;
  // The tab or page control: what the sheet window's area takes in.
  virtual QWidget& Contents() = 0;
  // The area it is docked in; null while it stands on its own.
  virtual QScrollArea* DockedIn() const = 0;
  // The least size it takes docked (the contents are given at least this much).
  virtual QSize DockedSize() const = 0;
  // The sheet window it is docked in: told as it closes, after the window's own closing.
  std::function<void()> Released;
};

// The generator panel as a sheet window lays it over its sheet and gives it back.
class DockablePanel : public QWidget {
 public:
  using QWidget::QWidget;
  virtual TSheetGenerator& Logic() = 0;
  // Laid into a sheet window (over its sheet), or back to standing on its own, hidden.
  virtual void DockInto(QWidget* host) = 0;
  virtual void Undock() = 0;
};

class SheetWindowHost {
 public:
  // The program's boxes, hint strip and dialogs, to which the sheet window and its panels report.
  virtual ui::ShellServices& Services() = 0;
  virtual void RunSheetCommand(SheetCommand command) = 0;
  // The main window's automatic-values switch, by which the editor's and the import's grids paint.
  virtual bool ShowAutoValues() const = 0;
  // The folder of maps set in the folder settings (the project's folder is searched too).
  virtual std::filesystem::path MapsFolder() const = 0;
  // The service report window (modal) with the report's lines, saved to `logName` + ".err".
  virtual void ShowServiceReport(const std::vector<std::string>& lines, std::string_view logName) = 0;
  // The help: the sheet it describes, and whether it is on.
  virtual void SetHelpSheet(int sheet) = 0;
  virtual bool HelpShown() const = 0;
  // The option groups of a page taken from the network kind's defaults (`restore`) or given to them.
  virtual void TransferDefaultOptions(std::string_view page, bool restore) = 0;
  // The generator panel; made when missing only with `create`.
  virtual DockablePanel* Generator(bool create) = 0;
  // The configuration window of `group` while it exists and is not closing.
  virtual DockableWindow* ConfigWindowOfGroup(int group) const = 0;
  // The window of `group` (made when missing) docked into `area` (`inPlan`: the plan's), filled as
  // it shows and activated there; `released` runs when it closes.
  virtual DockableWindow& DockConfigWindow(int group, QScrollArea& area, bool inPlan,
                                           std::function<void()> released) = 0;
  // The descriptions window closed, unless the user went to it (it is the active window).
  virtual void CloseDescriptionsWindow() = 0;

 protected:
  ~SheetWindowHost() = default;
};

}  // namespace shell::qt
