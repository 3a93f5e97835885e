/*
 * Builds the common frame of a statement window and keeps the statements' core told about it. The
 * constructor lays out scope, tabs and side column over one model of the shown cursor and
 * registers the window in the program's statement state, which the destructor undoes. Each show
 * that the program causes loads the scope, runs the derived window's Refresh as a user command,
 * places the window if it has not been placed, then calls AfterShow. The program must outlive the
 * window, as the destructor still writes to its state.
 */
#include "statements/qt/StatementWindow.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>

#include <algorithm>
#include <utility>

#include "data/Program.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "statements/qt/ScopeControls.h"

namespace statements::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The order of the columns is kept, because MakeGrid's callers pick model columns by their index.
std::vector<ui::GridColumn> ModelColumns(std::span<const StatementColumn> columns) {
  std::vector<ui::GridColumn> out;
  for (const StatementColumn& c : columns) {
    ui::GridColumn g;
    g.fieldName = c.Field;
    g.title = c.Title;
    g.width = c.Width;
    g.readOnly = true;
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

StatementWindow::StatementWindow(data::Program& program, StatementWindowLink link, TStatementKind kind,
                                 const char* objectName, int width, tables::Cursor& shown,
                                 std::span<const StatementColumn> columns, const std::string& title, QWidget* parent,
                                 bool withScope)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      p_(program),
      link_(std::move(link)),
      kind_(kind) {
  setObjectName(objectName);
  setProperty("programWindow", true);
  resize(width, 420);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  left_ = new QVBoxLayout();
  // The model is made before the scope controls, since Run goes through it and their commands end
  // in Run.
  model_ = new qtgrid::CursorTableModel(shown, ModelColumns(columns), &p_.Session, this);
  if (withScope) {
    scope_ = new ScopeControls(p_, [this](const std::function<void()>& c) { Run(c); }, this);
    left_->addWidget(scope_);
  }
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PageControl1");
  left_->addWidget(tabs_, 1);
  outer->addLayout(left_, 1);
  side_ = new QVBoxLayout();
  outer->addLayout(side_);

  TStatementWindow& w = StatementState(p_).Window(kind_);
  w.Exists = true;
  // The callback holds this window's pointer, so it must not stay in the state after the window is
  // gone.
  w.SetCaption = [this](const std::string& caption) { setWindowTitle(Q(caption)); };
  setWindowTitle(Q(FormatProjectCaption(p_, title)));
}

StatementWindow::~StatementWindow() {
  TStatementWindow& w = StatementState(p_).Window(kind_);
  // The state belongs to the program and lives on; clearing the callback keeps the core from
  // calling into a destroyed window.
  w.Exists = false;
  w.Visible = false;
  w.SetCaption = nullptr;
}

// Every grid made here works on the same model_, so several tabs can show different columns of one
// cursor.
qtgrid::CursorGridView* StatementWindow::MakeGrid(std::vector<int> columns, const char* name, QWidget* parent) {
  auto* g = new qtgrid::CursorGridView(*model_, std::move(columns), nullptr, parent);
  g->setObjectName(name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  return g;
}

void StatementWindow::AddOutputButtons() {
  auto* row = new QHBoxLayout();
  const std::pair<const char*, const char*> buttons[] = {{"BBDrukuj", "Drukowanie"}, {"BBTXT", "TXT"}, {"BBGDR", "GDR"}};
  // Modes follow the buttons' order, not their own: TXT is second with mode 2, GDR third with mode
  // 1.
  const int modes[] = {0, 2, 1};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(buttons[i].second, this);
    b->setObjectName(buttons[i].first);
    const int mode = modes[i];
    // Asked once, when the row is built; nothing here updates the enabling later.
    const bool available = link_.Print && link_.PrintAvailable && link_.PrintAvailable(mode);
    b->setEnabled(available);
    b->setToolTip("Shift + Ctrl + P lub T");
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, mode] {
      if (link_.Print) link_.Print(mode);
    });
    row->addWidget(b);
  }
  side_->addLayout(row);
}

void StatementWindow::Run(const std::function<void()>& command) { model_->RunUserCommand(command); }

void StatementWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A spontaneous event comes from the window system, such as restoring a minimised window, and
  // needs no new computation.
  if (e->spontaneous()) return;
  StatementState(p_).Window(kind_).Visible = true;
  if (scope_) scope_->Load();
  // Every show computes the statement afresh.
  Run([this] { Refresh(); });
  if (!placed_) {
    placed_ = true;
    const StatementPlacement how = Placement();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QRect main = link_.MainWindowFrame ? link_.MainWindowFrame() : avail;
    // The least height: 250 on a screen with under 701 usable pixels, otherwise 332.
    const int standard = avail.height() < 701 ? 250 : 332;
    const int top = main.top() + 55 + how.TopGap;
    const int header = scope_ ? scope_->sizeHint().height() : 0;
    // With a header of 150, 10 rows and Extra 80 this gives 150 + 230 + 80 = 460.
    int height = header + 23 * PlacementRows() + how.Extra;
    height = std::max(height, standard);
    // The room below `top` limits the height, but never to less than the standard one.
    height = std::min(height, std::max(standard, avail.bottom() - top));
    int left = main.left() + (main.width() - width()) / 2;
    if (how.AtMainLeft) {
      left = main.left();
      // With the screen ending at 1279, a 900 wide window starting at 600 would end at 1500, so it
      // moves to 379.
      if (left + width() > avail.right()) left = avail.right() - width();
    }
    resize(width(), height);
    move(left, top);
  }
  AfterShow();
}

void StatementWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Minimising also arrives here as a spontaneous event and leaves the window marked as visible.
  if (e->spontaneous()) return;
  StatementState(p_).Window(kind_).Visible = false;
}

}  // namespace statements::qt
