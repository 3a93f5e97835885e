/*
 * Builds the earthworks window: three tabs that show different columns of one statement, and a
 * side panel with two radio groups, a legend and the output buttons. The groups write straight
 * into the program's statement state and then recompute, so the choice outlives the window and is
 * shown again when it next opens. Loading and running come from the base class, which calls back
 * through Refresh and PlacementRows.
 */
#include "statements/qt/EarthworksWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "data/Program.h"
#include "data/StatementCursors.h"
#include "platform/qt/TwinGridView.h"
#include "statements/Earthworks.h"

namespace statements::qt {

namespace {

// The model's columns: the four every tab shows, then the dimensions, then the volumes.
constexpr StatementColumn kColumns[] = {
    {"Lp", "Profil", 56},  {"Mb", "Mb", 62},     {"LR", "DL", 56},      {"OID", "Odc.", 96},
    {"DR", "Szer.", 50},   {"NP", "Nach. [ ° ]", 70}, {"Pods", "Pods", 46}, {"Obs", "Obs", 46},
    {"S1", "S1", 50},      {"S2", "S2", 50},     {"Z1", "Z1", 50},      {"Z2", "Z2", 50},
    {"Vr", "Vodc", 64},    {"Vc", "Vc", 72},     {"Dzkan", "Dzkan", 56}, {"Vk", "Vk", 56},
    {"Vck", "Vck", 64},    {"Hp", "Hp", 50},     {"Vp", "Vp", 56},      {"Vcp", "Vcp", 64},
};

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

EarthworksWindow::EarthworksWindow(data::Program& program, StatementWindowLink link, QWidget* parent)
    : StatementWindow(program, std::move(link), TStatementKind::Earthworks, "FormRoboty", kWidth, program.DZ->Roboty,
                      kColumns, kEarthworksTitle, parent) {
  const std::vector<int> four{0, 1, 2, 3};
  struct Page {
    const char* grid;
    const char* title;
    std::vector<int> columns;
  };
  // The numbers are positions in kColumns: 0 to 3 are shared by all tabs, 4 to 11 are the
  // dimensions, 12 to 19 the volumes. Inserting or moving a column there shifts these lists too.
  const Page pages[] = {{"DBGrid5", "ODCINKI", four},
                        {"DBGrid1", "WYMIARY", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                        {"DBGrid2", "OBJĘTOŚĆ", {0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19}}};
  for (size_t i = 0; i < 3; ++i) {
    auto* g = MakeGrid(pages[i].columns, pages[i].grid, tabs_);
    grids_[i] = g;
    tabs_->addTab(g, QString::fromUtf8(pages[i].title));
  }
  tabs_->setCurrentIndex(2);

  // The side panel: the wall kind and terrain, the legend and the outputs.
  QVBoxLayout* side = side_;
  // Makes one boxed radio group bound to a setting. The click handler keeps the pointer, so the
  // setting has to live as long as the window; out is a reference, so the member itself receives
  // the new group.
  auto group = [&](const char* name, std::initializer_list<const char*> items, QButtonGroup*& out,
                   int* setting) {
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    out = new QButtonGroup(this);
    // Button ids count from 0 in the order of the captions and are the stored values: clicking
    // "pionowe" sets EarthworksRange to 1. Reordering the captions would change what a stored
    // value means.
    int id = 0;
    for (const char* item : items) {
      auto* b = new QRadioButton(QString::fromUtf8(item), box);
      b->setObjectName(QString("%1%2").arg(name).arg(id));
      out->addButton(b, id++);
      row->addWidget(b);
    }
    // The setting must be one of the ids, as button() returns null for any other. Checking a
    // button from code does not emit idClicked, so building the window starts no computation.
    out->button(*setting)->setChecked(true);
    connect(out, &QButtonGroup::idClicked, this, [this, setting](int item) {
      *setting = item;
      // The setting is stored before this call, so the refresh can already work with the new
      // choice.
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
  // The stretch factor gives the legend the spare height of the panel.
  side->addWidget(legend, 1);
  AddOutputButtons();
}

void EarthworksWindow::Refresh() { RefreshEarthworks(p_); }

// A closed cursor counts as no rows, so the record count is asked only of an open one.
int EarthworksWindow::PlacementRows() const { return p_.DZ->Roboty.Active() ? p_.DZ->Roboty.RecordCount() : 0; }

}  // namespace statements::qt
