#pragma once
// The sheet windows' top panel without a window: the display switches, the scale, detail, font
// and rounding settings, the plan's options panel, the crossing switches and the tool buttons that
// exclude one another. Each handler reads the control registry (ctl::PlanView or
// ctl::ProfileView), stores the setting where it belongs (CONFIG.DB, the project row or an option
// group) and has the sheet painted or drawn again. The window binds its widgets to the same names,
// sets the registry from what the user did and calls the handler; the caller opens the action. A
// handler that redraws or tells the user something is given the shell services it reports to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "shell/sheetwindow/DockedPanels.h"
#include "view/DisplayPainter.h"

namespace data {
class Program;
struct TDrawingConfig;
}
namespace tables {
class Table;
}
namespace ui {
class ShellServices;
}
namespace ctl {
struct SheetViewControls;
}
namespace view {
class TFormView;
}

namespace shell {

// The profile's horizontal scale denominator of a CmBoxSkalaX item ("1 : 100" .. "1 : 10000");
// 500 for any other item.
int ProfileScaleDenominator(int item);
// A typed vertical scale ("SkalaY"): an empty text is 100; otherwise the whole text must be a
// number (either decimal mark) from 1 to 100000, rounded to a whole denominator; none otherwise.
std::optional<int> VerticalScaleOf(std::string_view text);
// The background of a "     okno" item: 0 white, 1 grey, 2 black; white for anything else.
view::TBackground BackgroundOf(int item);
// The text of the profile's frame-length hint for the drawing's right edge (sheet mm).
std::string FrameLengthHint(double sheetXMax);

// The pointer over the panes: the hand point, or, while a click picks on the sheet (the editor,
// the import, a calibration point), a cross, which an arrow stands for on the black sheet.
enum class TPaneCursor { HandPoint, Arrow, Cross };
TPaneCursor PaneCursorOf(bool picking, view::TBackground background);

// The tool buttons, in the order in which ClosePanelsExcept releases them.
// None keeps no button ("Escape" closes them all).
enum class TToolGroup { Drawing, Options, Table, Editor, Import, Filter, Generator, Print, MapFile, None };

// What the window does for the handlers; every link may be empty.
struct TSheetViewLinks {
  std::function<void()> RepaintPane;       // pane 1 painted again, its pointer feedback cleared
  std::function<void()> FitDrawing;        // the whole drawing fitted into the pane
  std::function<void()> FocusWorkControl;  // the focus back on the window's work control
  // The view's keys given (true) or taken while a docked panel needs them (false).
  std::function<void(bool)> EnableShortcuts;
  // The network sheet's parameter grid painted again (its automatic values read the plan's scale
  // and detail level).
  std::function<void()> RepaintNetworkGrid;
  std::function<void(int)> SetHelpSheet;
  // While help is on the user walks between windows reading it: leaving this one closes nothing.
  std::function<bool()> HelpShown;
  // The generator panel; created when missing only with `create`.
  std::function<TSheetGenerator*(bool create)> Generator;
  // The editor switched on or off ("Vodura" down or up): its panel, menus and pointer follow.
  std::function<void(bool on)> EditorSwitched;
  // The split view closed and the zoom rectangle's switch released (the editor takes the pane).
  std::function<void()> SplitOff;
  std::function<void()> ZoomOff;
  // The configuration windows by group (11 drawing, 12 options, 13 table): whether one exists,
  // anywhere; its closing (a window docked in a sheet window releases that window's button as it
  // closes); and its docking into this window's sheet panel, shown and activated.
  std::function<bool(int group)> ConfigWindowExists;
  std::function<void(int group)> CloseConfigWindow;
  std::function<void(int group)> DockConfigWindow;
  // The panel menu switched as for a click on "Konfiguracja".
  std::function<void()> ShowConfigPanel;
  // The descriptions window closed unless the user went to it (it is the active window).
  std::function<void()> CloseDescriptionsWindow;
  // The window's caption (the scope switch names what the window shows).
  std::function<void(const std::string& caption)> SetCaption;
  // The plan's chosen bitmap map read again from its file and placed.
  std::function<void()> ReloadMap;
  // The option groups of a page ("PLAN") taken from the network kind's defaults (`restore`) or
  // given to them.
  std::function<void(std::string_view page, bool restore)> TransferDefaultOptions;
};

// The caption of the scope switch's item (0 the profile, 1 the project, 2 the file); "" for any
// other.
std::string ScopeCaption(int item);

class TSheetViewSwitches {
 public:
  TSheetViewSwitches(data::Program& p, view::TFormView& sheet, TSheetViewLinks links = {});

  bool Plan() const;
  const ctl::SheetViewControls& Ui() const;
  TSheetViewLinks Links;

  // "     okno": CONFIG W8 (plan) or W9 (profile); the pane takes the colour.
  void RGPaintClick();
  view::TBackground Background() const;
  // "Trasa:" and "Rysuj od bieżącego" ("Zaznacz bieżący" on the plan).
  void CBTrasaClick(ui::ShellServices& shell);
  // The scope switch: the plan paints the current profile, project or all projects ("Z
  // przyłączami" shows only for the profile); the profile draws a profile, its branches or the
  // project, "Wariantowo" and "Rysuj od bieżącego" working only for the project.
  void RGTrasaClick(ui::ShellServices& shell);
  // "Siatka", "Mapa", "pokaż", and the rounding combos after storing.
  void CBSiatkaClick();
  // "Pomiar" and the map's filter boxes.
  void CBPomiarClick();
  // "Stały poziom porównawczy": option word 11, every profile's comparison level recomputed.
  void CB1101Click(ui::ShellServices& shell);
  // The scale box: the profile writes the project's X; both set their scales up again and redraw.
  void CmBoxSkalaXChange(ui::ShellServices& shell);
  // Enter in the vertical scale: the project's Y. False when the text was refused.
  bool SkalaYEnter(ui::ShellServices& shell);
  // The detail level: the profile writes the project's Odl.
  void CmBoxRysunekChange(ui::ShellServices& shell);
  // "Długość ramki".
  void CBInfoClick(ui::ShellServices& shell);
  // The plan's options panel: precision (number 25), and the boxes of groups 18, 25 and 26.
  void RGDecClick(ui::ShellServices& shell);
  void PlanOptionClick(ui::ShellServices& shell, int group);
  // "Opcje" pressed or released (the registry's SBOpcje holds the new state) shows or hides the
  // plan's options panel; "Zamknij" closes it; the two default buttons.
  void SBOpcjeClick(ui::ShellServices& shell);
  // "Rysunek" and "Tabela profilu": the drawing or table configuration docked into the sheet
  // panel, or closed when it exists already.
  void SBRysunekClick(ui::ShellServices& shell);
  void SBTabelaClick(ui::ShellServices& shell);
  void SBCloseClick();
  void SBDefaultInClick();
  void SBDefaultOutClick();
  // "Generator" pressed or released (the registry's SBGenerator holds the new state).
  void SBGeneratorClick(ui::ShellServices& shell);
  // "Vodura" pressed or released (the registry's SBVodura holds the new state): the other tools
  // close, the route shows, the scope, split and measuring switches are held while the editor is on.
  void SBVoduraClick(ui::ShellServices& shell);
  // "Import" pressed or released (the registry's SBImport holds the new state): going down, the
  // other tools close and the pane is taken as by the editor; "Pomiar" is off, and held while the
  // import is on.
  void SBImportClick(ui::ShellServices& shell);
  // "Odśwież": the sheet drawn again; the plan's chosen bitmap map read again from its file.
  void SBRedrawClick(ui::ShellServices& shell);
  // The rounding steps: CONFIG F3 (plan) or F4 (profile), and F5 (plan's angles).
  void CBox1Change();
  void CBox2Change();
  // The preview font: CONFIG Txt5, the other window's box follows without its handler running.
  void CmBoxFontChange();
  // "Skrzyżowania zewnętrzne" / "Skrzyżowania wewnętrzne".
  void CBKolizjeClick(ui::ShellServices& shell);

  // The window shown: the view's keys are given.
  void FormShow();
  // The window deactivated: the configuration windows docked in it close and their buttons come
  // up ("Opcje" with the plan's options panel), the descriptions window closes unless the user went
  // to it, and the view's keys are given back. With help on nothing closes.
  void FormDeactivate();

  // Releases every tool button that is down except those of `keep`, closing its panel.
  void ClosePanelsExcept(ui::ShellServices& shell, TToolGroup keep);

 private:
  void Repaint();
  // What the editor and the import need of the pane: the zoom rectangle's switch released, the
  // route shown (the profile back to its own profile) and the split view closed.
  void TakePane(ui::ShellServices& shell);
  // "Rysunek" or "Tabela profilu" (`which` Drawing or Table).
  void DockClick(ui::ShellServices& shell, TToolGroup which);
  // The profile's "Opcje": the options window docked or closed.
  void DockOptions(ui::ShellServices& shell);
  // The window of a configuration button closed, when it exists.
  void CloseWindowOf(int group);
  // The window of `group` closed when it exists, else docked here under `button`, down.
  void DockOrClose(const ui::ControlId& button, int group);
  void StoreConfig(const char* field, int value);
  void StoreConfigText(const char* field, const std::string& value);

  data::Program& p_;
  view::TFormView& sheet_;
};

// The plan's "X =" and "Y =" labels by "Wsp. geodezyjne" (swapped when checked).
void UpdateViewXYLabels(data::Program& p);

// A drawing configuration's layers and text styles as the painter takes them.
view::TProjectStyle PaintStyleOf(const data::TDrawingConfig& config);

// The plan paints each project's entries with that project's own drawing configuration. Each is
// read from the project's own rows through cursors of this object's own, so that painting never
// moves the auxiliary project cursor, and read again only when the project or configuration
// tables changed.
class TPlanPaintStyles {
 public:
  struct TStyles {
    // By display-list group (the projects in the order of their numbers): the project's own
    // style; none for the current project, which paints with the program's configuration.
    std::vector<std::optional<view::TProjectStyle>> ByGroup;
    int CurrentGroup = 0;  // the current project's group; 0 when the file has no such project
  };
  // Empty styles when the file's tables cannot be read.
  const TStyles& For(data::Program& p);

 private:
  struct TKey {
    const tables::Table* Projects = nullptr;
    const tables::Table* Rows = nullptr;
    uint64_t ProjectsVersion = 0, RowsVersion = 0, ProjectsStructure = 0, RowsStructure = 0;
    int32_t Current = 0;
    bool operator==(const TKey&) const = default;
  };
  bool read_ = false;
  TKey key_;
  TStyles styles_;
};

}  // namespace shell
