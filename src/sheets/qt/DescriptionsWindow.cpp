/*
 * Shows the descriptions list in a fixed-height window, with a kind filter, print buttons and
 * labels that repeat the current row's values. The control registry holds the filter choice: a
 * click writes it there, and the registry's listener then runs the filter, so a choice made by
 * program takes the same path. Showing the window starts a one-shot timer whose handler builds the
 * list; until then built_ stays false and project changes do not rebind the text column. Cursor
 * listeners keep the labels and the shown text column in step with the data, and the destructor
 * removes them.
 */
#include "sheets/qt/DescriptionsWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "compute/DescriptionList.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"

namespace sheets::qt {

namespace {

namespace field = data::field;

// The model's columns: the five before "Opis1", the three fields "Opis1" may show, then "Opis2".
constexpr int kTextChoices[3] = {5, 6, 7};
// Follows from the layout ModelColumns builds: five columns (0 to 4), three text choices (5 to 7),
// then this one. A column added before it must move these numbers too.
constexpr int kOpis2Column = 8;

// Turns the dictionary bits into a model column: 0 and 2 give 5, 1 gives 6, 3 gives 7. Bit 1
// counts only together with bit 0. The order must match the loop over 0, 1, 3 in ModelColumns.
int TextColumnOf(int dictionaryBits) { return (dictionaryBits & 3) == 3 ? 7 : (dictionaryBits & 1) ? 6 : 5; }

int Pos(int n) { return compute::DescriptionRowPosition(n); }

ui::Rgb ToRgb(Rgb c) { return ui::RgbOf(c.R, c.G, c.B); }

// Builds all three text choices into the model at once, so that a change of dictionary mode only
// hides and shows columns and the model need not be made again.
std::vector<ui::GridColumn> ModelColumns() {
  std::vector<ui::GridColumn> out;
  auto add = [&](const DescriptionColumn& c) {
    ui::GridColumn g;
    g.fieldName = c.Field;
    g.title = c.Title;
    g.width = c.Width;
    g.readOnly = true;
    if (c.Centred) g.alignment = tables::Field::Align::Center;
    out.push_back(std::move(g));
  };
  const auto basic = DescriptionColumns(0);
  for (int i = 0; i < kDescriptionTextColumn; ++i) add(basic[static_cast<size_t>(i)]);
  // One column for each distinct text field, in the order TextColumnOf counts on. Mode 2 is left
  // out because it shows the same column as 0.
  for (int bits : {0, 1, 3}) add(DescriptionColumns(bits)[kDescriptionTextColumn]);
  add(basic[kDescriptionTextColumn + 1]);
  return out;
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// The order matters: the model comes before the grid that shows it, and the registry is read last,
// when the filter buttons it checks exist.
DescriptionsWindow::DescriptionsWindow(data::Program& program, DescriptionsWindowLink link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      p_(program),
      link_(std::move(link)),
      logic_(program) {
  setObjectName("FormOpisy");
  // Closing deletes the object, so whoever keeps a pointer to the window must expect it to vanish;
  // the destructor then takes the listeners off.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("programWindow", true);
  // Its design width, narrower on a screen that has not got it (the grid gives way).
  setFixedHeight(kHeight);
  setMaximumWidth(kWidth);
  resize(kWidth, kHeight);
  logic_.Links = link_.Logic;
  // The grid does not exist yet. The lambda reads grid_ when it is called, so the link may be set
  // here but must not be used before the grid is made below.
  logic_.Links.FocusGrid = [this] { grid_->setFocus(Qt::OtherFocusReason); };
  // A caption refresh supplied by the caller has precedence; the window's own is only the
  // fallback.
  if (!logic_.Links.RefreshWindowCaptions) logic_.Links.RefreshWindowCaptions = [this] { Caption(); };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName("PanelAll");
  outer->addWidget(panel);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(4, 4, 4, 4);

  // The kind filter and the print buttons.
  auto* top = new QHBoxLayout();
  auto* rg = new QGroupBox(panel);
  rg->setObjectName("RGOpis");
  auto* rgRow = new QHBoxLayout(rg);
  rgRow->setContentsMargins(6, 2, 6, 2);
  filter_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(kDescriptionFilterItems.size()); ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kDescriptionFilterItems[static_cast<size_t>(i)]), rg);
    b->setObjectName(QString("RGOpis%1").arg(i));
    filter_->addButton(b, i);
    rgRow->addWidget(b);
  }
  top->addWidget(rg, 1);
  const std::pair<const char*, const char*> buttons[] = {{"BBDrukuj", "Drukowanie"}, {"BBGDR", "GDR"}, {"BBTXT", "TXT"}};
  for (int mode = 0; mode < 3; ++mode) {
    auto* b = new QPushButton(buttons[mode].second, panel);
    b->setObjectName(buttons[mode].first);
    // Needs both functions present and a yes for this mode. It is asked once, here, so a command
    // that becomes available later does not enable the button of an open window.
    const bool available = link_.Print && link_.PrintAvailable && link_.PrintAvailable(mode);
    b->setEnabled(available);
    b->setToolTip("Shift + Ctrl + P lub T");
    // A click on a print button leaves the keyboard focus where it was, for example on the list's
    // current cell.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, mode] {
      if (link_.Print) link_.Print(mode);
    });
    top->addWidget(b);
  }
  v->addLayout(top);

  // The current row's data.
  auto* box = new QGroupBox("Dane obiektu", panel);
  box->setObjectName("GroupBox1");
  auto* g = new QGridLayout(box);
  g->setContentsMargins(6, 2, 6, 2);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(1);
  // Makes a value label and enters it in texts_ with its field name; ShowCurrentRow fills the
  // labels from that list, so a new value needs no other code.
  auto value = [&](const char* name, const char* fieldName, bool right) {
    auto* l = new QLabel(box);
    l->setObjectName(name);
    l->setMinimumWidth(70);
    if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texts_.push_back({l, fieldName});
    return l;
  };
  auto caption = [&](const char* text) { return new QLabel(QString::fromUtf8(text), box); };
  g->addWidget(value("DBTextTyp", "N32", false), 0, 0);
  g->addWidget(value("DBTextRodz", "N33", false), 1, 0);
  g->addWidget(caption("Oznaczenie:"), 2, 0);
  g->addWidget(value("DBTextMat", "N36", false), 2, 1);
  const std::array<std::array<const char*, 3>, 3> levels = {{{"mb:", "DBTextMb", "N8"},
                                                             {"Rz. ter.:", "DBTextRTp", "N18"},
                                                             {"Rz. sieci:", "DBTextRN4", "N22"}}};
  const std::array<std::array<const char*, 3>, 3> utility = {{{"Rz. stropu:", "DBText_RC3", "N80"},
                                                              {"Rz. osi:", "DBText_RC1", "N78"},
                                                              {"Rz. dna:", "DBText_RC2", "N79"}}};
  const std::array<std::array<const char*, 3>, 3> sizes = {{{"Szer.", "DBText_Dn", "N85"},
                                                            {"Wys.", "DBText_Dw", "N86"},
                                                            {"Odstęp:", "DBTextK3", "N25"}}};
  for (int r = 0; r < 3; ++r) {
    g->addWidget(caption(levels[r][0]), r, 2);
    g->addWidget(value(levels[r][1], levels[r][2], true), r, 3);
    g->addWidget(caption(utility[r][0]), r, 4);
    g->addWidget(value(utility[r][1], utility[r][2], false), r, 5);
    g->addWidget(caption(sizes[r][0]), r, 6);
    g->addWidget(value(sizes[r][1], sizes[r][2], false), r, 7);
    g->addWidget(caption("[m]"), r, 8);
  }
  g->setColumnStretch(9, 1);
  v->addWidget(box);

  // The list.
  model_ = new qtgrid::CursorTableModel(p_.DM->Opisy, ModelColumns(), &p_.Session, this);
  // Set before the grid is made, because the list of shown columns below uses it.
  // BindDescriptionFields later compares against it to see whether anything changed.
  boundText_ = TextColumnOf(logic_.DictionaryBits());
  // Colours a cell in two steps: the plain row colours first, then, for the type column of kinds
  // that carry a band, the collision colours over them. The grid may paint without a project or
  // profile row, so both cursors are tested before a value is read.
  ui::CellPainter painter = [this](const ui::GridRow& row, int column, const ui::CellState& state, ui::CellLook& look) {
    const bool focused = state.selected && state.focused;
    look.background = ToRgb(focused ? (isActiveWindow() ? colour::Navy : colour::Gray) : colour::Yellow);
    look.textColour = ToRgb(focused ? colour::White : colour::Black);
    // Other columns and kinds keep the plain colours and skip the cursor reads and the collision
    // test.
    if (column != kDescriptionTypeColumn || !BandPaintedKind(row.Text(Pos(9)))) return;
    tables::Cursor& projects = p_.DM->Projekty;
    tables::Cursor& profile = p_.DM->Profile;
    DescriptionBand band;
    band.PipeSize = row.Float(Pos(20));
    band.NetworkLevel = row.Float(Pos(22));
    const bool hasProject = projects.Active() && !projects.IsEmpty();
    const bool hasProfile = profile.Active() && !profile.IsEmpty();
    band.LevelsAtAxis = hasProject && std::lround(projects.Fields(field::Kt).AsFloat()) > 0;
    // A missing profile row is treated like an empty level in it: the first argument is true in
    // both cases, and the zero passed as the profile's level is only a filler.
    band.Clearance = DescriptionClearance(!hasProfile || profile.Fields(field::RN4).IsNull(),
                                          hasProfile ? profile.Fields(field::RN4).AsFloat() : 0,
                                          hasProject ? projects.Fields(field::RN4).AsFloat() : 0);
    const bool hit = DescriptionCollides(band, row.Float(Pos(78)), row.Float(Pos(86)));
    const DescriptionTypeCell c = PaintDescriptionTypeCell(focused, isActiveWindow(), hit);
    look.background = ToRgb(c.Fill);
    look.textColour = ToRgb(c.Font);
  };
  std::vector<int> shown{0, 1, 2, 3, 4, boundText_, kOpis2Column};
  grid_ = new qtgrid::CursorGridView(*model_, shown, std::move(painter), panel);
  grid_->setObjectName("DBGrid1");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setTabKeyNavigation(true);
  // Silver where no row stands, so an empty list shows a silver grid.
  QPalette pal = grid_->palette();
  pal.setColor(QPalette::Base, QColor(192, 192, 192));
  grid_->setPalette(pal);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  v->addWidget(grid_, 1);

  timer_ = new QTimer(this);
  timer_->setObjectName("TimerOpisy");
  timer_->setSingleShot(true);
  timer_->setInterval(kDescriptionsTimerMs);
  connect(timer_, &QTimer::timeout, this, [this] { BuildList(); });
  connect(model_, &qtgrid::CursorTableModel::currentRowChanged, this, [this] { ShowCurrentRow(); });
  connect(filter_, &QButtonGroup::idClicked, this, [this](int id) { OnFilterChosen(id); });

  // The listener holds a guarded pointer, so a call that arrives after the window is gone does
  // nothing.
  QPointer<DescriptionsWindow> self(this);
  listener_ = p_.DM->Opisy.AddListener([self](tables::Cursor&, tables::CursorEvent) {
    if (self) self->ShowCurrentRow();
  });
  // The project's dictionary mode may change through any cursor over the projects: the text
  // column follows.
  tables::Cursor& project = p_.DM->Projekty;
  // Plain state changes, such as entering edit, are skipped. Before the list is built nothing is
  // done either, because BuildList binds the column itself.
  projectListener_ = project.AddListener([this](tables::Cursor&, tables::CursorEvent e) {
    if (e != tables::CursorEvent::StateChanged && built_) BindDescriptionFields();
  });
  projectRowListener_ = project.AddRowListener([this](tables::Cursor&, const tables::Cursor::RowNotice&) {
    if (built_) BindDescriptionFields();
  });
  ui::Controls& ui = p_.Controls;
  controlsListener_ = ui.AddListener(ctl::FormOpisy.Window, [this](std::string_view window, std::string_view control) {
    if (window == ctl::FormOpisy.Name) SyncFromRegistry(control);
  });
  // While syncing_ is above zero SyncFromRegistry returns at once, so this reset does not count as
  // a click and does not run the filter.
  ++syncing_;
  ui.SetItemIndex(ctl::FormOpisy.RGOpis, 0);  // "Całość" at creation
  --syncing_;
  // An empty name checks the button that matches the registry but runs no filter; the list is
  // built later by the timer.
  SyncFromRegistry("");
  ui.SetChecked(ctl::FormOpisy.exists, true);
}

// The cursors and the registry belong to the program and not to this window, and most of the
// listeners hold a bare this, so they must go before the object does.
DescriptionsWindow::~DescriptionsWindow() {
  p_.DM->Opisy.RemoveListener(listener_);
  p_.DM->Projekty.RemoveListener(projectListener_);
  p_.DM->Projekty.RemoveRowListener(projectRowListener_);
  p_.Controls.RemoveListener(controlsListener_);
  p_.Controls.SetChecked(ctl::FormOpisy.exists, false);
}

// Only a show made by the program starts the list anew; a restore by the window system is
// spontaneous and leaves it alone. built_ is cleared before the logic runs, so project events in
// between do not rebind columns.
void DescriptionsWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  setWindowTitle(Q(p_.Hooks.FormatGroupCaption ? p_.Hooks.FormatGroupCaption(kDescriptionsCaptionWord)
                                               : std::string(kDescriptionsCaptionWord)));
  move(link_.MainWindowLeft ? link_.MainWindowLeft() : x(), kTop);
  built_ = false;
  logic_.Shown();
  ShowCurrentRow();
  timer_->start();
}

// Stops a build that is still waiting, so that the list is not built for a window that has just
// closed.
void DescriptionsWindow::closeEvent(QCloseEvent* e) {
  timer_->stop();
  QWidget::closeEvent(e);
}

void DescriptionsWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) logic_.Activated();
  // The focused cell's colour tells whether the list is the active window.
  grid_->viewport()->update();
}

// The column is bound after the logic has run, so it follows the mode as that run leaves it.
// built_ is set only then, which lets the project listeners take over from here.
void DescriptionsWindow::BuildList() {
  timer_->stop();
  logic_.TimerFired();
  BindDescriptionFields();
  built_ = true;
  ShowCurrentRow();
}

// The filter is applied again only when the list is built and FollowAuxProfile returns true. The
// rows are refreshed before the labels, so these show the renewed row.
void DescriptionsWindow::RefreshList() {
  if (built_ && logic_.FollowAuxProfile()) logic_.ApplyFilter(p_.Controls.ItemIndex(ctl::FormOpisy.RGOpis));
  if (p_.DM->Opisy.Active()) p_.DM->Opisy.Refresh();
  Caption();
  ShowCurrentRow();
}

// Shows one of the three text columns and puts it where the last one stood. From mode 0 to mode 3,
// bound is 7 and boundText_ 5: column 7 is shown, 5 and 6 are hidden, and 7 moves to the place 5
// had.
void DescriptionsWindow::BindDescriptionFields() {
  const int bound = TextColumnOf(logic_.DictionaryBits());
  if (bound == boundText_) return;
  for (int c : kTextChoices) grid_->setColumnHidden(c, c != bound);
  QHeaderView* h = grid_->horizontalHeader();
  // The move works with visual positions, so both columns are translated first; model indexes
  // would be wrong after an earlier move.
  h->moveSection(h->visualIndex(bound), h->visualIndex(boundText_));
  boundText_ = bound;
}

void DescriptionsWindow::Caption() {
  if (p_.Hooks.FormatGroupCaption) setWindowTitle(Q(p_.Hooks.FormatGroupCaption(kDescriptionsCaptionWord)));
}

// Blanks the labels when the cursor is closed, empty or past its end, so values of a row that is
// no longer current do not stay on screen.
void DescriptionsWindow::ShowCurrentRow() {
  tables::Cursor& c = p_.DM->Opisy;
  const bool row = c.Active() && !c.IsEmpty() && !c.Eof();
  for (auto& [label, name] : texts_) label->setText(row ? Q(c.FieldByName(name).DisplayText()) : QString());
}

// Brings the buttons in line with the registry and, when the filter itself was named, runs it.
// Changes to the window's other controls are ignored.
void DescriptionsWindow::SyncFromRegistry(std::string_view control) {
  if (syncing_) return;
  if (!control.empty() && control != ctl::FormOpisy.RGOpis.Name) return;
  const int item = p_.Controls.ItemIndex(ctl::FormOpisy.RGOpis);
  ++syncing_;
  if (QAbstractButton* b = filter_->button(item)) b->setChecked(true);
  --syncing_;
  // A choice made through the registry is a click on the group, as on screen.
  if (!control.empty()) {
    model_->RunUserCommand([&] { logic_.FilterClicked(item); });
    ShowCurrentRow();
  }
}

// Only writes the registry. The filtering comes back through the listener and SyncFromRegistry, so
// it must not be started here as well or it would run twice.
void DescriptionsWindow::OnFilterChosen(int item) { p_.Controls.SetItemIndex(ctl::FormOpisy.RGOpis, item); }

}  // namespace sheets::qt
