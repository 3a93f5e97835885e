/*
 * Turns input on the top panel of the plan and profile sheet windows into stored settings and a
 * new picture. The setting handlers read their control through Ui(), which picks the plan's or the
 * profile's set by the sheet's view mode, and most return at once while the program's busy flag is
 * up. They store the value inside a busy scope and, once it has ended, either repaint the pane or
 * have the drawing regenerated. The tool buttons work as an exclusive group: pressing one releases
 * others, and a button's state must be written before its handler runs, because the handler reads
 * it back. At the end, a cache turns the projects' own drawing configurations into styles for
 * painting the plan.
 */
#include "shell/sheetwindow/SheetViewSwitches.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "compute/ComparisonLevel.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"
#include "view/FormView.h"

namespace shell {

namespace {

namespace field = data::field;

// Calling an empty std::function throws std::bad_function_call, so optional links go through these
// two overloads, which make an unset link do nothing.
void Call(const std::function<void()>& f) {
  if (f) f();
}
void Call(const std::function<void(bool)>& f, bool on) {
  if (f) f(on);
}

// The order of the tests matters: DM may be null, and the cursor is asked whether it is empty only
// once it is active. Handlers test this before they touch the project row.
bool HasProject(data::Program& p) { return p.DM && p.DM->Projekty.Active() && !p.DM->Projekty.IsEmpty(); }

bool Writing(tables::Cursor& c) {
  return c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert;
}

// Writes one field of the current project row and brings the auxiliary project up to date.
void WriteProjectFloat(data::Program& p, int f, double value) {
  tables::Cursor& row = p.DM->Projekty;
  // A row already in Edit or Insert is not put into edit again; its pending changes are posted
  // together with this value. DM is dereferenced unchecked, so callers test HasProject first.
  if (!Writing(row)) row.Edit();
  row.Fields(f).SetFloat(value);
  row.Post();
  p.DP->ProjektyPom.Refresh();
}

}  // namespace

int ProfileScaleDenominator(int item) {
  static constexpr int kDenominators[] = {100, 200, 250, 500, 1000, 2000, 5000, 10000};
  // The item is a position in the table, so the table must keep the order of the combo's items:
  // item 0 gives 100 and item 4 gives 1000. With nothing selected the index is -1 and the result
  // is 500.
  return item >= 0 && item < 8 ? kDenominators[item] : 500;
}

std::optional<int> VerticalScaleOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Tested after trimming, so a text of blanks and tabs alone also counts as empty and gives 100.
  if (text.empty()) return 100;
  std::string s(text);
  // std::from_chars ignores the locale and knows only the point as decimal mark, so "250,4" must
  // become "250.4" before it is parsed.
  std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  // The number must use up the whole text. "100 m" stops at the blank, and "1e3" stops at the "e"
  // because the fixed format takes no exponent, so both are refused. from_chars also reads "inf"
  // and "nan", which the finite test turns away.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  const double rounded = std::nearbyint(v);
  // The range is tested on the rounded value: 0.6 becomes 1 and passes, 0.4 becomes 0 and is
  // refused, 100000.4 still passes. Testing before the cast also keeps the conversion to int
  // within range.
  if (rounded < 1 || rounded > 100000) return std::nullopt;
  return static_cast<int>(rounded);
}

view::TBackground BackgroundOf(int item) {
  switch (item) {
    case 1: return view::TBackground::Grey;
    case 2: return view::TBackground::Black;
    default: return view::TBackground::White;
  }
}

std::string FrameLengthHint(double sheetXMax) {
  // Sheet millimetres become centimetres with one decimal: 1234 gives "123.4cm".
  return "Całkowita długość rysunku z ramką:  " + ::FormatFixedDot(sheetXMax / 10, 1) + "cm";
}

TPaneCursor PaneCursorOf(bool picking, view::TBackground background) {
  if (!picking) return TPaneCursor::HandPoint;
  return background == view::TBackground::Black ? TPaneCursor::Arrow : TPaneCursor::Cross;
}

// The program and the sheet are held by reference and must outlive this object; the links are
// taken over by value.
TSheetViewSwitches::TSheetViewSwitches(data::Program& p, view::TFormView& sheet, TSheetViewLinks links)
    : Links(std::move(links)), p_(p), sheet_(sheet) {}

bool TSheetViewSwitches::Plan() const { return sheet_.ViewMode == view::kPlanViewMode; }
const ctl::SheetViewControls& TSheetViewSwitches::Ui() const { return Plan() ? ctl::PlanView : ctl::ProfileView; }

void TSheetViewSwitches::Repaint() { Call(Links.RepaintPane); }

void TSheetViewSwitches::StoreConfig(const char* name, int value) {
  // Without DMC the value is dropped silently, and the calling handler still goes on to repaint.
  if (p_.DMC) p_.DMC->StoreInteger(name, value);
}

void TSheetViewSwitches::StoreConfigText(const char* name, const std::string& value) {
  if (p_.DMC) p_.DMC->StoreText(name, value);
}

view::TBackground TSheetViewSwitches::Background() const { return BackgroundOf(p_.Controls.ItemIndex(Ui().RGPaint)); }

void TSheetViewSwitches::RGPaintClick() {
  if (p_.BusyFlag) return;
  const int item = p_.Controls.ItemIndex(Ui().RGPaint);
  // An unselected group reports -1. BackgroundOf would show that as white, but it must not reach
  // the configuration.
  if (item < 0 || item > 2) return;
  {
    // The inner block ends the busy run before Repaint, so painting does not happen under this
    // handler's own busy flag. The other handlers use the same pattern.
    data::BusyRun busy(p_);
    StoreConfig(Plan() ? "W8" : "W9", item);
  }
  Repaint();
}

void TSheetViewSwitches::CBTrasaClick(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  // On the plan the switch affects just the painting, so a repaint is enough. The profile has to
  // be generated anew, with its crossings updated and both axes fitted.
  if (Plan()) Repaint();
  else
    edit::RegenerateProfileView(p_, shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

std::string ScopeCaption(int item) {
  switch (item) {
    case 0: return "Podgląd trasy profilu";
    case 1: return "Podgląd tras projektu";
    case 2: return "Podgląd tras tematu";
    default: return {};
  }
}

void TSheetViewSwitches::RGTrasaClick(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  ui::Controls& ui = p_.Controls;
  const int index = ui.ItemIndex(Ui().RGTrasa);
  // The window's own caption comes back with the next refresh of the captions (the profile's
  // drawing below ends with one).
  if (const std::string caption = ScopeCaption(index); !caption.empty() && Links.SetCaption) Links.SetCaption(caption);
  if (Plan()) {
    ui.SetVisible(Ui().CBPZ, index == 0);
    Repaint();
    return;
  }
  {
    // Clearing the boxes and combos must not start their own handlers: CBTrasaClick, for one,
    // returns while the flag is up, which leaves the single redraw below.
    data::BusyRun busy(p_);
    for (const ui::ControlId& id : {Ui().CBTrasa, Ui().CBBiezacy}) {
      // For items 0 and 1 both boxes are disabled and cleared; for item 2 they are enabled and
      // keep their state. The two combos below lose their selection whichever item was chosen.
      ui.SetEnabled(id, index == 2);
      if (index != 2) ui.SetChecked(id, false);
    }
    ui.SetItemIndex(Ui().CmBoxPZ1, -1);
    ui.SetItemIndex(Ui().CmBoxPZ2, -1);
  }
  edit::RegenerateProfileView(p_, shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

void TSheetViewSwitches::CBSiatkaClick() { Repaint(); }

void TSheetViewSwitches::CBPomiarClick() {
  if (p_.BusyFlag) return;
  Repaint();
}

void TSheetViewSwitches::CB1101Click(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  shell.HideHintStrip();
  {
    data::BusyRun busy(p_);
    // The option is stored even when there is no project; only the recomputation of the levels
    // needs one.
    data::StoreOptionGroup(p_, 11);
    if (HasProject(p_)) {
      data::TDP& dp = *p_.DP;
      dp.LocateProject(0);
      tables::Cursor& profiles = dp.ProfilePom;
      profiles.Refresh();
      // The profile is not passed on: the call gets just the program, and the walk moves
      // ProfilePom from row to row. The walk leaves that cursor at its end, so LocateProfile
      // positions it again before the profile is redrawn.
      for (profiles.First(); !profiles.Eof(); profiles.Next()) compute::UpdateComparisonLevel(p_);
      p_.DM->Trasa.Refresh();
      p_.DM->Profile.Refresh();
      dp.LocateProfile(0, 0, 0);
    }
  }
  edit::RegenerateProfileView(p_, shell);
}

void TSheetViewSwitches::CmBoxSkalaXChange(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  const int item = p_.Controls.ItemIndex(Ui().CmBoxSkalaX);
  if (Plan()) {
    // On the plan the generator's scale handler takes the change. Asking with false does not
    // create a missing panel, and without one this step is skipped.
    if (Links.Generator)
      if (TSheetGenerator* g = Links.Generator(false)) g->RGSkalaClick();
  } else if (HasProject(p_)) {
    data::BusyRun busy(p_);
    WriteProjectFloat(p_, field::X, ProfileScaleDenominator(item));
  }
  // Runs after the new scale has been stored and before the drawing is generated, so that the
  // sheet's scales are set up again first.
  sheet_.SetupScale(false);
  if (Plan()) {
    edit::RegeneratePlanView(p_, shell, 0, false);
    Call(Links.RepaintNetworkGrid);
    Call(Links.FitDrawing);
  } else {
    edit::RegenerateProfileView(p_, shell, {.FitX = true, .FitY = true});
  }
  Call(Links.FocusWorkControl);
}

bool TSheetViewSwitches::SkalaYEnter(ui::ShellServices& shell) {
  const std::string typed = p_.Controls.Text(Ui().SkalaY);
  const std::optional<int> y = VerticalScaleOf(typed);
  if (!y) {
    shell.ShowMessageBox("Uwaga !", "Niepoprawna wartość: " + typed, "Dopuszczalna skala: od 1 do 100000.",
                               false);
    // A refused text is replaced by the project's stored scale: after "abc" with 100 stored, the
    // box shows "100" again. Without a project the typed text stays. Nothing is redrawn in either
    // case.
    if (HasProject(p_)) {
      data::BusyScope busy(p_);
      p_.Controls.SetText(Ui().SkalaY, ::FormatFixedDot(p_.DM->Projekty.Fields(field::Y).AsFloat(), 0));
    }
    return false;
  }
  {
    data::BusyScope busy(p_);
    // The box shows the value as it was understood: "99,6" becomes "100" and an empty text becomes
    // "100". Without a project the value is shown but not stored.
    p_.Controls.SetText(Ui().SkalaY, std::to_string(*y));
    if (HasProject(p_)) WriteProjectFloat(p_, field::Y, *y);
  }
  // The vertical scale sets the profile's levels on the sheet: the drawing is made again at it.
  sheet_.SetupScale(false);
  edit::RegenerateProfileView(p_, shell, {.FitX = true, .FitY = true});
  return true;
}

void TSheetViewSwitches::CmBoxRysunekChange(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  // No selection (-1) counts as item 0, so a negative level is never written to the project.
  const int item = std::max(0, p_.Controls.ItemIndex(Ui().CmBoxRysunek));
  if (Plan()) {
    p_.Controls.SetEnabled(ctl::FormGDR.CBox3D, item < 2);
    edit::RegeneratePlanView(p_, shell, 0, false);
    Call(Links.RepaintNetworkGrid);
  } else {
    if (HasProject(p_)) {
      data::BusyRun busy(p_);
      WriteProjectFloat(p_, field::Odl, item);
    }
    // The summary does nothing while busy: asked once the flag is down.
    p_.DP->RefreshProjectSummary();
    edit::RegenerateProfileView(p_, shell);
  }
  Call(Links.FocusWorkControl);
}

void TSheetViewSwitches::CBInfoClick(ui::ShellServices& shell) {
  if (Plan()) {
    Repaint();
    return;
  }
  if (p_.Controls.Checked(Ui().CBInfo)) shell.ShowHintStrip(ui::kHintMessage, FrameLengthHint(sheet_.SheetXMax));
  else shell.HideHintStrip();
}

void TSheetViewSwitches::RGDecClick(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  // When the registry marks the options window as existing, its precision group is made to match
  // the plan's panel, under the busy flag. The precision concerns both views, so both are
  // generated again below.
  if (p_.Controls.Checked(ctl::FormOpcje.exists)) {
    data::BusyScope busy(p_);
    p_.Controls.SetItemIndex(ctl::FormOpcje.RGDec, p_.Controls.ItemIndex(ctl::PlanView.RGDec));
  }
  data::StoreOptionFloat(p_, 25);
  edit::RegeneratePlanView(p_, shell, 0, false);
  edit::RegenerateProfileView(p_, shell);
}

void TSheetViewSwitches::PlanOptionClick(ui::ShellServices& shell, int group) {
  if (p_.BusyFlag || (group != 18 && group != 25 && group != 26)) return;
  data::StoreOptionGroup(p_, group);
  data::ShowPlanViewOptions(p_);
  edit::RegeneratePlanView(p_, shell, 0, false);
}

void TSheetViewSwitches::SBOpcjeClick(ui::ShellServices& shell) {
  if (!Plan()) return DockOptions(shell);
  const bool show = p_.Controls.Checked(ctl::PlanView.SBOpcje);
  if (show) {
    ClosePanelsExcept(shell, TToolGroup::Options);
    data::ShowPlanViewOptions(p_);
  }
  p_.Controls.SetVisible(ctl::PlanView.PanelOpcje, show);
  p_.Controls.SetChecked(ctl::PlanView.SBOpcje, show);
}

void TSheetViewSwitches::CloseWindowOf(int group) {
  // A missing window or an unset link makes this do nothing, so callers need not check first.
  if (Links.ConfigWindowExists && Links.ConfigWindowExists(group) && Links.CloseConfigWindow)
    Links.CloseConfigWindow(group);
}

void TSheetViewSwitches::DockOrClose(const ui::ControlId& button, int group) {
  ui::Controls& ui = p_.Controls;
  // Pressed again (or open elsewhere) it closes.
  if (Links.ConfigWindowExists && Links.ConfigWindowExists(group)) {
    CloseWindowOf(group);
    ui.SetChecked(button, false);
    return;
  }
  // Without windows to dock the button stays up.
  if (!Links.DockConfigWindow) {
    ui.SetChecked(button, false);
    return;
  }
  ui.SetChecked(button, true);
  Links.DockConfigWindow(group);
  Call(Links.EnableShortcuts, false);
  Call(Links.ShowConfigPanel);
}

void TSheetViewSwitches::DockOptions(ui::ShellServices& shell) {
  // The options group is kept because DockOrClose must still find an open options window: were it
  // closed here, a press meant to close it would dock it again. This also has to come first, since
  // releasing the generator turns the shortcuts on, and docking then turns them off.
  ClosePanelsExcept(shell, TToolGroup::Options);
  DockOrClose(Ui().SBOpcje, kGroupOptions);
}

void TSheetViewSwitches::SBRysunekClick(ui::ShellServices& shell) { DockClick(shell, TToolGroup::Drawing); }

void TSheetViewSwitches::SBTabelaClick(ui::ShellServices& shell) { DockClick(shell, TToolGroup::Table); }

void TSheetViewSwitches::DockClick(ui::ShellServices& shell, TToolGroup which) {
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  const bool drawing = which == TToolGroup::Drawing;
  const ui::ControlId& own = drawing ? v.SBRysunek : v.SBTabela;
  const ui::ControlId& other = drawing ? v.SBTabela : v.SBRysunek;
  const int group = drawing ? kGroupDrawingConfig : kGroupTableConfig;
  // The editor, the map file, the print and the options give way, and the other configuration.
  if (ui.Checked(v.SBVodura)) {
    ui.SetChecked(v.SBVodura, false);
    // With the button already up, the handler takes its switching-off path, which closes no other
    // panels and so does not come back here.
    SBVoduraClick(shell);
  }
  ui.SetChecked(v.SBMapa, false);
  ui.SetChecked(v.SBDrukuj, false);
  ui.SetChecked(v.SBOpcje, false);
  ui.SetVisible(v.PanelOpcje, false);
  CloseWindowOf(kGroupOptions);
  // Only the other configuration's window is closed. For "Rysunek" that is the table's; an open
  // drawing window is left for DockOrClose, which decides by it between closing and docking.
  CloseWindowOf(drawing ? kGroupTableConfig : kGroupDrawingConfig);
  ui.SetChecked(other, false);
  DockOrClose(own, group);
}

void TSheetViewSwitches::SBCloseClick() {
  p_.Controls.SetChecked(Ui().SBOpcje, false);
  p_.Controls.SetVisible(Ui().PanelOpcje, false);
}

void TSheetViewSwitches::SBDefaultInClick() {
  if (Links.TransferDefaultOptions) Links.TransferDefaultOptions("PLAN", true);
}

void TSheetViewSwitches::SBDefaultOutClick() {
  if (Links.TransferDefaultOptions) Links.TransferDefaultOptions("PLAN", false);
}

void TSheetViewSwitches::SBGeneratorClick(ui::ShellServices& shell) {
  TSheetGenerator* g = Links.Generator ? Links.Generator(true) : nullptr;
  const bool down = p_.Controls.Checked(Ui().SBGenerator);
  const GeneratorDock here = Plan() ? GeneratorDock::Plan : GeneratorDock::Profile;
  if (!g) {
    p_.Controls.SetChecked(Ui().SBGenerator, false);
    return;
  }
  // Docked in the other window (or standing on its own) it closes there first.
  if (g->Shown() && g->Docked() != here) g->FormClose();
  if (down) {
    ClosePanelsExcept(shell, TToolGroup::Generator);
    // A panel already docked in this window is left as it is. On release, the branch below closes
    // it and gives back the shortcuts and the window's own help sheet, 20 for the plan or 21 for
    // the profile.
    if (!(g->Shown() && g->Docked() == here)) g->Dock(here);
    if (Links.EnableShortcuts) Links.EnableShortcuts(false);
    if (Links.SetHelpSheet) Links.SetHelpSheet(22);
  } else {
    if (g->Shown()) g->FormClose();
    p_.Controls.SetChecked(Ui().SBGenerator, false);
    if (Links.EnableShortcuts) Links.EnableShortcuts(true);
    if (Links.SetHelpSheet) Links.SetHelpSheet(Plan() ? 20 : 21);
  }
}

void TSheetViewSwitches::SBRedrawClick(ui::ShellServices& shell) {
  if (Plan()) {
    edit::RegeneratePlanView(p_, shell, 0, true);
    Call(Links.ReloadMap);
  } else {
    edit::RegenerateProfileView(p_, shell, {.FitX = true, .FitY = true});
  }
  Call(Links.FocusWorkControl);
}

void TSheetViewSwitches::CBox1Change() {
  if (p_.BusyFlag) return;
  const int item = p_.Controls.ItemIndex(Ui().CBox1);
  if (item < 0) return;
  {
    data::BusyRun busy(p_);
    StoreConfig(Plan() ? "F3" : "F4", item);
  }
  CBSiatkaClick();
}

void TSheetViewSwitches::CBox2Change() {
  if (p_.BusyFlag) return;
  const int item = p_.Controls.ItemIndex(Ui().CBox2);
  if (item < 0) return;
  // The profile stores nothing for this combo; the change just repaints its pane.
  if (Plan()) {
    data::BusyRun busy(p_);
    StoreConfig("F5", item);
  }
  CBSiatkaClick();
}

void TSheetViewSwitches::CmBoxFontChange() {
  if (p_.BusyFlag) return;
  const std::string font = p_.Controls.Text(Ui().CmBoxFont);
  // An empty box is ignored, so the stored font stays as it was.
  if (font.empty()) return;
  {
    data::BusyRun busy(p_);
    StoreConfigText("Txt5", font);
    // Both windows share the one stored font. The other box is set while the flag is up, so this
    // handler returns at once if that change calls it.
    const ctl::SheetViewControls& other = Plan() ? ctl::ProfileView : ctl::PlanView;
    p_.Controls.SetText(other.CmBoxFont, font);
  }
  Repaint();
}

void TSheetViewSwitches::CBKolizjeClick(ui::ShellServices& shell) {
  if (p_.BusyFlag) return;
  p_.Changed({.Captions = true});
  // The profile goes first because its regeneration is the one that updates the crossings; the
  // plan is drawn after that. Both views are redrawn whichever window the click came from.
  edit::RegenerateProfileView(p_, shell, {.UpdateCrossings = true});
  edit::RegeneratePlanView(p_, shell, 0, false);
  ui::Controls& ui = p_.Controls;
  const bool on = ui.Checked(ctl::ProfileView.CBKolizje) || ui.Checked(ctl::ProfileView.CBKolizjeWewn);
  shell.ShowHintStrip(ui::kHintMessage, on ? "Automatyczna lokalizacja skrzyżowań w bieżącym pliku jest aktywna."
                                                 : "Automatyczna lokalizacja skrzyżowań w bieżącym pliku została "
                                                   "wyłączona.");
}

void TSheetViewSwitches::FormShow() {
  if (Links.EnableShortcuts) Links.EnableShortcuts(true);
}

void TSheetViewSwitches::FormDeactivate() {
  if (Links.HelpShown && Links.HelpShown()) return;
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  // "Rysunek" and "Tabela profilu" dock their windows; "Opcje" the options window on the profile
  // and the options panel on the plan.
  const struct {
    const ui::ControlId& button;
    int group;
  } docked[] = {{v.SBRysunek, kGroupDrawingConfig}, {v.SBOpcje, Plan() ? 0 : kGroupOptions},
                {v.SBTabela, kGroupTableConfig}};
  for (const auto& d : docked) {
    // The button must be read before it is released, for a window is closed only if its button is
    // down in this sheet window. Group 0 stands for "no window": the plan's options are a panel,
    // hidden after the loop.
    if (ui.Checked(d.button) && d.group) CloseWindowOf(d.group);
    ui.SetChecked(d.button, false);
  }
  ui.SetVisible(v.PanelOpcje, false);
  Call(Links.CloseDescriptionsWindow);
  Call(Links.EnableShortcuts, true);
}

void TSheetViewSwitches::ClosePanelsExcept(ui::ShellServices& shell, TToolGroup keep) {
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  const struct {
    TToolGroup group;
    const ui::ControlId& button;
  } buttons[] = {
      {TToolGroup::Drawing, v.SBRysunek}, {TToolGroup::Options, v.SBOpcje}, {TToolGroup::Table, v.SBTabela},
      {TToolGroup::Editor, v.SBVodura},   {TToolGroup::Import, v.SBImport}, {TToolGroup::Filter, v.SBFiltr},
      {TToolGroup::Generator, v.SBGenerator}, {TToolGroup::Print, v.SBDrukuj}, {TToolGroup::MapFile, v.SBMapa},
  };
  for (const auto& b : buttons) {
    if (b.group == keep || !ui.Checked(b.button)) continue;
    // Released before its panel closes, because SBGeneratorClick and SBVoduraClick read this
    // state. Were it still down, they would take their "pressed" path, open the tool again and
    // call back into this method.
    ui.SetChecked(b.button, false);
    switch (b.group) {
      case TToolGroup::Drawing: CloseWindowOf(kGroupDrawingConfig); break;
      case TToolGroup::Table: CloseWindowOf(kGroupTableConfig); break;
      case TToolGroup::Options:
        // The plan's "Opcje" holds the options panel, the profile's the docked options window.
        ui.SetVisible(v.PanelOpcje, false);
        if (!Plan()) CloseWindowOf(kGroupOptions);
        break;
      case TToolGroup::Generator: SBGeneratorClick(shell); break;
      case TToolGroup::Editor: SBVoduraClick(shell); break;
      default: break;  // the modes of the other buttons come with their panels
    }
  }
}

void TSheetViewSwitches::SBVoduraClick(ui::ShellServices& shell) {
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  const bool on = ui.Checked(v.SBVodura);
  if (on) {
    // The other tools close before the pane is taken, and TakePane may still switch the route and
    // scope; only then are those controls disabled below.
    ClosePanelsExcept(shell, TToolGroup::Editor);
    TakePane(shell);
  }
  for (const ui::ControlId& id : {v.CBTrasa, v.RGTrasa, v.CBSplitter, v.CBPomiar}) ui.SetEnabled(id, !on);
  shell.HideHintStrip();
  ui.SetChecked(v.CBPomiar, on);
  if (Links.EditorSwitched) Links.EditorSwitched(on);
  Repaint();
}

void TSheetViewSwitches::SBImportClick(ui::ShellServices& shell) {
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  const bool on = ui.Checked(v.SBImport);
  if (on) {
    ClosePanelsExcept(shell, TToolGroup::Import);
    TakePane(shell);
  }
  // Measuring would pick points the import does not take.
  ui.SetChecked(v.CBPomiar, false);
  ui.SetEnabled(v.CBPomiar, !on);
}

void TSheetViewSwitches::TakePane(ui::ShellServices& shell) {
  ui::Controls& ui = p_.Controls;
  const auto& v = Ui();
  Call(Links.ZoomOff);
  if (Plan() && !ui.Checked(v.CBTrasa)) {
    // Setting the registry draws nothing by itself, so the handler is called as if the user had
    // clicked. The tests around both calls avoid a redraw when the route, or the profile's own
    // scope, is already showing.
    ui.SetChecked(v.CBTrasa, true);
    CBTrasaClick(shell);
  }
  if (!Plan() && ui.ItemIndex(v.RGTrasa) != 0) {
    ui.SetItemIndex(v.RGTrasa, 0);
    RGTrasaClick(shell);
  }
  ui.SetChecked(v.CBSplitter, false);
  Call(Links.SplitOff);
}

void UpdateViewXYLabels(data::Program& p) {
  const bool geodetic = p.Controls.Checked(ctl::FormMain.CBGeoXY);
  p.Controls.SetText(ctl::PlanView.LabelX, geodetic ? "Y =" : "X =");
  p.Controls.SetText(ctl::PlanView.LabelY, geodetic ? "X =" : "Y =");
}

view::TProjectStyle PaintStyleOf(const data::TDrawingConfig& c) {
  view::TProjectStyle s;
  // The shorter of the two tables sets the limit; layers beyond the configuration's table keep the
  // painter's default values.
  for (size_t i = 0; i < s.Layers.size() && i < c.LayerTable.size(); ++i)
    s.Layers[i] = {c.LayerTable[i].Colour, c.LayerTable[i].Weight, view::LineTypeStyle(c.LayerTable[i].LineType)};
  s.TextStyleHeights.resize(c.TextStyles.size());
  s.TextStyleWidths.resize(c.TextStyles.size());
  for (size_t i = 0; i < c.TextStyles.size(); ++i) {
    s.TextStyleHeights[i] = c.TextStyles[i].Height;
    s.TextStyleWidths[i] = c.TextStyles[i].WidthFactor;
  }
  return s;
}

const TPlanPaintStyles::TStyles& TPlanPaintStyles::For(data::Program& p) {
  try {
    TKey key;
    tables::Database& db = p.WorkDb();
    // Loaded may yield no table, and the key then holds null for it. Besides the versions the key
    // compares the table pointers, so another table under the same name also counts as a change.
    key.Projects = db.Loaded("Baza1.db");
    key.Rows = db.Loaded("Baza11.db");
    if (key.Projects) {
      key.ProjectsVersion = key.Projects->DataVersion();
      key.ProjectsStructure = key.Projects->StructureVersion();
    }
    if (key.Rows) {
      key.RowsVersion = key.Rows->DataVersion();
      key.RowsStructure = key.Rows->StructureVersion();
    }
    key.Current = p.CurrentProject;
    // The read_ flag is needed because a first key with no tables and project 0 would equal the
    // default key_ and pass for a cached result.
    if (read_ && key == key_) return styles_;
    read_ = true;
    // The key is recorded before the tables are read. If reading them fails, the empty styles are
    // kept and the read is not tried again on each paint, only when the key changes.
    key_ = key;
    styles_ = {};
    if (!key.Projects || !key.Rows) return styles_;
    tables::Cursor projects("PlanStyleProjects"), rows("PlanStyleRows");
    projects.SetTable(db, "Baza1.db");
    rows.SetTable(db, "Baza11.db");
    projects.Open();
    rows.Open();
    rows.SetMaster(&projects, {"N0"});
    // The groups take the projects in the order of their numbers, as the plan's drawing does.
    std::vector<int32_t> numbers;
    // A group depends on the whole list of project numbers, so a first pass collects them and a
    // second one loads the styles.
    for (projects.First(); !projects.Eof(); projects.Next())
      numbers.push_back(int32_t(projects.Fields(field::Projekt).AsInteger()));
    // Groups count from 1, so the vector has one slot more than there are groups and slot 0 stays
    // empty: three groups need four slots.
    std::vector<std::optional<view::TProjectStyle>> byGroup(size_t(drawing::PlanGroupCount(numbers)) + 1);
    for (projects.First(); !projects.Eof(); projects.Next()) {
      const int32_t n = int32_t(projects.Fields(field::Projekt).AsInteger());
      const int g = drawing::PlanGroupOf(numbers, n);
      // Skipped are numbers without a usable group, the current project, whose slot stays empty,
      // and a group already filled: if two rows fall into one group, the first one read wins.
      if (g <= 0 || size_t(g) >= byGroup.size() || n == p.CurrentProject || byGroup[size_t(g)]) continue;
      // The rows follow the project cursor through the N0 link. They are refreshed and rewound
      // after each move so that the configuration is read from this project's first row on.
      rows.Refresh();
      rows.First();
      data::TDrawingConfig config;
      data::LoadDrawingConfigFrom(rows, config, 1);
      byGroup[size_t(g)] = PaintStyleOf(config);
    }
    styles_.ByGroup = std::move(byGroup);
    styles_.CurrentGroup = drawing::PlanGroupOf(numbers, p.CurrentProject);
  } catch (const std::exception&) {
    // A table that cannot be read paints every project as the current one.
    styles_ = {};
  }
  return styles_;
}

}  // namespace shell
