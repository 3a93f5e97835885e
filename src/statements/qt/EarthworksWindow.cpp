#include "statements/qt/EarthworksWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "statements/Earthworks.h"
#include "statements/StatementDriver.h"
#include "statements/qt/ScopeControls.h"

namespace statements::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

struct Column {
  const char* field;
  const char* title;
  int width;
};

// The model's columns: the four every tab shows, then the dimensions, then the volumes.
constexpr Column kColumns[] = {
    {"Lp", "Profil", 56},  {"Mb", "Mb", 62},     {"LR", "DL", 56},      {"OID", "Odc.", 96},
    {"DR", "Szer.", 50},   {"NP", "Nach. [ ° ]", 70}, {"Pods", "Pods", 46}, {"Obs", "Obs", 46},
    {"S1", "S1", 50},      {"S2", "S2", 50},     {"Z1", "Z1", 50},      {"Z2", "Z2", 50},
    {"Vr", "Vodc", 64},    {"Vc", "Vc", 72},     {"Dzkan", "Dzkan", 56}, {"Vk", "Vk", 56},
    {"Vck", "Vck", 64},    {"Hp", "Hp", 50},     {"Vp", "Vp", 56},      {"Vcp", "Vcp", 64},
};

std::vector<ui::GridColumn> ModelColumns() {
  std::vector<ui::GridColumn> out;
  for (const Column& c : kColumns) {
    ui::GridColumn g;
    g.fieldName = c.field;
    g.title = c.title;
    g.width = c.width;
    g.readOnly = true;
    out.push_back(std::move(g));
  }
  return out;
}

// The legend of the column names.
constexpr const char* kLegend =
    "Szer. - szerokość dna wykopu\n"
    "Nach. - nachylenie ścian wykopu\n"
    "Pods, Obs - grubość podsypki i obsypki\n"
    "S1, S2 - szerokość wykopu u góry na początku i na końcu odcinka\n"
    "Z1, Z2 - głębokość wykopu na początku i na końcu odcinka\n"
    "Vodc - objętość wykopu na odcinku (łącznie z rurą i podsypką)\n"
    "Vc - objętość wykopu od początku zestawienia\n"
    "Dzkan - średnica zewnętrzna rury z katalogu odcinków (gdy jest aktywny), w przeciwnym razie wymiar "
    "nominalny\n"
    "Vk - objętość rury, Vck - od początku zestawienia\n"
    "Hp - wysokość podsypki i obsypki\n"
    "Vp - objętość podsypki i obsypki, Vcp - od początku zestawienia";

}  // namespace

EarthworksWindow::EarthworksWindow(data::Program& program, EarthworksWindowLink link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      p_(program),
      link_(std::move(link)) {
  setObjectName("FormRoboty");
  setProperty("programWindow", true);
  resize(kWidth, 420);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  // The scope, then the statement's pages.
  auto* left = new QVBoxLayout();
  model_ = new qtgrid::CursorTableModel(p_.DZ->Roboty, ModelColumns(), &p_.Session, this);
  scope_ = new ScopeControls(p_, [this](const std::function<void()>& c) { Run(c); }, this);
  left->addWidget(scope_);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PageControl1");
  const std::vector<int> four{0, 1, 2, 3};
  struct Page {
    const char* grid;
    const char* title;
    std::vector<int> columns;
  };
  const Page pages[] = {{"DBGrid5", "ODCINKI", four},
                        {"DBGrid1", "WYMIARY", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                        {"DBGrid2", "OBJĘTOŚĆ", {0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19}}};
  for (size_t i = 0; i < 3; ++i) {
    auto* g = new qtgrid::CursorGridView(*model_, pages[i].columns, nullptr, tabs_);
    g->setObjectName(pages[i].grid);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grids_[i] = g;
    tabs_->addTab(g, QString::fromUtf8(pages[i].title));
  }
  tabs_->setCurrentIndex(2);
  left->addWidget(tabs_, 1);
  outer->addLayout(left, 1);

  // The side panel: the wall kind and terrain, the legend and the outputs.
  auto* side = new QVBoxLayout();
  auto group = [&](const char* name, std::initializer_list<const char*> items, QButtonGroup*& out,
                   int* setting) {
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    out = new QButtonGroup(this);
    int id = 0;
    for (const char* item : items) {
      auto* b = new QRadioButton(QString::fromUtf8(item), box);
      b->setObjectName(QString("%1%2").arg(name).arg(id));
      out->addButton(b, id++);
      row->addWidget(b);
    }
    out->button(*setting)->setChecked(true);
    connect(out, &QButtonGroup::idClicked, this, [this, setting](int item) {
      *setting = item;
      Run([this] { RefreshEarthworks(p_); });
    });
    side->addWidget(box);
  };
  TStatementState& state = StatementState(p_);
  group("RGZakres", {"całość", "pionowe", "trapezowe"}, range_, &state.EarthworksRange);
  group("RGTeren", {"istn.", "proj."}, terrain_, &state.EarthworksTerrain);
  auto* legendTitle = new QLabel("Komentarz do oznaczeń", this);
  legendTitle->setObjectName("Label1");
  side->addWidget(legendTitle);
  auto* legend = new QPlainTextEdit(QString::fromUtf8(kLegend), this);
  legend->setObjectName("Memo1");
  legend->setReadOnly(true);
  legend->setFixedWidth(230);
  side->addWidget(legend, 1);
  const std::pair<const char*, const char*> buttons[] = {{"BBDrukuj", "Drukowanie"}, {"BBTXT", "TXT"}, {"BBGDR", "GDR"}};
  const int modes[] = {0, 2, 1};
  auto* row = new QHBoxLayout();
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(buttons[i].second, this);
    b->setObjectName(buttons[i].first);
    const int mode = modes[i];
    const bool available = link_.Print && link_.PrintAvailable && link_.PrintAvailable(mode);
    b->setEnabled(available);
    b->setToolTip(available ? QString("Shift + Ctrl + P lub T") : QString::fromUtf8(kPrintLaterHint));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, mode] {
      if (link_.Print) link_.Print(mode);
    });
    row->addWidget(b);
  }
  side->addLayout(row);
  outer->addLayout(side);

  TStatementWindow& w = state.Window(TStatementKind::Earthworks);
  w.Exists = true;
  w.SetCaption = [this](const std::string& caption) { setWindowTitle(Q(caption)); };
  setWindowTitle(Q(FormatProjectCaption(p_, kEarthworksTitle)));
}

EarthworksWindow::~EarthworksWindow() {
  TStatementWindow& w = StatementState(p_).Window(TStatementKind::Earthworks);
  w.Exists = false;
  w.Visible = false;
  w.SetCaption = nullptr;
}

void EarthworksWindow::Run(const std::function<void()>& command) { model_->RunUserCommand(command); }

void EarthworksWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  StatementState(p_).Window(TStatementKind::Earthworks).Visible = true;
  scope_->Load();
  // Every show computes the statement afresh.
  Run([this] { RefreshEarthworks(p_); });
  if (!placed_) PlaceAtFirstShow();
}

void EarthworksWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (e->spontaneous()) return;
  StatementState(p_).Window(TStatementKind::Earthworks).Visible = false;
}

// As tall as the scope and the rows need (23 pixels a row) within the standard sheet height and
// the screen; centred on the main window, under its tool bar.
void EarthworksWindow::PlaceAtFirstShow() {
  placed_ = true;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  const QRect main = link_.MainWindowFrame ? link_.MainWindowFrame() : avail;
  const int standard = avail.height() < 701 ? 250 : 332;
  const int top = main.top() + 55 + 30;
  const int rows = p_.DZ->Roboty.Active() ? p_.DZ->Roboty.RecordCount() : 0;
  int height = scope_->sizeHint().height() + 23 * rows + 80;
  height = std::max(height, standard);
  height = std::min(height, std::max(standard, avail.bottom() - top));
  resize(width(), height);
  move(main.left() + (main.width() - width()) / 2, top);
}

}  // namespace statements::qt
