/*
 * Keeps at most one usable window per configuration group, builds it when first asked for, and
 * shows it either on its own or inside a sheet window's scroller. A window of its own goes through
 * Make, Fill and show, a docked one through Make, Fill and DockInto; both paths end in Activated,
 * which closes the rival windows and records the active group. Program notifications arrive
 * through the listener registered in the constructor and refill or recolour what is open. The
 * windows are held by QPointer, so a destroyed one reads as null and the next request builds
 * another.
 */
#include "shell/qt/ConfigWindows.h"

#include <QApplication>
#include <QKeySequence>
#include <QScrollArea>
#include <QShortcut>
#include <QWidget>

#include "data/ControlNames.h"
#include "data/Program.h"
#include "shell/ConfigWindows.h"
#include "shell/OptionsWindow.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ConfigWindowKinds.h"

namespace shell::qt {

namespace {

// Zero marks a command that opens none of these windows; WindowOf and Toggle stop on it.
int GroupOf(MainCommand c) {
  switch (c) {
    case MainCommand::DrawingConfig: return kGroupDrawingConfig;
    case MainCommand::Options: return kGroupOptions;
    case MainCommand::TableConfig: return kGroupTableConfig;
    default: return 0;
  }
}

const char* TitleOf(int group) {
  switch (group) {
    case kGroupDrawingConfig: return "Konfiguracja rysunku";
    case kGroupOptions: return "Ustawienie opcji";
    default: return "Konfiguracja tabeli";
  }
}

}  // namespace

// The main window is the QObject parent and so deletes this object; the program must still exist
// then, because the destructor takes the listener back.
ConfigWindows::ConfigWindows(data::Program& p, QWidget& main) : QObject(&main), p_(p), main_(main) {
  p_.AddListener(this);
}

ConfigWindows::~ConfigWindows() { p_.RemoveListener(this); }

void ConfigWindows::CurrentProjectApplied() {
  // Windows with hidden contents are skipped, since Open and Dock fill them anyway before they
  // show again.
  for (ConfigWindow* w : {static_cast<ConfigWindow*>(drawing_.data()), static_cast<ConfigWindow*>(options_.data()),
                          static_cast<ConfigWindow*>(table_.data())})
    if (w && w->ContentsVisible()) {
      w->setWindowTitle(QString::fromStdString(FormatProjectCaption(TitleOf(w->Group()), GatherCaptionFacts(p_))));
      w->Refresh();
    }
}

void ConfigWindows::ProjectSummaryShown() {
  ui::Controls& ui = p_.Controls;
  if (!options_ || !ui.Checked(ctl::FormOpcje.exists) || !ui.Visible(ctl::FormOpcje.PageControl1)) return;
  // The enable states are worked out first and then copied to the widgets by Sync; in the other
  // order the widgets would keep the earlier states.
  UpdateOptionControlStates(p_);
  options_->Sync();
}

void ConfigWindows::ProgramChanged(const data::TChanges& changes) {
  if (changes.LayerColours && drawing_) drawing_->ShowLayerColours();
}

ConfigWindow* ConfigWindows::Window(int group) const {
  ConfigWindow* w = nullptr;
  switch (group) {
    case kGroupDrawingConfig: w = drawing_; break;
    case kGroupOptions: w = options_; break;
    case kGroupTableConfig: w = table_; break;
    default: break;
  }
  // A closing window may still sit in its QPointer, yet it counts as missing here, so Make builds
  // a new one instead of reviving it.
  return w && !w->Closing() ? w : nullptr;
}

ConfigWindow& ConfigWindows::Make(int group) {
  if (ConfigWindow* w = Window(group)) return *w;
  ConfigWindow* w = nullptr;
  // The assignment overwrites a pointer to a window still closing, so the later destruction of
  // that one does not clear the new entry.
  if (group == kGroupDrawingConfig) w = drawing_ = new DrawingConfigWindow(p_, &main_);
  else if (group == kGroupOptions) w = options_ = new OptionsWindow(p_, &main_);
  else w = table_ = new TableConfigWindow(p_, &main_);
  w->Activated = [this](ConfigWindow& win) { Activated(win); };
  // Its own key pressed again while it is the active window closes it.
  const MainCommand command = group == kGroupDrawingConfig ? MainCommand::DrawingConfig
                              : group == kGroupOptions     ? MainCommand::Options
                                                           : MainCommand::TableConfig;
  // The shortcut is a child of the window and goes away with it. The command must have an entry
  // with a key, as the result of the lookup is used directly.
  auto* key = new QShortcut(QKeySequence(QString::fromLatin1(FindMainCommand(command)->Key)), w);
  connect(key, &QShortcut::activated, w, [this, command] { Toggle(command); });
  // Centred on the screen's width, at the main window's left when it stands anywhere.
  w->move(main_.frameGeometry().left(), main_.frameGeometry().top() + 95);
  return *w;
}

void ConfigWindows::Fill(ConfigWindow& w, bool inPlan) {
  const std::string caption = FormatProjectCaption(TitleOf(w.Group()), GatherCaptionFacts(p_));
  // The windows have no common Open: the drawing window alone takes the plan flag, so the concrete
  // type is found by cast.
  if (auto* d = dynamic_cast<DrawingConfigWindow*>(&w)) d->Open(caption, inPlan);
  else if (auto* o = dynamic_cast<OptionsWindow*>(&w)) o->Open(caption);
  else if (auto* t = dynamic_cast<TableConfigWindow*>(&w)) t->Open(caption);
}

void ConfigWindows::Open(ConfigWindow& w) {
  // Shown on its own, the drawing window starts with the profile style; the plan style comes only
  // from a Dock call with inPlan set.
  Fill(w, false);
  w.show();
  w.raise();
  w.activateWindow();
  // Activation may come later from the window system; the rules hold from now on.
  Activated(w);
}

ConfigWindow& ConfigWindows::Dock(int group, QScrollArea& host, bool inPlan, std::function<void()> released) {
  ConfigWindow& w = Make(group);
  Fill(w, inPlan);
  w.DockInto(&host);
  // The callback is replaced at each docking, so it belongs to the host that took the window last.
  w.Released = std::move(released);
  // Docked, it is activated as it shows: the others close.
  Activated(w);
  return w;
}

void ConfigWindows::Activated(ConfigWindow& w) {
  CloseConfigWindows(w.Group());
  if (ActiveGroup) {
    // Open calls this directly and the window's own activation may call it again. The test keeps
    // the second call harmless: with group 2 active and a window of group 5, the first call leaves
    // previous 2 and active 5, and the second changes neither.
    if (*ActiveGroup != w.Group() && PreviousGroup) *PreviousGroup = *ActiveGroup;
    *ActiveGroup = w.Group();
  }
}

ConfigWindow* ConfigWindows::WindowOf(MainCommand command) const {
  const int group = GroupOf(command);
  return group ? Window(group) : nullptr;
}

void ConfigWindows::Toggle(MainCommand command) {
  const int group = GroupOf(command);
  if (!group) return;
  ConfigWindow& w = Make(group);
  if (!w.ContentsVisible()) {
    Open(w);
  } else if (QApplication::activeWindow() == &w) {
    w.close();
  } else {
    // While docked, the contents stand in the sheet window, so that top-level window is the one to
    // bring forward.
    QWidget* target = w.DockedIn() ? w.DockedIn()->window() : &w;
    target->raise();
    target->activateWindow();
  }
}

void ConfigWindows::CloseConfigWindows(int exceptGroup) {
  CloseOwnWindows(exceptGroup);
  if (CloseOtherWindows) CloseOtherWindows(exceptGroup);
}

void ConfigWindows::CloseOwnWindows(int exceptGroup) {
  for (int g : {kGroupDrawingConfig, kGroupOptions, kGroupTableConfig})
    if (g != exceptGroup)
      if (ConfigWindow* w = Window(g); w && w->ContentsVisible()) w->close();
}

bool ConfigWindows::CollapseShown() {
  for (int g : {kGroupDrawingConfig, kGroupOptions, kGroupTableConfig})
    if (ConfigWindow* w = Window(g); w && w->ContentsVisible()) {
      w->ClickTop();
      return true;
    }
  return false;
}

}  // namespace shell::qt
