#pragma once
// The main window on screen: the tool bar with the group buttons and the busy panel, the project
// desktop (the open file's name and state and the list of its projects), and the timers, boxes and
// windows that the main window's logic (shell::TFormMain) asks for. The data sheets and views
// stand in frames of their own under it.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <span>

#include "sheets/SheetBehaviour.h"
#include "sheets/SheetHost.h"
#include "shell/MainCommands.h"
#include "shell/MainForm.h"
#include "shell/ToolMenus.h"
#include "shell/WindowGroups.h"
#include "shell/WorkstationPanels.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QFrame;

namespace sheets::qt {
class DescriptionsWindow;
}
namespace ui::qt {
class ElidedLabel;
}
namespace statements::qt {
class EarthworksWindow;
class ProjectCheckWindow;
class MaterialBalanceWindow;
class NodeListWindow;
class WellElementsWindow;
}

namespace printing::qt {
class PrintWindow;
}

namespace data {
class Program;
}

namespace shell::qt {

class ConfigWindows;
class GeneratorPanel;
class HelpSheets;
class PlanMapControls;
class QuickHelpPanel;
class TrainingWindow;
class ProjectGridPanel;
class ToolMenus;
class RouteChangeReportWindow;
class SheetWindow;
class QtShell;
class VersionFetcher;
class WorkstationPanelWindow;

// The frame of a data sheet or drawing view: a window under the main window. A window of the main
// window (`main`, its transient parent): it stands over the main window whichever of them the user
// clicks, and goes with it when the program is minimised.
class GroupWindow : public QWidget, public LayoutWindow {
 public:
  GroupWindow(int number, const QString& name, const QString& caption, QWidget* main = nullptr);
  int Number() const { return number_; }

  WindowRect Geometry() const override;
  void Move(int left, int top) override;
  void Resize(int width, int height) override;
  bool Visible() const override { return isVisible(); }
  bool Expanded() const override { return expanded_; }
  void ToggleExpanded() override;
  bool Maximised() const override { return isMaximized(); }
  void Maximise() override { maximiseOnShow_ = true; }
  void OpenByGroupButton() override;
  // The window's "Rozwiń" / "Zwiń" button pressed (its sheet's own handler runs too).
  void ClickTop();
  // The height "Zwiń" gives back (the placement's lower offset).
  void SetStandardHeight(int height) { standardHeight_ = height; }
  // Placed at its full or its standard height: the button says what its next press does.
  void SetExpanded(bool expanded);
  // The sheet or view it holds; a button of it named "SBTop" becomes the window's "Rozwiń" button.
  void SetContent(QWidget* content);
  // The group button's own action: open (placed under the main window) or close.
  std::function<void(GroupWindow&)> Open;
  // Told when the window is hidden by the program or its user (not when the program is minimised).
  std::function<void(GroupWindow&)> Hidden;
  std::function<void(GroupWindow&)> Activated;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  int number_;
  bool expanded_ = false;
  int standardHeight_ = 332;
  bool maximiseOnShow_ = false;
  QPushButton* top_ = nullptr;
};

class MainWindow : public QWidget,
                   public MainWindowHost,
                   private SheetWindowHost,
                   private sheets::SheetHost,
                   private data::TProgramListener {
  Q_OBJECT
 public:
  static constexpr int kWidth = 1000;
  static constexpr int kToolBarHeight = 55;
  static constexpr int kDesktopHeight = 480;

  MainWindow(data::Program& program, QtShell& shell);
  ~MainWindow() override;
  // The route-change report on screen follows an edit that emptied or filled it, and is shown
  // when an edit moved entries the user must see.
  void ProgramChanged(const data::TChanges& changes) override;
  // The plan's maps follow the file: the sheet's DXF map and, while the plan window exists, its
  // map controls.
  void PlanMapsDropped() override;
  void PlanMapsEmptied() override;
  void PlanMapsRead() override;
  void ChosenPlanMapReopened() override;

  TFormMain& Form() { return form_; }
  // The keyboard commands of the main window, each key bound once.
  TMainCommands& Commands() { return commands_; }
  // The tool bar's popups: their logic, and the menus on screen.
  TFormMenu& Menus() { return menus_; }
  ToolMenus& MenusOnScreen() { return *toolMenus_; }
  // The sheet or view of layout window number `number` (LayoutNumberOfGroup), created on demand
  // (the start creates them in its order); a number that names none makes a bare window with the
  // number as its caption.
  GroupWindow& CreateGroupWindow(int number);
  // A group button or its key pressed (group 2..6, 9 plan, 10 profile): opens the window where the
  // placement rules put it, closes it, or only brings it forward (GroupButtonPressed).
  void GroupButtonClick(int group, GroupPress how = GroupPress::Button);
  // The grids of every visible sheet repainted (after the automatic-values switch changed).
  void RepaintGroupGrids();
  // The plan window's map controls; null while the plan window is not made.
  PlanMapControls* PlanMaps();
  // The plan's (7) or the profile's (8) sheet window; null while it is not made.
  SheetWindow* SheetWindowOf(int number) const;
  // Closes the sheets and views the form-access mode closes for `except` (0: all of them) and
  // records the visible ones in the main window's mask of closed windows.
  void CloseGroupWindowsExcept(int except);
  // Opens again the windows of a closed-windows mask, in their order.
  void ReopenGroupWindows(int mask);
  const WindowPlacement& Placement() const { return placement_; }
  // The configuration windows of Ctrl+F9, Ctrl+F10, Ctrl+F11.
  ConfigWindows& Config() { return *configWindows_; }
  // The generator settings panel, created on first use.
  GeneratorPanel& GeneratorPanelWindow();
  // The route-change report (the program's ShowRouteChangeReport) and the folder settings (shown
  // when hidden, closed when shown), each created on first use and freed when closed.
  RouteChangeReportWindow& RouteChangeReport();
  void ToggleFolderSettings();
  // The workstation panels ("Konfiguracja stanowiska", "Rozmieszczenie formularzy", the about
  // panel), each made on first use and freed when closed; all closed when a sheet or view opens
  // or the main window comes to the front. The shown panel, or null.
  WorkstationPanelWindow* ShowSettingsPanel();
  WorkstationPanelWindow* ShowPlacementPanel();
  WorkstationPanelWindow* ShowAboutPanel();
  WorkstationPanelWindow* Panel(WorkstationPanel which) const { return panels_[static_cast<int>(which) - 1]; }
  void CloseSettingsPanels() override;
  void SwitchHelpCalloutsOff() override;
  // A message of another copy of the program (6: to the front, 16: also close), with the file
  // that copy was given: it is opened once the start has run and no box or command is under way.
  void HandleInstanceMessage(int message, const std::optional<std::filesystem::path>& file = std::nullopt);
  // Whether the start has run to its end (the window is idle).
  bool StartFinished() const { return startFinished_; }
  // The vertical descriptions list while it exists (made by its menu item, freed when closed).
  sheets::qt::DescriptionsWindow* Descriptions() const;
  // The configuration windows (drawing, options, table, descriptions, vertical descriptions)
  // closed but the one of group `except` (0: all), and the statement windows with them.
  void CloseConfigWindows(int except);
  void SelectConfigPage(MainCommand command, int page);
  QWidget* ShowConfigSheet(int sheet);
  // The configuration window a Ctrl+F9..F12 command opens, when it exists.
  QWidget* ConfigWindowOf(MainCommand command) const;
  void ToggleDescriptionsList();
  // The project check ("Kontrola tematu"), made on first use and kept; null before.
  statements::qt::ProjectCheckWindow* ProjectCheck() const;
  // The earthworks statement's window: made on first use, then shown and hidden.
  statements::qt::EarthworksWindow* Earthworks() const;
  void ShowEarthworks();
  // The material balance's and the node list's windows, likewise.
  statements::qt::MaterialBalanceWindow* MaterialBalance() const;
  statements::qt::NodeListWindow* NodeList() const;
  void ShowMaterialBalance();
  void ShowNodeList();
  statements::qt::WellElementsWindow* WellElements() const;
  void ShowWellElements();
  // The print settings window while it exists (made by the print commands or for help sheet 4,
  // freed when closed).
  printing::qt::PrintWindow* PrintSettings() const;
  // The print commands: the drawing views close, the window opens modally for the output (0
  // printer, 1 CAD file, 2 text file) with the content of the window printed from.
  void ShowPrintWindow(int output);
  // The print settings window, made when missing and not shown; `active`: the window printed from
  // (null: this one).
  printing::qt::PrintWindow& PrintWindowFor(QWidget* active);

  // The help sheets (F1) with their callouts, the quick-help panel (Ctrl+F1; made on first use,
  // freed when closed, null while not shown) and the training window (made on first use, kept).
  HelpSheets& Help() { return *help_; }
  QuickHelpPanel* QuickHelp() const;
  void ToggleQuickHelp();
  TrainingWindow& Training();

  // ---- MainWindowHost
  void StartTimer(MainTimer timer, int intervalMs) override;
  void StopTimer(MainTimer timer) override;
  bool TimerActive(MainTimer timer) const override;
  std::vector<WindowRect> Screens() const override;
  void MoveMainWindow(int left, int top) override;
  void RequestClose() override;
  void Terminate() override;
  void OpenDesktop() override;
  void CollapseDesktop() override;
  void CollapseActiveWindow() override;
  void ShowDesktopStatus(std::string_view line1, std::string_view line2) override;
  void HideDesktopStatus() override;
  bool DesktopStatusShown() const override;
  void ShowRepairButton(bool on) override;
  void ShowBusyIndicator(bool on) override;
  void CommandButtonsEnabled(bool on) override;
  void ShowPlatformHints(bool on) override;
  void Refresh() override;
  void FileStateChanged() override;
  void CloseGroupWindows() override;
  void ResetSheetPages() override;
  void CloseViews() override;
  void MinimizeProgram() override;
  // Also the sheet windows' report.
  void ShowServiceReport(const std::vector<std::string>& lines, std::string_view logName) override;
  void FetchText(const std::string& url, std::function<void(std::optional<std::string>)> done) override;
  bool ModalBoxOpen() const override;
  LayoutWindow* Window(int n) override;
  std::vector<WindowRect> AvailableAreas() const override;
  WindowRect MainGeometry() const override;
  bool DesktopOpen() const override { return desktopOpen_; }

  // The first show places the window (the start's FormShow) before it is made on screen.
  void setVisible(bool visible) override;

 signals:
  void Closed();
  // The start sequence has run (whether it ended well or not).
  void StartSequenceEnded();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  // The first screen line under the tool bar, frame and all, where the main window stands now.
  int LineUnderToolBar() const;
  QTimer& TimerOf(MainTimer t);
  void InstallReportAndFolderWindows();
  void InstallProjectCheck();
  statements::qt::ProjectCheckWindow& MakeProjectCheck();
  void OpenGroupWindow(GroupWindow& w);
  // The group button's open: the window opened where the placement rules put it when hidden, and
  // brought forward.
  void ShowGroupWindow(GroupWindow& w);
  // What the main window does around every data sheet (SheetShellLink), set once.
  void InstallSheetShell();
  // The group windows, one row each: the group, its tool bar button, its object name and how its
  // content is made (MainWindow.cpp).
  struct GroupWindowKind;
  static std::span<const GroupWindowKind> GroupWindowKinds();
  // The contents of the group windows; a view is not made while the drawing sheets are missing.
  QWidget* MakeNetworkSheet();
  QWidget* MakeRouteSheet();
  QWidget* MakeSegmentsSheet();
  QWidget* MakeObjectsSheet();
  QWidget* MakeGeologySheet();
  QWidget* MakePlanView();
  QWidget* MakeProfileView();
  QWidget* MakeDrawingView(bool plan);
  QPoint PlaceGroupWindow(GroupWindow& w, int top);
  WorkstationPanelWindow* ShowPanel(WorkstationPanelWindow*& slot);
  void GroupWindowHidden(GroupWindow& w);
  // After a sheet or view closed or the desktop folded: the main window greyed while no window of
  // its groups shows, and the keyboard to the window of the active group (or the next open one).
  void RefocusAfterGroupClose();
  // The desktop button down while the desktop is open, its hint saying what F12 does next.
  void ShowDesktopButton(bool open);
  int ConfigValue(const char* field) const;
  void OpenHandedOverFiles();
  void BindCommandKeys();
  void InstallToolMenus();

  // ---- SheetWindowHost: what the plan's and the profile's sheet windows ask of this window
  ui::ShellServices& Services() override;
  void RunSheetCommand(SheetCommand command) override;
  bool ShowAutoValues() const override { return form_.ShowAutoValues; }
  std::filesystem::path MapsFolder() const override { return form_.MapsFolder; }
  void SetHelpSheet(int sheet) override;
  bool HelpShown() const override;
  void TransferDefaultOptions(std::string_view page, bool restore) override;
  DockablePanel* Generator(bool create) override;
  DockableWindow* ConfigWindowOfGroup(int group) const override;
  DockableWindow& DockConfigWindow(int group, QScrollArea& area, bool inPlan, std::function<void()> released) override;
  void CloseDescriptionsWindow() override;

  // ---- sheets::SheetHost: what the network and route sheets ask of this window (SetHelpSheet as
  // above)
  int HelpSheet() const override;
  void ShowHelpSheet() override;
  void ShowPlanWindow() override;
  void SwitchPlanEditorOff() override;
  void PopNodePicker(int x, int y) override;

  data::Program& p_;
  QtShell& shell_;
  TFormMain form_;
  TMainCommands commands_{form_};
  TFormMenu menus_{form_, commands_};
  ToolMenus* toolMenus_ = nullptr;
  std::map<ToolMenu, QPushButton*> menuButtons_;
  bool popupClosing_ = false;
  VersionFetcher* fetcher_;
  std::map<MainTimer, QTimer*> timers_;
  // What the main window does around a sheet (declared before the windows that keep it).
  sheets::SheetShellLink sheetShell_;
  std::map<int, std::unique_ptr<GroupWindow>> groups_;
  std::map<int, QPushButton*> groupButtons_;
  WindowPlacement placement_;
  std::array<WorkstationPanelWindow*, 3> panels_{};
  QPointer<sheets::qt::DescriptionsWindow> descriptions_;
  QPointer<statements::qt::ProjectCheckWindow> projectCheck_;
  QPointer<statements::qt::EarthworksWindow> earthworks_;
  QPointer<statements::qt::MaterialBalanceWindow> balance_;
  QPointer<statements::qt::NodeListWindow> nodeList_;
  QPointer<statements::qt::WellElementsWindow> wellElements_;
  QPointer<printing::qt::PrintWindow> print_;
  // Standing on its own under this window, or docked in a sheet window.
  QPointer<GeneratorPanel> generator_;
  // The drawing-configuration, options and table-configuration windows.
  ConfigWindows* configWindows_ = nullptr;
  HelpSheets* help_ = nullptr;
  QPointer<QuickHelpPanel> quickHelp_;
  TrainingWindow* training_ = nullptr;

  QFrame* busy_;
  QPushButton* pulpit_;
  QPushButton* repair_;
  QWidget* desktop_;
  QStackedWidget* desktopPages_;
  ui::qt::ElidedLabel* fileTitle_;
  QLabel* fileState_;
  ui::qt::ElidedLabel* fileFolder_;
  QLabel* status1_;
  QLabel* status2_;
  ProjectGridPanel* projects_;

  bool desktopOpen_ = true;
  bool shown_ = false;
  bool terminating_ = false;
  bool closed_ = false;
  bool fileStatePending_ = false;  // a shown-state update waits for the event loop
  bool startFinished_ = false;
  bool painted_ = false;
  int pendingMessage_ = 0;
  std::deque<std::filesystem::path> handedOverFiles_;
  QTimer* handOverTimer_;
};

}  // namespace shell::qt
