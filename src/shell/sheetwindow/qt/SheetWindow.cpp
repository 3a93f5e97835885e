#include "shell/sheetwindow/qt/SheetWindow.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "drawing/ProfileDriver.h"
#include "editor/qt/EditorPanelWidget.h"
#include "editor/qt/SheetEditor.h"
#include "platform/tables/Database.h"
#include "profile/ProfileSheet.h"
#include "shell/sheetwindow/qt/MapImportPanel.h"
#include "shell/sheetwindow/SheetViewSwitches.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/sheetwindow/qt/SheetPrintPanel.h"
#include "shell/sheetwindow/qt/SheetSidePanels.h"
#include "shell/sheetwindow/qt/SheetTypePickers.h"
#include "shell/sheetwindow/qt/SheetViewPanel.h"
#include "shell/sheetwindow/SheetMarks.h"
#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/qt/GridWheelZoom.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"
#include "platform/qt/QuietWidgetChanges.h"

namespace shell::qt {

SheetWindow::SheetWindow(data::Program& p, view::TFormView& sheet, bool plan, editor::TPicks& picks,
                         SheetWindowHost& host)
    : planStyles_(std::make_unique<TPlanPaintStyles>()), p_(p), host_(host), plan_(plan),
      controls_(plan ? ctl::PlanView : ctl::ProfileView) {
  setObjectName("PanelAll");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* status = new QLabel(this);
  status->setObjectName("STView1");
  // A long text (a map's path) is cut at the window's edge; it never widens the window.
  status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  pane_ = new view::qt::SheetPane(
      sheet, [this, &sheet](view::TPaintSettings& s) { Settings(sheet, s); },
      [status](const std::string& text) { status->setText(QString::fromStdString(text)); }, this);
  // The top panel: the display switches and settings, and the tool buttons.
  panel_ = new SheetViewPanel(p_, sheet, plan_, host_, this);
  shell::TSheetViewLinks& links = panel_->Logic().Links;
  links.RepaintPane = [this] { pane_->Repaint(); };
  links.FitDrawing = [this] { pane_->ZoomAll(); };
  links.FocusWorkControl = [this] { pane_->setFocus(); };
  links.EnableShortcuts = [this](bool on) { pane_->EnableShortcuts(on); };
  links.RepaintNetworkGrid = [] { RepaintNetworkGrid(); };
  links.HelpShown = [this] { return host_.HelpShown(); };
  links.SetHelpSheet = [this](int sheet) { host_.SetHelpSheet(sheet); };
  links.SetCaption = [this](const std::string& caption) {
    if (window() != this) window()->setWindowTitle(QString::fromStdString(caption));
  };
  links.Generator = [this](bool create) -> shell::TSheetGenerator* {
    DockablePanel* g = host_.Generator(create);
    return g ? &g->Logic() : nullptr;
  };
  links.ConfigWindowExists = [this](int group) { return host_.ConfigWindowOfGroup(group) != nullptr; };
  links.CloseConfigWindow = [this](int group) {
    if (DockableWindow* w = host_.ConfigWindowOfGroup(group)) w->close();
  };
  links.TransferDefaultOptions = [this](std::string_view page, bool restore) {
    host_.TransferDefaultOptions(page, restore);
  };
  links.DockConfigWindow = [this](int group) { DockConfig(group); };
  links.CloseDescriptionsWindow = [this] { host_.CloseDescriptionsWindow(); };
  links.ReloadMap = [this] {
    if (maps_) maps_->ReloadSelected();
  };
  panel_->Changed = [this](std::string_view control) {
    // What the painter reads of the panel: the picture follows whoever changed it.
    if (control.empty()) pane_->WindowRepaint();
    for (const ui::ControlId& id : {controls_.RGPaint, controls_.CBSiatka, controls_.CBZaznacz})
      if (control == id.Name) pane_->Repaint();
    if (control.empty() || control == controls_.CmBoxFont.Name) ShowFont();
    if (control == controls_.CBPomiar.Name) pane_->MeasuringChanged();
    for (const ui::ControlId& id : {controls_.RGPaint, controls_.SBVodura, controls_.SBImport})
      if (control.empty() || control == id.Name) {
        UpdatePaneCursor();
        break;
      }
  };
  // The panel scrolls sideways in a window narrower than it.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName("PageScroller1");
  scroller->setWidget(panel_);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setFixedHeight(panel_->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
  v->addWidget(scroller);
  // Pane 2 waits under the splitter until "Podziel" shows it.
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName("Splitter1");
  splitter_->setChildrenCollapsible(false);
  // The sheet moved aside (the editor's panel shown or hidden): the panels laid over it follow.
  splitter_->installEventFilter(this);
  splitter_->addWidget(pane_);
  pane2_ = new view::qt::SecondSheetPane(*pane_, splitter_);
  splitter_->addWidget(pane2_);
  pane2_->hide();
  pane_->SetSecondPane(pane2_);
  // The editor's panel stands beside the panes while "Vodura" is down.
  editor_ = new editor::qt::SheetEditor(p_, sheet, plan_, picks, *pane_, this);
  editor_->Background = [this] { return panel_->Logic().Background(); };
  editor_->Highlighting = [this] { return host_.ShowAutoValues(); };
  auto* work = new QHBoxLayout();
  work->setContentsMargins(0, 0, 0, 0);
  work->setSpacing(0);
  // The panel menu, the data and navigation buttons and the profile's layout and range, laid over
  // the sheet's left side.
  side_ = new SheetSidePanels(p_, *pane_, plan_, panel_->findChild<QWidget*>("PanelKonfig"), host_, this);
  // Over a sheet lower than the unfolded panels they scroll: the status line below stays in sight.
  sideArea_ = new QScrollArea(this);
  sideArea_->setObjectName("PanelSideHolder");
  sideArea_->setFrameShape(QFrame::NoFrame);
  sideArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sideArea_->setWidget(side_);
  // The panel sizes itself to what it shows; the holder follows.
  side_->installEventFilter(this);
  links.ShowConfigPanel = [this] { side_->MenuClicked(); };
  work->addWidget(&editor_->Holder());
  work->addWidget(splitter_, 1);
  // The plan's import of points from a map layer stands beside the panes while "Import" is down.
  if (plan_) work->addWidget(import_ = new MapImportPanel(p_, sheet, *panel_, *pane_, host_, this));
  v->addLayout(work, 1);
  // The type pickers write into this window's grids while it lives.
  new SheetTypePickers(p_, host_, *editor_, import_, plan_, this);
  links.EditorSwitched = [this](bool on) { editor_->Switched(on); };
  links.ZoomOff = [this] { ZoomSwitchClicked(false); };
  links.SplitOff = [this] {
    if (auto* split = findChild<QCheckBox*>("CBSplitter")) split->setChecked(false);
    SplitClicked(false);
  };
  // "Escape": every tool panel of the window closes, the editor's too (nothing it placed is written).
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName("Escape1");
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    tables::Session::ActionScope action(p_.Session);
    panel_->Logic().ClosePanelsExcept(host_.Services(), shell::TToolGroup::None);
  });
  auto* line = new QHBoxLayout();
  line->setContentsMargins(4, 2, 4, 2);
  line->addWidget(status, 1);
  BuildPointerControls(*line, *status);
  // The restore points: the commands' buttons and the counters, as the history publishes them.
  // Their keys are the program's, live in this window as in every other (the command refuses what
  // is not available, and Ctrl+Tab then says why); bound here too, they would fire nothing.
  const struct {
    const ui::ControlId& id;
    const char* caption;
    const char* hint;
    SheetCommand command;
  } buttons[] = {
      {controls_.SBPunktPrzywr, "Zapisz punkt", "Zapisz punkt przywracania < Ctrl+Tab >", SheetCommand::RestorePoint},
      {controls_.SBCofnij, "Cofnij", "Cofnij < Alt+Bksp >", SheetCommand::Undo},
      {controls_.SBDalej, "Dalej", "Dalej < Shift+Alt+Bksp >", SheetCommand::Redo},
  };
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QString::fromUtf8(b.id.Name.data(), int(b.id.Name.size())));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, command = b.command] { host_.RunSheetCommand(command); });
    line->addWidget(button);
    buttons_.push_back({b.id, button});
  }
  for (const ui::ControlId& id : {controls_.LabelHistoria, controls_.LabelCofnij}) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
    label->setContentsMargins(8, 0, 4, 0);
    line->addWidget(label);
    labels_.push_back({id, label});
  }
  // "Rozwiń" / "Zwiń": the window it sits in takes it as its collapse button.
  auto* top = new QPushButton("Rozwiń", this);
  top->setObjectName("SBTop");
  top->setToolTip("<F11>");
  top->setFocusPolicy(Qt::NoFocus);
  line->addWidget(top);
  v->addLayout(line);
  // "Drukuj": its panels over the sheet while the button is down; Shift+Ctrl+P presses it.
  print_ = new SheetPrintPanel(p_, host_, *pane_, plan_, this);
  auto* printKey = new QShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+P")), this);
  printKey->setObjectName("Drukuj1");
  printKey->setContext(Qt::WindowShortcut);
  connect(printKey, &QShortcut::activated, this, [this] {
    if (auto* b = findChild<QPushButton*>("SBDrukuj")) b->click();
  });
  listener_ = p_.Controls.AddListener({controls_.Window, ctl::FormGDR.Window}, [this](std::string_view window, std::string_view control) {
    if (window == controls_.Name && (control.empty() || control == controls_.SBDrukuj.Name) &&
        printShown_ != p_.Controls.Checked(controls_.SBDrukuj)) {
      printShown_ = !printShown_;
      print_->Switched(printShown_);
      PlaceOverlays();
    }
    if (window == controls_.Name) ShowHistory();
    if (window == controls_.Name && (control.empty() || control == controls_.CBSplitter.Name)) FollowSplitSwitch();
    if (window == controls_.Name || window == ctl::FormGDR.Name) PlaceOverlays();
  });
  BuildPaneMenu();
  {
    // The view drawn again as its scope switch draws it; the drawing generated as F4 (profile) or
    // Ctrl+F4 (plan) does.
    popup_->addSeparator();
    QAction* redraw = popup_->addAction("Redraw");
    redraw->setObjectName("Redraw1");
    connect(redraw, &QAction::triggered, this, [this] {
      tables::Session::ActionScope action(p_.Session);
      panel_->Logic().RGTrasaClick(host_.Services());
    });
    QAction* generate = popup_->addAction("Generator");
    generate->setObjectName("Generator1");
    connect(generate, &QAction::triggered, this,
            [this] { host_.RunSheetCommand(plan_ ? SheetCommand::DrawPlan : SheetCommand::DrawProfile); });
  }
  ShowHistory();
  ShowFont();
  if (plan_) {
    maps_ = new PlanMapControls(p_, sheet, *pane_, *panel_, host_, *this);
    maps_->CloseOtherPanels = [this](shell::TToolGroup keep) {
      tables::Session::ActionScope action(p_.Session);
      panel_->Logic().ClosePanelsExcept(host_.Services(), keep);
    };
    maps_->PickingChanged = [this] { UpdatePaneCursor(); };
  }
  // The wheel over the editor's placement grids zooms the sheet (the grid scrolls too); over the
  // import grid it only zooms.
  for (const char* grid : {"SGrid1", "SGrid2"})
    view::qt::ZoomSheetByWheel(editor_->Panel().findChild<QAbstractScrollArea*>(grid), *pane_,
                               view::qt::TGridWheel::ZoomAndScroll);
  if (import_) view::qt::ZoomSheetByWheel(&import_->Grid(), *pane_, view::qt::TGridWheel::ZoomOnly);
  FollowSplitSwitch();
  UpdatePaneCursor();
  // The file commands reach the sheet's editor and options through this window while it lives.
  p_.AddListener(this);
}

void SheetWindow::ProjectOptionsShown() { data::ShowPlanViewOptions(p_); }

void SheetWindow::FileOpenEnded() {
  // After an open the profile's editor is off, and both editors start from "Edycja" when the user
  // switches them on.
  if (!plan_) SwitchEditorOff();
  editor_->MenuItem(editor::TEditorMenuItem::Edit);
}

void SheetWindow::ProgramChanged(const data::TChanges&) { pane_->PaintNewDrawingNow(); }

SheetWindow::~SheetWindow() {
  p_.RemoveListener(this);
  p_.Controls.RemoveListener(listener_);
  // A window docked here goes before its pages go with this window.
  if (docked_) {
    docked_->Released = nullptr;
    docked_->close();
  }
}

void SheetWindow::showEvent(QShowEvent* e) {
  // The frame it stands in tells its deactivation.
  if (!watchingFrame_ && window() != this) {
    window()->installEventFilter(this);
    watchingFrame_ = true;
  }
  pane_->SetViewActive(true);
  panel_->Logic().FormShow();
  p_.Controls.SetChecked(controls_.Showing, true);
  p_.Controls.SetVisible(controls_.PanelAll, true);
  if (plan_) {
    UpdateViewXYLabels(p_);
    edit::ShowPlanView(p_, host_.Services());
    if (maps_) maps_->Shown();
  } else
    edit::RegenerateProfileView(p_, host_.Services(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
  QWidget::showEvent(e);
}
bool SheetWindow::eventFilter(QObject* watched, QEvent* e) {
  // A question box of the window's own command is no leaving of the window.
  if (watched == window() && e->type() == QEvent::WindowDeactivate && !QApplication::activeModalWidget()) {
    pane_->SetViewActive(false);
    panel_->Logic().FormDeactivate();
  }
  if ((watched == splitter_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) ||
      (watched == side_ && e->type() == QEvent::Resize))
    PlaceOverlays();
  return QWidget::eventFilter(watched, e);
}

void SheetWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PlaceOverlays();
}

void SheetWindow::PlaceOverlays() {
  if (!pane_ || !panel_) return;
  // The sheet in this window's coordinates: the panels laid over it stay below the tool panel.
  const QRect area(pane_->mapTo(this, QPoint(0, 0)), pane_->size());
  panel_->PlaceOptions(area);
  if (print_) print_->Place(QRect(pane_->mapTo(this, QPoint(0, 0)), pane_->size()));
  if (sideArea_) {
    // At the sheet's top left, never lower than the sheet.
    const QPoint at = splitter_->mapTo(this, QPoint(0, 0));
    const QSize size = side_->sizeHint();
    const int room = splitter_->height();
    const int bar = size.height() > room ? sideArea_->verticalScrollBar()->sizeHint().width() : 0;
    sideArea_->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    sideArea_->setGeometry(at.x(), at.y(), size.width() + bar, std::max(0, std::min(size.height(), room)));
    ui::qt::RaiseOverSiblings(sideArea_);
    // The whole drawing stands right of the panel, never under it: the panel's width, wherever the
    // window's layout has got to.
    pane_->SetCoveredLeft(sideArea_->isHidden() ? 0 : sideArea_->width());
  }
  if (docked_ && dockArea_ && docked_->DockedIn() == dockArea_) {
    // Beside the panel menu, at the sheet's top, as large as the sheet lets it be.
    const QRect sheet(splitter_->mapTo(this, QPoint(0, 0)), splitter_->size());
    const int left = sideArea_ && sideArea_->isVisible() ? sideArea_->geometry().right() + 1 : sheet.left();
    const QSize want = docked_->Contents().sizeHint().expandedTo(docked_->DockedSize()) +
                       QSize(dockArea_->verticalScrollBar()->sizeHint().width() + 2 * dockArea_->frameWidth(),
                             2 * dockArea_->frameWidth());
    const int w = std::max(0, std::min(want.width(), width() - left));
    const int h = std::max(0, std::min(want.height(), sheet.height()));
    dockArea_->setGeometry(left, sheet.top(), w, h);
    ui::qt::RaiseOverSiblings(dockArea_);
  }
  DockablePanel* g = host_.Generator(false);
  if (!g) return;
  const bool here = p_.Controls.Checked(controls_.SBGenerator) && p_.Controls.Visible(ctl::FormGDR.PanelGenerator);
  if (!generatorArea_) {
    // A sheet lower than the panel scrolls it: its groups keep their heights.
    generatorArea_ = new QScrollArea(this);
    generatorArea_->setObjectName("PanelGeneratorDock");
    generatorArea_->setFrameShape(QFrame::NoFrame);
    generatorArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    generatorArea_->hide();
  }
  const bool holding = g->parentWidget() == generatorArea_->viewport();
  if (here) {
    if (!holding) {
      // The area may still name it from an earlier stay here; it is taken back first.
      if (generatorArea_->widget() == g) generatorArea_->takeWidget();
      g->DockInto(generatorArea_);
      generatorArea_->setWidget(g);
    }
    // At the sheet's right edge, its whole height when the window has it.
    const QSize size = g->sizeHint();
    const int bar = size.height() > area.height() ? generatorArea_->verticalScrollBar()->sizeHint().width() : 0;
    // The bar set as the height asks, not as needed: the panel's wrapped texts would otherwise
    // toggle it with every width they get.
    generatorArea_->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int w = std::min(size.width() + bar, area.width());
    // Sized here, not by the area: its wrapped texts and the area's resizes would chase each other.
    g->resize(w - bar, size.height());
    generatorArea_->setGeometry(std::max(0, area.right() + 1 - w), area.top(), w, std::min(size.height(), area.height()));
    generatorArea_->show();
    ui::qt::RaiseOverSiblings(generatorArea_);
  } else if (holding) {
    generatorArea_->takeWidget();
    g->Undock();
    generatorArea_->hide();
  } else {
    generatorArea_->hide();
  }
}

DockableWindow* SheetWindow::Docked() const { return docked_; }

void SheetWindow::DockConfig(int group) {
  const ctl::SheetViewControls& v = controls_;
  const ui::ControlId& button = group == kGroupDrawingConfig ? v.SBRysunek
                                : group == kGroupOptions     ? v.SBOpcje
                                                             : v.SBTabela;
  if (!dockArea_) {
    dockArea_ = new QScrollArea(this);
    dockArea_->setObjectName("PanelDock");
    dockArea_->setWidgetResizable(true);
    dockArea_->setFrameShape(QFrame::StyledPanel);
    dockArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  docked_ = &host_.DockConfigWindow(group, *dockArea_, plan_, [this, &button] {
    // Closed, by its own button, a key or another window: the button comes up, the keys come
    // back and the sheet takes the focus.
    docked_ = nullptr;
    dockArea_->hide();
    p_.Controls.SetChecked(button, false);
    pane_->EnableShortcuts(true);
    if (isVisible()) pane_->setFocus();
  });
  dockArea_->show();
  PlaceOverlays();
}

void SheetWindow::ShowFont() {
  const std::string family = p_.Controls.Text(controls_.CmBoxFont);
  if (family.empty()) return;
  QFont f = pane_->font();
  if (f.family() == QString::fromStdString(family)) return;
  f.setFamily(QString::fromStdString(family));
  pane_->setFont(f);
  pane_->Repaint();
}

void SheetWindow::hideEvent(QHideEvent* e) {
  // Closed, the window lets its print panels go.
  if (!e->spontaneous()) {
    if (p_.Controls.Checked(controls_.SBDrukuj)) p_.Controls.SetChecked(controls_.SBDrukuj, false);
    print_->Closed();
  }
  p_.Controls.SetChecked(controls_.Showing, false);
  p_.Controls.SetVisible(controls_.PanelAll, false);
  // A closed window lets its docked configuration window go (not a minimised one).
  if (!e->spontaneous() && docked_) {
    tables::Session::ActionScope action(p_.Session);
    docked_->close();
  }
  // A closed window lets its generator go (not a minimised one).
  if (!e->spontaneous() && p_.Controls.Checked(controls_.SBGenerator)) {
    tables::Session::ActionScope action(p_.Session);
    p_.Controls.SetChecked(controls_.SBGenerator, false);
    panel_->Logic().SBGeneratorClick(host_.Services());
  }
  if (!e->spontaneous()) {
    // Nothing the editor was placing is written; it comes back off when the window opens again.
    SwitchEditorOff();
    // The bitmap-map list goes with its button ("Lista" up), as when the user releases it.
    if (auto* list = findChild<QPushButton*>(QString::fromUtf8(controls_.SBMapa.Name.data(), int(controls_.SBMapa.Name.size())));
        list && list->isChecked())
      list->setChecked(false);
    if (plan_) edit::ReleasePlanViewSlot(p_);
    else if (profile::HasSheet()) drawing::ReleaseProfileViewSlot(profile::Sheet());
  }
  QWidget::hideEvent(e);
}

void SheetWindow::SwitchEditorOff() {
  if (!p_.Controls.Checked(controls_.SBVodura)) return;
  tables::Session::ActionScope action(p_.Session);
  p_.Controls.SetChecked(controls_.SBVodura, false);
  panel_->Logic().SBVoduraClick(host_.Services());
}

// What the painter reads of the program: the detail level and the project's layers and text
// styles; on the plan each project's own.
void SheetWindow::Settings(const view::TFormView& sheet, view::TPaintSettings& s) const {
  s.DetailLevel = sheet.DetailLevel;
  s.Background = panel_->Logic().Background();
  s.Grid = p_.Controls.Checked(controls_.CBSiatka);
  s.MarkVertices = plan_ && p_.Controls.Checked(controls_.CBZaznacz);
  s.CurrentProject = p_.CurrentProject;
  s.EditorDown = p_.Controls.Checked(controls_.SBVodura);
  if (plan_) {
    s.ShowMap = p_.Controls.Checked(controls_.CBMapa);
    if (maps_) maps_->FillPaint(s);
    s.ShowRoutes = p_.Controls.Checked(controls_.CBTrasa);
    s.Scope = std::clamp(p_.Controls.ItemIndex(controls_.RGTrasa), 0, 2);
    s.WithConnections = p_.Controls.Checked(controls_.CBPZ);
    // The groups are the projects in the order of their numbers: the current project's is its
    // place among them. The other projects paint with their own configurations.
    const TPlanPaintStyles::TStyles& own = planStyles_->For(p_);
    if (own.CurrentGroup > 0) s.CurrentProject = own.CurrentGroup;
    if (!s.EditorDown) s.ProjectStyles = own.ByGroup;
    // The current profile's keys; a profile table that cannot be read leaves none current.
    try {
      namespace f = data::field;
      if (p_.DM && p_.DM->Profile.Active() && !p_.DM->Profile.IsEmpty()) {
        tables::Cursor& c = p_.DM->Profile;
        s.CurrentEntry = int(c.Fields(f::Wersja).AsInteger());
        s.CurrentKolektor = int32_t(c.Fields(f::Kolektor).AsInteger());
        s.CurrentProfil = int32_t(c.Fields(f::Profil).AsInteger());
        s.CurrentTrasa = int32_t(c.Fields(f::Trasa).AsInteger());
      }
    } catch (const std::exception&) {
      s.CurrentEntry = -1;
    }
  } else {
    FillProfileFrame(p_, sheet, s);
  }
  if (!p_.DrawingConfig) return;
  view::TProjectStyle current = PaintStyleOf(*p_.DrawingConfig);
  s.Layers = current.Layers;
  s.TextStyleHeights = std::move(current.TextStyleHeights);
  s.TextStyleWidths = std::move(current.TextStyleWidths);
}

void SheetWindow::BuildPointerControls(QLayout& line, QLabel& status) {
  // The second of the status texts; the line shows both.
  auto* detail = new QLabel(this);
  detail->setObjectName("STView2");
  detail->hide();
  auto box = [&](const ui::ControlId& id, const char* caption) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(id.Name.data(), int(id.Name.size())));
    b->setFocusPolicy(Qt::NoFocus);
    line.addWidget(b);
    return b;
  };
  zoomBox_ = box(controls_.CBZoom, "zaznaczenie obszaru");
  splitBox_ = box(controls_.CBSplitter, "Podziel");
  connect(zoomBox_, &QCheckBox::clicked, this, [this](bool on) { ZoomSwitchClicked(on); });
  connect(splitBox_, &QCheckBox::clicked, this, [this](bool on) { SplitClicked(on); });
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    // Pane 2 keeps at least 100 pixels and continues the sheet below pane 1.
    pane_->SplitterMoved();
  });

  view::qt::TPointerHooks hooks;
  hooks.Measuring = [this] { return p_.Controls.Checked(controls_.CBPomiar); };
  hooks.GeoAxes = [this] { return p_.Controls.Checked(ctl::FormMain.CBGeoXY); };
  hooks.Status = [line1 = &status, detail](const view::TStatusTexts& t) {
    detail->setText(QString::fromStdString(t.Detail));
    line1->setText(QString::fromStdString(view::StatusLine(t)));
  };
  if (import_) {
    hooks.ImportOn = [this] { return import_->On(); };
    hooks.ImportLayer = [this] { return import_->ChosenLayer(); };
    import_->SetStatusTexts = hooks.Status;
  }
  hooks.Hovered = [this] {
    QWidget* active = QApplication::activeWindow();
    if (!isVisible() || !active || active == window() || !active->inherits("shell::qt::MainWindow")) return;
    window()->activateWindow();
    pane_->setFocus();
  };
  hooks.Caption = [this] {
    if (p_.Hooks.FormatGroupCaption && window() != this)
      window()->setWindowTitle(QString::fromStdString(p_.Hooks.FormatGroupCaption(plan_ ? "PLAN" : "PROFIL")));
  };
  hooks.ZoomSwitch = [this](bool checked, bool enabled) {
    p_.Controls.SetChecked(controls_.CBZoom, checked);
    p_.Controls.SetEnabled(controls_.CBZoom, enabled);
    const QSignalBlocker quiet(zoomBox_);
    zoomBox_->setChecked(checked);
    zoomBox_->setEnabled(enabled);
    // The menu's twin is checked with it.
    if (oknoMenu_) oknoMenu_->setChecked(checked);
  };
  if (!plan_)
    hooks.Profile = [this](view::TSheetTransform& t) {
      // The profile drawn last gives the chainage origin and the end; the current profile row the
      // comparison level.
      if (profile::HasSheet()) {
        const profile::TProfileSheetState& st = profile::Sheet().State;
        t.ChainageOriginX = st.SheetStartX;
        t.Profile.EndChainage = st.EndMb;
      }
      // A profile table that is not open reads as no profile: the pointer is no command to stop.
      try {
        t.Profile.FromEnd = data::ProfileDrawDirection() == "K";
        const double datum = p_.DM ? p_.DM->Profile.Fields(data::field::RTp).AsFloat() : 0;
        t.Profile.Datum = std::isfinite(datum) ? datum : 0;
      } catch (const std::exception&) {
        t.Profile = {};
      }
    };
  pane_->SetPointerHooks(std::move(hooks));
}

void SheetWindow::ZoomSwitchClicked(bool on) {
  p_.Controls.SetChecked(controls_.CBZoom, on);
  pane_->SetZoomSwitch(on);
}

void SheetWindow::BuildPaneMenu() {
  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenu1");
  auto item = [this](const char* name, const char* caption, std::function<void()> run) {
    QAction* a = popup_->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
  };
  item("HomeMenu", "Lewy brzeg profilu    <Home>", [this] { pane_->LeftEdge(); });
  item("EndMenu", "Prawy brzeg profilu   <End>", [this] { pane_->RightEdge(); });
  item("PageUpMenu", "Powiększenie <Pg Up>", [this] { pane_->StepZoom(-1); });
  item("PgDnMenu", "Pomniejszenie <Pg Dn>", [this] { pane_->StepZoom(1); });
  item("ZoomAllMenu", "Całość", [this] { pane_->Whole(); });
  popup_->addSeparator();
  // The item turns the switch the other way; the switch checks the item.
  oknoMenu_ = item("OknoMenu", "Wskazanie obszaru  <Ctrl + M.Left>",
                   [this] { ZoomSwitchClicked(!p_.Controls.Checked(controls_.CBZoom)); });
  oknoMenu_->setCheckable(true);
  oknoMenu_->setChecked(p_.Controls.Checked(controls_.CBZoom));
  for (QWidget* pane : {static_cast<QWidget*>(pane_), static_cast<QWidget*>(pane2_)}) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& at) {
              // While the editor is on, the pane's menu is the editor's.
              QMenu* menu = editor_ && editor_->On() ? &editor_->EditMenu() : popup_;
              menu->popup(pane->mapToGlobal(at));
            });
  }
}

void SheetWindow::RepaintNetworkGrid() {
  // The network sheet's parameter grid, both its parts, wherever its window stands.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    QWidget* sheet = top->objectName() == "FormSiec" ? top : top->findChild<QWidget*>("FormSiec");
    if (!sheet) continue;
    for (const char* name : {"DBGrid3", "DBGrid13"})
      if (auto* grid = sheet->findChild<QAbstractItemView*>(name)) grid->viewport()->update();
  }
}

void SheetWindow::SplitClicked(bool on) {
  p_.Controls.SetChecked(controls_.CBSplitter, on);
  pane2_->setVisible(on);
  const bool first = !splitInitialised_;
  if (first) {
    splitInitialised_ = true;
    // The first split gives pane 2 half of the view.
    if (on) {
      const int total = pane_->height();
      splitter_->setSizes({total - total / 2, total / 2});
    }
  }
  pane_->SplitChanged(on, first);
}

void SheetWindow::FollowSplitSwitch() {
  // Held while the editor is on: the editor takes the whole sheet.
  const QSignalBlocker quiet(splitBox_);
  splitBox_->setEnabled(p_.Controls.Enabled(controls_.CBSplitter));
  splitBox_->setChecked(p_.Controls.Checked(controls_.CBSplitter));
}

void SheetWindow::UpdatePaneCursor() {
  const bool picking = p_.Controls.Checked(controls_.SBVodura) || p_.Controls.Checked(controls_.SBImport) ||
                       (maps_ && maps_->PickingPoint());
  Qt::CursorShape shape = Qt::PointingHandCursor;
  switch (shell::PaneCursorOf(picking, panel_->Logic().Background())) {
    case shell::TPaneCursor::HandPoint: shape = Qt::PointingHandCursor; break;
    case shell::TPaneCursor::Arrow: shape = Qt::ArrowCursor; break;
    case shell::TPaneCursor::Cross: shape = Qt::CrossCursor; break;
  }
  pane_->setCursor(shape);
  pane2_->setCursor(shape);
}

void SheetWindow::ShowHistory() {
  for (const auto& [id, button] : buttons_) button->setEnabled(p_.Controls.Enabled(id));
  for (const auto& [id, label] : labels_) label->setText(QString::fromStdString(p_.Controls.Text(id)));
}

}  // namespace shell::qt
