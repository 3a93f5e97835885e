/*
 * Runs the plan window's map controls: a list of bitmap maps with calibration, one DXF map with
 * its layers and filters, and the coordinate origin. The selected bitmap's number lives in one
 * spin box, and SelectMap reuses or loads its picture and refreshes the list window. Control
 * states are mirrored in the registry p_.Controls, whose listener brings outside changes back.
 * busy_ and filling_ mark writes made by the code itself, so that the signals they raise are not
 * taken for the user's. The list window edits the shared list and reports through ListChanged,
 * Replace or SelectMap.
 */
#include "shell/sheetwindow/qt/PlanMapControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <exception>

#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "editor/MapImport.h"
#include "editor/qt/SheetEditor.h"
#include "platform/ui/ShellServices.h"
#include "shell/sheetwindow/SheetMarks.h"
#include "shell/sheetwindow/qt/MapImportPanel.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/DisplayPainter.h"
#include "map/DxfMapInstall.h"
#include "view/FormView.h"
#include "view/SheetPointer.h"
#include "view/qt/GridWheelZoom.h"
#include "map/qt/MapPictureLayer.h"
#include "view/qt/SheetPane.h"

namespace shell::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// Controls of the map group that the registry does not name yet.
const ui::ControlId kUcs{ctl::PlanView.Name, "CBUCS2"};
const ui::ControlId kMode{ctl::PlanView.Name, "RGMapa"};

// Shown until a first point is picked, and compared as text by UpdateDistance and Calibrate, so
// the label and the tests must use this same constant.
constexpr const char* kNoPoint = "X, Y";
// These are the ids of the two radio buttons, given in the order they are created, and also the
// item index stored for RGMapa.
constexpr int kModeDxf = 0, kModeBmp = 1;

// A handler's failure is said in the hint strip; it never leaves the handler.
template <class F>
void Guarded(ui::ShellServices& shell, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    shell.ShowHintStrip(ui::kHintWarning, e.what());
  }
}

// Both shows a number cell and tells whether it was edited: CellEdited compares the cell's text
// with this result, so the two must go on using the same format.
std::string Fixed3(long double v) { return FormatFixedDot(double(v), 3); }

void Ink(QLineEdit* edit, const QColor& colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, colour);
  edit->setPalette(palette);
}

}  // namespace

// Tells the list whose row's cell editor is open, for the row's marker.
class MapGridDelegate : public QStyledItemDelegate {
 public:
  // The list window is both the delegate's parent and the target of its calls.
  explicit MapGridDelegate(MapListWindow& list) : QStyledItemDelegate(&list), list_(&list) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The model counts rows from 0 and the list's editing row from 1, so that 0 can mean that no
    // editor is open.
    if (editor && list_) list_->SetEditingRow(index.row() + 1);
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    QStyledItemDelegate::destroyEditor(editor, index);
    if (list_) list_->SetEditingRow(0);
  }
  // The list is going: an editor closed with its grid tells nobody.
  void Forget() { list_ = nullptr; }

 private:
  MapListWindow* list_;
};

// ---------------------------------------------------------------------------------------------
// The map list window.

MapListWindow::MapListWindow(PlanMapControls& owner, QWidget* parent) : QFrame(parent), owner_(owner) {
  setObjectName("PanelMap");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(3);
  // Column 0 is the marker, 1 the file, and 2 to 4 are the entry's Cells 0 to 2, hence the "column
  // - 2" used throughout.
  grid_ = new QTableWidget(1, 5, this);
  grid_->setObjectName("SGridMapa");
  grid_->setHorizontalHeaderLabels({"", "Nazwa pliku", "kalibracja X", "kalibracja Y", "Skala"});
  grid_->verticalHeader()->hide();
  grid_->setColumnWidth(0, 14);
  grid_->setColumnWidth(1, 220);
  grid_->setColumnWidth(2, 100);
  grid_->setColumnWidth(3, 100);
  grid_->setColumnWidth(4, 70);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->installEventFilter(this);
  delegate_ = new MapGridDelegate(*this);
  grid_->setItemDelegate(delegate_);
  // Shift with the wheel zooms the plan; the wheel alone scrolls the list.
  view::qt::ZoomSheetByWheel(grid_, owner.Pane(), view::qt::TGridWheel::ShiftZoomOnly);
  v->addWidget(grid_);
  // Fill and the marker updates raise itemChanged as well; without the filling_ test each refill
  // would be handled as typing.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) Guarded(owner_.Services(), [&] { CellEdited(item->row(), item->column()); });
  });
  // Grid rows count from 0 and maps from 1, with 0 kept for no map.
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
    Guarded(owner_.Services(), [&] { owner_.SelectMap(row + 1); });
  });
  // The marker follows the current row.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
    filling_ = true;
    for (int r : {previous, row})
      if (QTableWidgetItem* marker = r >= 0 ? grid_->item(r, 0) : nullptr) marker->setText(RowMarker(r));
    filling_ = false;
  });

  auto* buttons = new QHBoxLayout();
  // Each button runs a member function of this window inside Guarded, so a failing slot ends in
  // the hint strip.
  auto button = [&](const char* name, const char* caption, auto slot) {
    auto* b = new QPushButton(Q(caption), this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, slot] { Guarded(owner_.Services(), [&] { (this->*slot)(); }); });
    buttons->addWidget(b);
    return b;
  };
  button("SBWczytaj2", "Dodaj", &MapListWindow::Add);
  button("SBUsun2", "Usuń", &MapListWindow::Delete);
  button("SBUsunAll", "Usuń wszystkie", &MapListWindow::DeleteAll);
  rows_ = new QSpinBox(this);
  rows_->setObjectName("SpinEditFile");
  rows_->setRange(1, 30);
  buttons->addWidget(rows_);
  panel_ = new QCheckBox(Q("Panel parametrów i kalibracji"), this);
  panel_->setObjectName("CBPanel");
  buttons->addWidget(panel_);
  buttons->addStretch();
  v->addLayout(buttons);

  tools_ = new QWidget(this);
  tools_->setObjectName("PanelTool");
  auto* t = new QVBoxLayout(tools_);
  t->setContentsMargins(0, 0, 0, 0);
  t->addWidget(new QLabel(Q("Mapy BMP bezpośrednio po załadowaniu rysowane są od punktu (0, 0) [cm]."), tools_));
  auto* switches = new QHBoxLayout();
  calibrate_ = new QCheckBox(Q("Kalibracja skali mapy"), tools_);
  calibrate_->setObjectName("CBKalibracja");
  move_ = new QCheckBox(Q("Przesunięcie względem siatki"), tools_);
  move_->setObjectName("CBPrzesuniecie");
  switches->addWidget(calibrate_);
  switches->addWidget(move_);
  switches->addStretch();
  t->addLayout(switches);
  calibration_ = new QGroupBox(tools_);
  calibration_->setObjectName("GBKalibracja");
  auto* c = new QGridLayout(calibration_);
  point1_ = new QPushButton(Q("Punkt 1"), calibration_);
  point1_->setObjectName("SBPunkt1");
  point2_ = new QPushButton(Q("Punkt 2"), calibration_);
  point2_->setObjectName("SBPunkt2");
  for (QPushButton* b : {point1_, point2_}) b->setCheckable(true);
  labelXY_ = new QLabel(Q(kNoPoint), calibration_);
  labelXY_->setObjectName("LabelXY");
  edit2_ = new QLineEdit(calibration_);
  edit2_->setObjectName("Edit2");
  labelOdl_ = new QLabel(calibration_);
  labelOdl_->setObjectName("LabelOdl");
  edit3_ = new QLineEdit(calibration_);
  edit3_->setObjectName("Edit3");
  ok_ = new QPushButton(Q("OK"), calibration_);
  ok_->setObjectName("BBOK2");
  ok_->setEnabled(false);
  c->addWidget(point1_, 0, 0);
  c->addWidget(labelXY_, 0, 1);
  c->addWidget(point2_, 1, 0);
  c->addWidget(edit2_, 1, 1);
  c->addWidget(labelOdl_, 2, 0);
  c->addWidget(edit3_, 2, 1);
  c->addWidget(ok_, 2, 2);
  t->addWidget(calibration_);
  calibration_->hide();
  v->addWidget(tools_);

  // One point button down at a time; the pointer over the plan shows that a click picks.
  for (QPushButton* b : {point1_, point2_})
    connect(b, &QPushButton::toggled, this, [this, b](bool on) {
      if (on) (b == point1_ ? point2_ : point1_)->setChecked(false);
      if (owner_.PickingChanged) owner_.PickingChanged();
    });
  for (QLineEdit* e : {edit2_, edit3_}) e->installEventFilter(this);
  // textEdited comes from typing alone, so TakePoint, which sets the text itself, has to call
  // UpdateDistance on its own.
  connect(edit2_, &QLineEdit::textEdited, this, [this] { UpdateDistance(); });
  connect(ok_, &QPushButton::clicked, this, [this] { Guarded(owner_.Services(), [&] { Calibrate(); }); });
  // Closing the calibration also ends the moving, so the arrow keys go back to panning the view.
  connect(calibrate_, &QCheckBox::toggled, this, [this](bool on) {
    calibration_->setVisible(on);
    if (!on) move_->setChecked(false);
    adjustSize();
  });
  connect(move_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) owner_.Services().ShowHintStrip(ui::kHintTip, "Przesuń mapę względem siatki lub wpisz odpowiednie wartości do tabeli.");
    else owner_.Services().HideHintStrip();
  });
  // The user's click: the map is moved against the 10 cm grid by the pan keys over the plan,
  // which takes the keys (on the background switch they would change the background).
  connect(move_, &QCheckBox::clicked, this, [this] {
    ui::Controls& ui = owner_.P().Controls;
    if (!ui.Checked(ctl::PlanView.CBSiatka)) ui.SetChecked(ctl::PlanView.CBSiatka, true);
    owner_.Pane().setFocus();
  });
  connect(calibrate_, &QCheckBox::clicked, this, [this] { owner_.Pane().setFocus(); });
  connect(panel_, &QCheckBox::toggled, this, [this](bool on) {
    tools_->setVisible(on);
    SetRows(rows_->value());
  });
  // The spin box sets how many rows the list shows at once, not how many maps it holds.
  connect(rows_, &QSpinBox::valueChanged, this, [this](int n) { SetRows(n); });
  // Set after the connections, so these calls already run the handlers above and give the window
  // its first size.
  rows_->setValue(5);
  panel_->setChecked(true);
  SetRows(5);
  Fill();
}

// Counts 25 pixels a row and 27 for the rest: 5 rows give 152 pixels.
void MapListWindow::SetRows(int rows) {
  grid_->setFixedHeight(rows * 25 + 27);
  adjustSize();
}

// Cuts the delegate's link before the child widgets are destroyed.
MapListWindow::~MapListWindow() { delegate_->Forget(); }

bool MapListWindow::Moving() const { return move_->isChecked(); }

bool MapListWindow::PickingPoint() const { return point1_->isChecked() || point2_->isChecked(); }

// Takes a grid row counted from 0. Only the current row has a sign: "*" while its cell editor is
// open, otherwise ">".
QString MapListWindow::RowMarker(int row) const {
  if (row != grid_->currentRow()) return {};
  return editingRow_ == row + 1 ? QStringLiteral("*") : QStringLiteral(">");
}

void MapListWindow::SetEditingRow(int row) {
  editingRow_ = row;
  const int current = grid_->currentRow();
  QTableWidgetItem* marker = current >= 0 ? grid_->item(current, 0) : nullptr;
  if (!marker) return;
  // Restored rather than cleared, because an editor can close while Fill is running, and the rest
  // of Fill still needs the flag.
  const bool was = filling_;
  filling_ = true;
  marker->setText(RowMarker(current));
  filling_ = was;
}

// Typing into either field ends picking on the plan: with both buttons up TakePoint refuses the
// next click. The field entered turns red and the other black.
void MapListWindow::PointEditEntered(QLineEdit* entered) {
  Ink(entered, Qt::red);
  Ink(entered == edit2_ ? edit3_ : edit2_, Qt::black);
  point1_->setChecked(false);
  point2_->setChecked(false);
}

// Rebuilds all cells from the list, so it is also what puts the stored value back after a refused
// entry. It runs under filling_, since each new text would otherwise count as an edit.
void MapListWindow::Fill() {
  filling_ = true;
  const auto& list = owner_.P().PlanMaps.BitmapMapList;
  const int selected = owner_.Selected();
  const int current = grid_->currentRow();
  // An empty list still gets one row. Its file cell keeps the default flags and can be typed into,
  // while the marker and the number cells cannot.
  grid_->setRowCount(std::max<int>(1, int(list.size())));
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const data::TRecordMapa* m = size_t(r) < list.size() ? &list[size_t(r)] : nullptr;
    const bool bold = m && r + 1 == selected;
    for (int col = 0; col < 5; ++col) {
      auto* item = new QTableWidgetItem();
      QFont f = grid_->font();
      f.setBold(bold);
      item->setFont(f);
      if (bold) item->setForeground(QColor(0, 0, 128));
      if (col == 0) {
        item->setText(RowMarker(r));
        item->setFlags(Qt::ItemIsEnabled);
      } else if (col == 1) {
        item->setText(m ? Q(view::MapFileCellText(*m)) : QString());
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      } else if (m) {
        const data::TPoleMap& cell = m->Cells[size_t(col - 2)];
        // A value not typed shows on a hatched cell, so defaults and typed values differ.
        item->setText(cell.Text.empty() ? Q(Fixed3(cell.Value)) : Q(cell.Text));
        if (cell.Text.empty()) item->setBackground(QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::BDiagPattern));
        item->setTextAlignment((col == 4 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
      } else {
        item->setFlags(Qt::ItemIsEnabled);
      }
      grid_->setItem(r, col, item);
    }
  }
  // Only when the grid has no current cell, so a refill does not pull the user away from the row
  // being worked on.
  if (selected > 0 && current < 0) grid_->setCurrentCell(selected - 1, 1);
  filling_ = false;
}

// Receives the grid's row counted from 0, while ApplyMapCellEdit and SelectMap take it counted
// from 1. The marker column is not an edit.
void MapListWindow::CellEdited(int row, int column) {
  if (column < 1) return;
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  const std::string typed = S(grid_->item(row, column)->text());
  // A number cell showing its value on the hatch was not typed: leaving it changes nothing.
  if (column >= 2 && size_t(row) < list.size() && list[size_t(row)].Cells[size_t(column - 2)].Text.empty() &&
      typed == Fixed3(list[size_t(row)].Cells[size_t(column - 2)].Value))
    return;
  const view::TCellEdit e = view::ApplyMapCellEdit(list, row + 1, column, typed, owner_.Folders());
  if (!e.Accepted && !e.Refusal.empty()) owner_.Services().ShowMessageBox("Uwaga!", typed, e.Refusal, true);
  if (column >= 2 && e.Accepted)
    owner_.Services().ShowHintStrip(ui::kHintTip, "Dostępne jest kopiowanie tej wartości w dół <Ctrl + Down> i <Ctrl + PgDn>.");
  // With no map selected the edited one becomes selected. A new file under the selected number
  // needs its picture read again; anything else only needs placing and painting.
  if (owner_.Selected() < 1 && size_t(row) < list.size()) {
    owner_.SelectMap(row + 1);
  } else if (e.FileChanged && row + 1 == owner_.Selected()) {
    owner_.ListChanged(true);
  } else {
    owner_.ListChanged(false);
  }
  // Rewrites the cell from the list, so a refused text does not stay in it.
  Fill();
}

// The two point fields are only watched, and their events go on to them. The copying keys are
// swallowed, or the grid would also move its current cell.
bool MapListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit2_ || watched == edit3_) {
    auto* edit = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) PointEditEntered(edit);
    else if (event->type() == QEvent::FocusOut) Ink(edit, Qt::black);
    return false;
  }
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown)) {
      Guarded(owner_.Services(), [&] { CopyDown(k->key() == Qt::Key_PageDown); });
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// Copies the typed text, not the value behind it. With 4 maps and the grid's row 1 current,
// Ctrl+Down writes row 2 and Ctrl+PgDn rows 2 and 3; on the last row there is nothing to do.
void MapListWindow::CopyDown(bool toTheEnd) {
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  const int row = grid_->currentRow(), column = grid_->currentColumn();
  if (column < 2 || column > 4 || row < 0 || row + 1 >= int(list.size())) return;
  const std::string text = list[size_t(row)].Cells[size_t(column - 2)].Text;
  const int last = toTheEnd ? int(list.size()) - 1 : row + 1;
  for (int r = row + 1; r <= last; ++r) view::ApplyMapCellEdit(list, r + 1, column, text, owner_.Folders());
  if (owner_.Selected() < 1) owner_.SelectMap(row + 1);
  else owner_.ListChanged(false);
  Fill();
}

// An empty answer means that no file was chosen. The new entry goes to the end, so its number
// equals the new count and its grid row is one less.
void MapListWindow::Add() {
  std::string chosen = owner_.ChooseFile ? owner_.ChooseFile() : std::string();
  if (chosen.empty()) return;
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  list.push_back(view::NewMapEntry(chosen, owner_.Folders()));
  const int n = int(list.size());
  owner_.ListChanged(false);
  owner_.SelectMap(n);
  Fill();
  grid_->setCurrentCell(n - 1, 1);
}

// The map deleted is the grid's current row, which need not be the selected one, so the number
// selected afterwards is worked out from both.
void MapListWindow::Delete() {
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  const int row = grid_->currentRow() + 1;
  if (row < 1 || size_t(row) > list.size()) return;
  // The DXF map's drawing stays: only the bitmap entry goes.
  const int selected = owner_.Selected();
  list.erase(list.begin() + (row - 1));
  const int remaining = int(list.size());
  const int next = view::SelectionAfterDelete(selected, row, remaining);
  // The picture is known by its place in the list. With 2 selected and 1 deleted, the old picture
  // would pass for the map that has just become number 2, and SelectMap would keep it.
  owner_.Layer().Clear();
  if (remaining == 0) {
    owner_.SelectMap(0);
    owner_.ListChanged(false);
    owner_.ClearOrigin();
  } else {
    owner_.ListChanged(false);
    owner_.SelectMap(next);
  }
  Fill();
}

// Here too the picture goes before the number. The origin is cleared last, which draws the plan
// again without it.
void MapListWindow::DeleteAll() {
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  if (list.empty()) return;
  list.clear();
  owner_.Layer().Clear();
  owner_.SelectMap(0);
  owner_.ListChanged(false);
  owner_.ClearOrigin();
  Fill();
}

// Returns false when neither point button is down, so that the click goes on to the plan.
// Otherwise the first point goes to the label, the second to the edit field, and the distance
// follows.
bool MapListWindow::TakePoint(double x, double y) {
  QWidget* target = point1_->isChecked() ? static_cast<QWidget*>(labelXY_) : point2_->isChecked() ? edit2_ : nullptr;
  if (!target) return false;
  const QString text = Q(FormatFixedDot(x, 3) + "," + FormatFixedDot(y, 3));
  if (target == labelXY_) labelXY_->setText(text);
  else edit2_->setText(text);
  UpdateDistance();
  return true;
}

// Points 0,0 and 3,4 give 5 with two decimals, both in the label and in the field the user then
// overwrites with the real distance. With a point missing or unreadable OK is disabled, and the
// old distance stays on show.
void MapListWindow::UpdateDistance() {
  const auto a = view::ParseXYPair(S(labelXY_->text()));
  const auto b = view::ParseXYPair(S(edit2_->text()));
  if (labelXY_->text() != kNoPoint && !edit2_->text().isEmpty() && a && b) {
    const double d = std::hypot(a->first - b->first, a->second - b->second);
    labelOdl_->setText(Q(FormatFixedDot(d, 2)));
    edit3_->setText(labelOdl_->text());
    ok_->setEnabled(!owner_.P().PlanMaps.BitmapMapList.empty());
  } else {
    ok_->setEnabled(false);
  }
}

// The label holds the distance measured on the map and the edit field the real one; with the
// present scale they give the new scale. The current grid row is calibrated, or the selected map
// when no row is current.
void MapListWindow::Calibrate() {
  if (!ok_->isEnabled()) return;
  point1_->setChecked(false);
  point2_->setChecked(false);
  auto& list = owner_.P().PlanMaps.BitmapMapList;
  const int row = grid_->currentRow() >= 0 ? grid_->currentRow() : owner_.Selected() - 1;
  if (list.empty() || row < 0 || size_t(row) >= list.size()) return;
  if (labelXY_->text() == kNoPoint || edit2_->text() == kNoPoint) return;
  // The pair parser is used for single numbers too; only the first part of its result is read.
  const auto measured = view::ParseXYPair(S(labelOdl_->text()));
  const auto real = view::ParseXYPair(S(edit3_->text()));
  if (!measured || !real) return;
  data::TPoleMap& scale = list[size_t(row)].Cells[view::kScale];
  const auto s = view::CalibratedScale(scale.Value, measured->first, real->first);
  if (!s) return;  // coincident points or no distance: nothing changes
  // The empty text marks the scale as computed, so Fill shows it hatched like a default.
  scale = {"", *s};
  labelOdl_->setText(edit3_->text());
  labelXY_->clear();
  edit2_->clear();
  // The points are used up, so OK stays disabled until two new ones give a distance.
  ok_->setEnabled(false);
  // The picture is the same and only its scale differs, so it is placed again without being read.
  owner_.Replace();
  Fill();
}

// ---------------------------------------------------------------------------------------------
// The plan window's map group and origin.

PlanMapControls::PlanMapControls(data::Program& p, view::TFormView& sheet, view::qt::SheetPane& pane, QWidget& panel,
                                 SheetWindowHost& host, QWidget& window)
    : QObject(&window), p_(p), host_(host), sheet_(sheet), pane_(pane), window_(window) {
  layer_ = std::make_unique<view::qt::MapPictureLayer>();
  // Asked for the place of the loaded picture, by that picture's number and not the spin box's,
  // since the two can differ. False means that the number names no entry. A scale of 0 or less
  // falls back to the default.
  layer_->Where = [this](view::TMapPlacementInput& in) {
    const auto& list = p_.PlanMaps.BitmapMapList;
    const int n = layer_->Number();
    if (n < 1 || size_t(n) > list.size()) return false;
    const data::TRecordMapa& m = list[size_t(n - 1)];
    in.CalibrationX = m.Cells[view::kCalibrationX].Value;
    in.CalibrationY = m.Cells[view::kCalibrationY].Value;
    in.Scale = m.Cells[view::kScale].Value > 0 ? m.Cells[view::kScale].Value : view::kDefaultMapScale;
    return true;
  };
  // The box is tested at each painting, so switching the map off keeps the picture loaded.
  pane_.SetUnderlay([this](QPainter& painter, const view::TSheetTransform& t) {
    if (showMap_ && showMap_->isChecked()) layer_->Paint(painter, t);
  });

  // The group and its boxes are looked up by name. If they are missing the pointers stay null, and
  // the methods below test them before use.
  if (auto* box = panel.findChild<QGroupBox*>("GBMapa")) {
    showMap_ = box->findChild<QCheckBox*>("CBMapa");
    listButton_ = box->findChild<QPushButton*>("SBMapa");
    // Into the group's first row, after "Mapa": the panel's height is fixed already.
    auto* first = box->layout() && box->layout()->count() > 0 ? box->layout()->itemAt(0)->layout() : nullptr;
    auto* top = qobject_cast<QHBoxLayout*>(first);
    auto* row = new QHBoxLayout();
    mode_ = new QButtonGroup(box);
    int id = 0;
    for (const char* caption : {"DXF", "BMP"}) {
      auto* r = new QRadioButton(Q(caption), box);
      r->setObjectName(QString("RGMapa%1").arg(id));
      mode_->addButton(r, id++);
      row->addWidget(r);
    }
    number_ = new QSpinBox(box);
    number_->setObjectName("SNrMapa");
    // A provisional range: ListChanged and SelectMap set the maximum to the number of maps.
    number_->setRange(0, 999);
    number_->setEnabled(false);
    row->addWidget(number_);
    auto* progress = new QLabel(box);
    progress->setObjectName("LabelMapProgress");
    row->addWidget(progress);
    if (top) top->insertLayout(1, row);
    else if (auto* v = qobject_cast<QVBoxLayout*>(box->layout())) v->insertLayout(1, row);
    // A negative percentage is the sign to empty the label.
    layer_->Progress = [progress](int percent) {
      progress->setText(percent < 0 ? QString() : QString("Wczytywanie mapy: %1%").arg(percent));
    };
    connect(mode_, &QButtonGroup::idClicked, this, [this](int m) { Guarded(host_.Services(), [&] { ModeClicked(m); }); });
    // The code changes this number itself, as in SelectMap and ListChanged, under busy_; only a
    // change made outside of that selects a map.
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) {
      if (!busy_) Guarded(host_.Services(), [&] { SelectMap(n); });
    });
  }
  if (showMap_) {
    showMap_->setEnabled(false);
    connect(showMap_, &QCheckBox::toggled, this, [this](bool on) {
      p_.Controls.SetChecked(ctl::PlanView.CBMapa, on);
      pane_.Repaint();
    });
  }
  if (listButton_) {
    listButton_->setCheckable(true);
    listButton_->setEnabled(false);
    // In DXF mode the button acts as a plain command. Releasing it raises this signal again with
    // false, which ends at the return, so the file is asked for once.
    connect(listButton_, &QPushButton::toggled, this, [this](bool on) {
      if (mode_ && mode_->checkedId() == kModeDxf) {
        // "Plik" pops up again once the map is read.
        if (on) {
          Guarded(host_.Services(), [&] { ChooseDxfMap(); });
          listButton_->setChecked(false);
        }
        return;
      }
      Guarded(host_.Services(), [&] { ShowList(on); });
    });
    // The pointer over "Plik" names the map's file.
    listButton_->installEventFilter(this);
  }
  // The DXF filters: "Filtry DXF" down paints only the kinds whose boxes are checked.
  static constexpr const char* kFilterBoxNames[view::kFilterCount] = {
      "CBLine", "CBPline", "CBSplajn", "CBArc", "CBCircle", "CBElipsy",
      "CBPunkty", "CBFace", "CBInsert", "CBAtryb", "CBText", "CBMText"};
  // Boxes start checked. Their order here is shared with load.Boxes in ShowDxfReading and with the
  // kind numbers in FillPaint, so the three have to change together.
  for (int i = 0; i < view::kFilterCount; ++i) {
    filterBoxes_[size_t(i)] = panel.findChild<QCheckBox*>(kFilterBoxNames[i]);
    if (QCheckBox* b = filterBoxes_[size_t(i)]) {
      b->setChecked(true);
      connect(b, &QCheckBox::clicked, this, [this] { pane_.Repaint(); });
    }
  }
  filterButton_ = panel.findChild<QPushButton*>("SBFiltr");
  if (filterButton_) {
    filterButton_->setCheckable(true);
    // clicked, so a release made by FollowToolButtons or ShowDxfReading does not run
    // FilterClicked.
    connect(filterButton_, &QPushButton::clicked, this, [this](bool down) { Guarded(host_.Services(), [&] { FilterClicked(down); }); });
  }
  // "Warstwa": the map's layers listed over the sheet, to choose the import kind's layer.
  if (auto* box = panel.findChild<QGroupBox*>("GBMapa"); box && filterButton_) {
    auto* first = box->layout() && box->layout()->count() > 0 ? box->layout()->itemAt(0)->layout() : nullptr;
    if (auto* top = qobject_cast<QHBoxLayout*>(first)) {
      layersButton_ = new QPushButton(Q("Warstwa"), box);
      layersButton_->setObjectName("SBWarstwy");
      layersButton_->setCheckable(true);
      layersButton_->setFocusPolicy(Qt::NoFocus);
      top->insertWidget(top->indexOf(filterButton_) + 1, layersButton_);
      // toggled, because ReleaseLayers closes the list just by releasing the button.
      connect(layersButton_, &QPushButton::toggled, this, [this](bool down) { Guarded(host_.Services(), [&] { LayersClicked(down); }); });
      // The pointer over it names the layer the import kind reads.
      layersButton_->installEventFilter(this);
    }
  }
  importButton_ = panel.findChild<QPushButton*>("SBImport");
  // "bieżąca": of the map only the import kind's layer.
  currentLayerBox_ = panel.findChild<QCheckBox*>("CBWarstwa");
  if (currentLayerBox_) connect(currentLayerBox_, &QCheckBox::clicked, this, [this] { pane_.Repaint(); });
  // "kolor": the map in its own colours; grey otherwise.
  colourBox_ = panel.findChild<QCheckBox*>("CBKolor");
  if (colourBox_) connect(colourBox_, &QCheckBox::clicked, this, [this] { pane_.Repaint(); });
  removeButton_ = panel.findChild<QPushButton*>("BBMapaOff");
  if (removeButton_) connect(removeButton_, &QPushButton::clicked, this, [this] { Guarded(host_.Services(), [&] { RemoveDxfMap(); }); });
  reportButton_ = panel.findChild<QPushButton*>("SBAlert");
  if (reportButton_) connect(reportButton_, &QPushButton::clicked, this, [this] { Guarded(host_.Services(), [&] { ShowDxfReport(); }); });
  // An empty reading gives the DXF controls their first state; it comes after the lookups because
  // it works on the pointers they set.
  ShowDxfReading({});
  // A replaceable function, so the choice of a file can be supplied from outside. The dialog
  // starts in the folder of the present map if that is found, otherwise in the maps folder.
  ChooseDxfFile = [this] {
    std::filesystem::path start = Folders().Maps;
    const data::TRecordDXF& ref = p_.PlanMaps.DxfMapRef;
    if (!ref.FileName.empty()) {
      const view::TResolvedMap now = view::ResolveMapPath(ref.Folder, ref.FileName, Folders());
      if (!now.Path.empty()) start = now.Path.parent_path();
    }
    const auto chosen = host_.Services().AskOpenFile("Mapa DXF", "Pliki DXF (*.dxf)|*.dxf", start);
    return chosen ? chosen->string() : std::string();
  };

  if (auto* box = panel.findChild<QGroupBox*>("GBUklad")) {
    ucs_ = new QCheckBox(Q("Układ współrzędnych"), box);
    ucs_->setObjectName("CBUCS2");
    if (auto* v = qobject_cast<QVBoxLayout*>(box->layout())) v->insertWidget(0, ucs_);
    connect(ucs_, &QCheckBox::clicked, this, [this](bool on) { Guarded(host_.Services(), [&] { OriginSwitch(on); }); });
  }
  editX_ = panel.findChild<QLineEdit*>("EditWX");
  editY_ = panel.findChild<QLineEdit*>("EditWY");
  for (QLineEdit* e : {editX_, editY_}) {
    if (!e) continue;
    // The fields accept typing but stay disabled until the origin is switched on.
    e->setReadOnly(false);
    e->setEnabled(false);
    const bool x = e == editX_;
    // textChanged also comes from texts set by code. OriginEdited runs then too and uses busy_ to
    // tell the cases apart.
    connect(e, &QLineEdit::textChanged, this, [this, x] { Guarded(host_.Services(), [&] { OriginEdited(x); }); });
    connect(e, &QLineEdit::returnPressed, this, [this] { Guarded(host_.Services(), [&] { OriginEntered(); }); });
    // Raised by Enter and by leaving the field. Selecting the same number again switches the
    // origin on and places the map anew.
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      if (!e->text().trimmed().isEmpty()) Guarded(host_.Services(), [&] { SelectMap(Selected()); });
    });
  }
  // Like the DXF choice, but it starts in the folder of the first bitmap in the list.
  ChooseFile = [this] {
    std::filesystem::path start = Folders().Maps;
    const auto& list = p_.PlanMaps.BitmapMapList;
    if (!list.empty()) {
      const view::TResolvedMap first = view::ResolveMapPath(list[0].Folder, list[0].FileName, Folders());
      if (!first.Path.empty()) start = first.Path.parent_path();
    }
    const auto chosen =
        host_.Services().AskOpenFile("Dodaj mapę", "Bitmapy (*.bmp *.jpg *.jpeg)|*.bmp;*.jpg;*.jpeg", start);
    return chosen ? chosen->string() : std::string();
  };
  // The plan is watched for point picking, the pending origin and the arrow keys, the window for
  // resizing.
  pane_.installEventFilter(this);
  window_.installEventFilter(this);
  // An empty control name counts as a change of any control. Texts are not copied back while busy_
  // is set, since the change then comes from here.
  listener_ = p_.Controls.AddListener({ctl::PlanView.Window, ctl::FormMain.Window}, [this](std::string_view window, std::string_view control) {
    if (window == ctl::PlanView.Name && !busy_ &&
        (control.empty() || control == ctl::PlanView.EditWX.Name || control == ctl::PlanView.EditWY.Name))
      SyncFromControls();
    if (window == ctl::PlanView.Name) FollowToolButtons(control);
    // The marker's labels name the axes as the geodetic switch does.
    if (window == ctl::FormMain.Name && control == ctl::FormMain.CBGeoXY.Name && ucs_ && ucs_->isChecked())
      pane_.Repaint();
  });
  SyncFromControls();
}

PlanMapControls::~PlanMapControls() { p_.Controls.RemoveListener(listener_); }

view::TMapFolders PlanMapControls::Folders() const {
  view::TMapFolders f;
  f.Projects = p_.ProjectsFolder;
  f.Maps = host_.MapsFolder();
  return f;
}

ui::ShellServices& PlanMapControls::Services() { return host_.Services(); }

// The spin box is the one place that holds the selected number; 0 means no map, and so does a
// missing box.
int PlanMapControls::Selected() const { return number_ ? number_->value() : 0; }

// Copies the registry's texts into the fields. Under busy_ OriginEdited does not write them back,
// but it still marks the origin as pending, which is why equal texts are left alone.
void PlanMapControls::SyncFromControls() {
  const bool was = busy_;
  busy_ = true;
  for (auto [edit, id] : {std::pair{editX_, ctl::PlanView.EditWX}, std::pair{editY_, ctl::PlanView.EditWY}})
    if (edit && edit->text() != Q(p_.Controls.Text(id))) edit->setText(Q(p_.Controls.Text(id)));
  busy_ = was;
}

// Writes the origin both to the drawing and to the project's map data, which must agree. Switched
// off it is 0, 0. Each axis is read by itself: a text that is no number leaves that axis as it
// was, and a clamped one is used and reported.
void PlanMapControls::ReadOrigin() {
  if (!ucs_ || !ucs_->isChecked()) {
    sheet_.OriginX = sheet_.OriginY = 0;
    p_.PlanMaps.OriginX = p_.PlanMaps.OriginY = 0;
    return;
  }
  for (bool x : {true, false}) {
    QLineEdit* e = x ? editX_ : editY_;
    if (!e) continue;
    const view::TOriginValue o = view::ParseOrigin(S(e->text()));
    if (!o.Valid) {
      host_.Services().ShowHintStrip(ui::kHintMessage, "Początek układu: wpisany tekst nie jest liczbą; początek bez zmian.");
      continue;
    }
    if (o.Clamped)
      host_.Services().ShowHintStrip(ui::kHintMessage,
                                "Początek układu poza zakresem: przyjęto " + std::to_string(o.Value) + " m.");
    (x ? sheet_.OriginX : sheet_.OriginY) = o.Value;
    (x ? p_.PlanMaps.OriginX : p_.PlanMaps.OriginY) = o.Value;
  }
}

// setChecked does not raise clicked, so OriginSwitch is not run and the plan is not generated
// here; callers do that when they need it.
void PlanMapControls::OriginOn() {
  if (ucs_) ucs_->setChecked(true);
  p_.Controls.SetChecked(kUcs, true);
  for (QLineEdit* e : {editX_, editY_})
    if (e) {
      e->setEnabled(true);
      e->setStyleSheet("color: black");
    }
  ReadOrigin();
}

// The user's click on the box. Switching off keeps the texts and only greys them, so switching on
// again brings the same origin back.
void PlanMapControls::OriginSwitch(bool on) {
  if (busy_) return;
  p_.Controls.SetChecked(kUcs, on);
  for (QLineEdit* e : {editX_, editY_})
    if (e) {
      e->setEnabled(on);
      e->setStyleSheet(on ? "color: black" : "color: gray");
    }
  ReadOrigin();
  Regenerate();
}

// Each key stroke stores the text and reads the origin, but the costly redrawing is put off
// through EnterPending until Enter is pressed or the pointer moves over the plan. A field the user
// has emptied redraws at once.
void PlanMapControls::OriginEdited(bool x) {
  QLineEdit* e = x ? editX_ : editY_;
  if (!e) return;
  if (!busy_) {
    busy_ = true;  // the registry's listener does not write the text back
    p_.Controls.SetText(x ? ctl::PlanView.EditWX : ctl::PlanView.EditWY, S(e->text()));
    busy_ = false;
  }
  if (ucs_ && ucs_->isChecked()) ReadOrigin();
  if (busy_ || !e->text().isEmpty()) {
    sheet_.EnterPending = true;
    return;
  }
  Regenerate();
  SelectMap(Selected());
}

// Needs a pending change and a filled X field; otherwise Enter does nothing.
void PlanMapControls::OriginEntered() {
  const bool filled = editX_ && !editX_->text().trimmed().isEmpty();
  if (!sheet_.EnterPending || !filled) return;
  Regenerate();
  SelectMap(Selected());
}

// Both fields and their registry texts are emptied under busy_, so they cause one regeneration at
// the end and not one for each field.
void PlanMapControls::ClearOrigin() {
  {
    const bool was = busy_;
    busy_ = true;
    for (QLineEdit* e : {editX_, editY_})
      if (e) e->clear();
    p_.Controls.SetText(ctl::PlanView.EditWX, "");
    p_.Controls.SetText(ctl::PlanView.EditWY, "");
    busy_ = was;
  }
  ReadOrigin();
  Regenerate();
}

void PlanMapControls::Regenerate() {
  // Taken back first, so the next pointer move over the plan does not generate it a second time.
  sheet_.EnterPending = false;
  edit::RegeneratePlanView(p_, host_.Services(), 0, true);
  pane_.Repaint();
}

// Also called by Shown, so it relies on the mode passed in and on a radio button that is already
// set.
void PlanMapControls::ModeClicked(int mode) {
  p_.Controls.SetItemIndex(kMode, mode);
  const bool bmp = mode == kModeBmp;
  if (listButton_) {
    // "Plik" is a button that pops up: the bitmap list, when open, closes with the switch.
    if (!bmp && listButton_->isChecked()) {
      ShowList(false);
      // ShowList has done the closing already, so the button comes up without telling its handler.
      const QSignalBlocker quiet(listButton_);
      listButton_->setChecked(false);
    }
    listButton_->setText(bmp ? "Lista" : "Plik");
    listButton_->setEnabled(true);
  }
  EnableDxfMapControls();
  if (bmp && p_.PlanMaps.BitmapMapList.empty()) {
    host_.Services().ShowHintStrip(ui::kHintMessage, "Lista map bitowych jest pusta.");
    if (number_) number_->setEnabled(false);
  } else {
    if (number_) number_->setEnabled(bmp);
    if (!bmp) host_.Services().HideHintStrip();
  }
  pane_.Repaint();
}

// To be called after any change of the bitmap list. With reload the selected map's picture is read
// again, without it the picture is only placed and painted.
void PlanMapControls::ListChanged(bool reload) {
  const int count = int(p_.PlanMaps.BitmapMapList.size());
  if (number_) {
    const bool was = busy_;
    busy_ = true;
    // Going from 3 maps to 2 with 3 selected makes the spin box step to 2 and signal it; busy_
    // keeps that from selecting a map.
    number_->setMaximum(std::max(count, 0));
    number_->setEnabled(count > 0 && (!mode_ || mode_->checkedId() != kModeDxf));
    busy_ = was;
  }
  if (reload) {
    // Without this SelectMap would find the number already loaded and keep the old picture.
    layer_->Clear();
    SelectMap(Selected());
    return;
  }
  Replace();
}

// Works out the place from the present entry and the view. The hint appears only for a loaded
// picture that is switched on and yet cannot be shown.
void PlanMapControls::Replace() {
  const view::TMapPlacement at = layer_->Place(pane_.Transform());
  if (layer_->HasPicture() && !at.Shown && showMap_ && showMap_->isChecked())
    host_.Services().ShowHintStrip(ui::kHintMessage, view::kMapNotShownHint);
  pane_.Repaint();
}

// The one way to select a map, with 0 for none. It brings the number, the origin, the switches,
// the list and the picture into line, in that order, because the later steps read what the earlier
// ones set. Calls made while busy_ is set are dropped.
void PlanMapControls::SelectMap(int n) {
  if (busy_) return;
  busy_ = true;
  // Clears busy_ on each of the returns below and when something throws.
  struct Release {
    bool& b;
    ~Release() { b = false; }
  } release{busy_};
  const auto& list = p_.PlanMaps.BitmapMapList;
  const int count = int(list.size());
  n = view::ClampMapNumber(n, count);
  if (number_) {
    // The maximum goes up before the value is set, or the spin box would cut the number down.
    number_->setMaximum(std::max(count, n));
    number_->setValue(n);
  }
  p_.Controls.SetItemIndex(ctl::PlanView.SNrMapa, n);
  // A bitmap needs the origin, so selecting one switches it on; with no map it is merely read
  // again.
  if (n > 0) OriginOn();
  else ReadOrigin();
  const bool dxf = !p_.PlanMaps.DxfMapRef.FileName.empty();
  if (showMap_) {
    // The box serves both kinds of map, so a DXF map alone keeps it enabled and checked.
    showMap_->setEnabled(n > 0 || dxf);
    showMap_->setChecked(n > 0 || dxf);
  }
  p_.Controls.SetEnabled(ctl::PlanView.CBMapa, n > 0 || dxf);
  p_.Controls.SetChecked(ctl::PlanView.CBMapa, n > 0 || dxf);
  // After the spin box is set, since Fill takes the bold row from it.
  if (list_) list_->Fill();
  if (n == 0) {
    layer_->Clear();
    pane_.Repaint();
    return;
  }
  // The same map again, for example after a change of the origin: placing it is enough.
  if (layer_->HasPicture() && layer_->Number() == n) {
    Replace();
    return;
  }
  const data::TRecordMapa& m = list[size_t(n - 1)];
  const view::TResolvedMap where = view::ResolveMapPath(m.Folder, m.FileName, Folders());
  if (where.Path.empty()) {
    // A map whose file is not found is not shown.
    layer_->Clear();
    lastError_ = "Nie znaleziono pliku mapy " + view::MapFileCellText(m) + ".";
    pane_.Repaint();
    return;
  }
  if (!where.Note.empty()) host_.Services().ShowHintStrip(ui::kHintMessage, where.Note);
  Load(n, where.Path);
}

// Reads the file again even if its picture is loaded, which SelectMap would not do. If the file is
// not found, the present picture stays.
void PlanMapControls::ReloadSelected() {
  const auto& list = p_.PlanMaps.BitmapMapList;
  const int n = Selected();
  if (n < 1 || size_t(n) > list.size()) return;
  const data::TRecordMapa& m = list[size_t(n - 1)];
  const view::TResolvedMap where = view::ResolveMapPath(m.Folder, m.FileName, Folders());
  if (!where.Path.empty()) Load(n, where.Path);
}

// The outcome arrives in the callback. The number shown before is captured now, so that a failure
// can go back to it.
void PlanMapControls::Load(int n, const std::filesystem::path& path) {
  const int previous = layer_->HasPicture() ? layer_->Number() : 0;
  layer_->Load(n, path, [this, n, previous](const std::string& error) {
    lastError_ = error;
    if (!error.empty()) {
      // The map shown before stays, and so does its number.
      host_.Services().ShowHintStrip(ui::kHintWarning, "Mapa " + std::to_string(n) + ": " + error);
      // Goes back only if the spin box still names the failed map; by then the user may have
      // chosen another. A failed reload of the same map has nothing to go back to.
      if (number_ && number_->value() == n && previous != n) {
        busy_ = true;
        number_->setValue(previous);
        p_.Controls.SetItemIndex(ctl::PlanView.SNrMapa, previous);
        busy_ = false;
        if (list_) list_->Fill();
      }
      return;
    }
    // The first map with no origin yet: the origin becomes the drawing's lower-left corner,
    // rounded to 100 m.
    if (n == 1 && sheet_.OriginX == 0 && sheet_.OriginY == 0 && editX_ && editY_) {
      // A product of 12345.6 becomes 123.456 hundreds, rounds to 123 and gives 12300. A result
      // that is not finite gives 0, and the clamp keeps the rest within 32 bits.
      auto corner = [](double sheetMm, double scale) {
        const double v = std::nearbyint(sheetMm * scale / 100) * 100;
        return std::isfinite(v) ? FormatInt(int32_t(std::clamp(v, -2e9, 2e9))) : std::string("0");
      };
      const view::TSheetTransform& t = pane_.Transform();
      // Under busy_ OriginEdited does not store the texts, so they are put into the registry by
      // hand below.
      busy_ = true;
      editX_->setText(Q(corner(t.SheetXMin, t.BaseHorzScale)));
      editY_->setText(Q(corner(t.SheetYMin, t.BaseHorzScale)));
      p_.Controls.SetText(ctl::PlanView.EditWX, S(editX_->text()));
      p_.Controls.SetText(ctl::PlanView.EditWY, S(editY_->text()));
      busy_ = false;
      ReadOrigin();
      Regenerate();
    }
    Replace();
  });
}

// The reference is set before the reading, as the loader is given the project and no file name.
// The old one is kept aside for a reading that fails.
void PlanMapControls::ChooseDxfMap() {
  const std::string chosen = ChooseDxfFile ? ChooseDxfFile() : std::string();
  if (chosen.empty()) return;
  const std::filesystem::path file(chosen);
  const data::TRecordDXF previous = p_.PlanMaps.DxfMapRef;
  p_.PlanMaps.DxfMapRef = {view::MapFolderKey(file.parent_path(), Folders()), file.filename().string()};
  {
    const bool was = busy_;
    busy_ = true;
    if (number_) number_->setEnabled(false);
    if (auto* b = mode_ ? mode_->button(kModeDxf) : nullptr) b->setChecked(true);
    p_.Controls.SetItemIndex(kMode, kModeDxf);
    busy_ = was;
  }
  const TDxfMapLoad load = LoadPlanDxfMap(p_, host_.Services(), sheet_, host_.MapsFolder());
  // A map that could not be read leaves the map shown before, which stays the project's.
  if (load.Result != TDxfMapLoad::Installed && !sheet_.MapLayerLists.empty()) p_.PlanMaps.DxfMapRef = previous;
  else p_.SetDataModified(true);
  // The status line names the map the plan now has; a refused file leaves it naming the one before.
  if (load.Result == TDxfMapLoad::Installed || (sheet_.MapLayerLists.empty() && !p_.PlanMaps.DxfMapRef.FileName.empty()))
    SetStatusTexts(file.string(), "");
  ShowDxfReading(load);
  // Only a new map changes the extent to be seen; after a failure the view stays where it was.
  if (load.Result == TDxfMapLoad::Installed) pane_.ZoomAll();
}

// STView1 gets both texts joined into one line and STView2 the detail alone. A label that the
// window lacks is passed over.
void PlanMapControls::SetStatusTexts(const std::string& main, const std::string& detail) {
  if (auto* l = window_.findChild<QLabel*>("STView2")) l->setText(Q(detail));
  if (auto* l = window_.findChild<QLabel*>("STView1")) l->setText(Q(view::StatusLine({main, detail})));
}

void PlanMapControls::LoadDxfMap(bool planShown) {
  ShowDxfReading(LoadPlanDxfMap(p_, host_.Services(), sheet_, host_.MapsFolder(), planShown));
}

// Brings the DXF controls into line with a reading, or with no map at all when the load is empty
// and no file is named.
void PlanMapControls::ShowDxfReading(const TDxfMapLoad& load) {
  const bool named = !p_.PlanMaps.DxfMapRef.FileName.empty();
  // A reading that did not install leaves the boxes of the map still shown.
  if (load.Result == TDxfMapLoad::Installed || !named || sheet_.MapLayerLists.empty()) {
    // Captions, enabling and visibility come per box from the reading; the check marks are the
    // user's and are not touched.
    for (size_t i = 0; i < filterBoxes_.size(); ++i) {
      QCheckBox* b = filterBoxes_[i];
      if (!b) continue;
      const view::TDxfFilterBox& f = load.Boxes[i];
      b->setText(Q(f.Caption));
      b->setEnabled(f.Enabled);
      b->setVisible(f.Visible);
    }
  }
  EnableDxfMapControls();
  if (filterButton_ && !named) {
    filterButton_->setChecked(false);
    p_.Controls.SetChecked(ctl::PlanView.SBFiltr, false);
  }
  // The report is built from this, so a failed reading does not replace that of the map still
  // named.
  if (load.Result == TDxfMapLoad::Installed || !named) lastReading_ = load.Reading;
  if (reportButton_) reportButton_->setEnabled(named && view::DxfReportWanted(lastReading_));
  // The map switch is shared, so a selected bitmap keeps it enabled without any DXF map.
  const bool any = named || Selected() > 0;
  if (showMap_) {
    showMap_->setEnabled(any);
    if (named && load.Result == TDxfMapLoad::Installed) showMap_->setChecked(true);
  }
  p_.Controls.SetEnabled(ctl::PlanView.CBMapa, any);
  pane_.Repaint();
}

// Works in DXF mode with a named map and after a yes from the user.
void PlanMapControls::RemoveDxfMap() {
  if ((mode_ && mode_->checkedId() != kModeDxf) || p_.PlanMaps.DxfMapRef.FileName.empty()) return;
  if (host_.Services().AskYesNo("Mapa DXF", "Czy usunąć mapę DXF z planu sytuacyjnego?", "") != ui::TModalAnswer::Yes)
    return;
  // Cleared before ShowDxfReading, which takes the absence of a name as the sign to reset the
  // boxes, the filter and the report.
  p_.PlanMaps.DxfMapRef = {};
  // The choices are indexes into the layers of the map being removed and mean nothing for the next
  // one.
  p_.PlanMaps.MapLayerChoice = {};
  view::RemoveDxfMap(sheet_);
  SetStatusTexts("---", "---");
  p_.SetDataModified(true);
  ShowDxfReading({});
  // Without bitmap maps either, nothing is left to show or to place.
  if (p_.PlanMaps.BitmapMapList.empty()) {
    if (number_) number_->setEnabled(false);
    ClearOrigin();
  }
  pane_.Repaint();
}

void PlanMapControls::ShowDxfReport() {
  const data::TRecordDXF& ref = p_.PlanMaps.DxfMapRef;
  host_.ShowServiceReport(view::DxfMapReportLines(lastReading_, ref.Folder, ref.FileName), view::kDxfReportLog);
}

// Copies the state of the controls into the settings for one painting. A box counts only while it
// is enabled, so the colour held off during the import comes back by itself once the box is
// enabled again.
void PlanMapControls::FillPaint(view::TPaintSettings& s) const {
  const ctl::SheetViewControls& v = ctl::PlanView;
  FillOriginMarker(p_, ucs_ && ucs_->isChecked(), editX_ ? S(editX_->text()) : std::string(),
                   editY_ ? S(editY_->text()) : std::string(), s);
  s.MapLayerCount = sheet_.MapLayerCount;
  s.ImportLayer = p_.PlanMaps.MapLayerChoice[size_t(ImportKind())];
  s.CurrentLayerOnly = currentLayerBox_ && currentLayerBox_->isEnabled() && currentLayerBox_->isChecked();
  // The layer being worked on keeps its colour while the editor or the import is on.
  s.ImportLayerKeepsColour =
      p_.Controls.Checked(v.SBVodura) || !p_.Controls.Enabled(v.SBVodura) || p_.Controls.Checked(v.SBImport);
  s.MapInColour = colourBox_ && colourBox_->isEnabled() && colourBox_->isChecked();
  s.MapFilters = filterButton_ && filterButton_->isEnabled() && filterButton_->isChecked();
  // With the filter up the kinds already in the settings stay as they are.
  if (!s.MapFilters) return;
  // Kind numbers of the boxes, in the boxes' order.
  static constexpr int kKinds[view::kFilterCount] = {1, 2, 3, 5, 4, 15, 12, 13, 9, 10, 7, 14};
  // The numbers do not follow the boxes' order: the fourth box, CBArc, stands for kind 5 and the
  // fifth, CBCircle, for kind 4. Kinds without a box remain hidden while the filter is down.
  s.MapKindShown.fill(false);
  for (size_t i = 0; i < filterBoxes_.size(); ++i)
    if (filterBoxes_[i] && filterBoxes_[i]->isChecked()) s.MapKindShown[size_t(kKinds[i])] = true;
}

// Sets the controls from the project's data when the plan comes up. The fields are synchronised
// before the origin is switched on, because ReadOrigin takes its numbers from them.
void PlanMapControls::Shown() {
  const auto& maps = p_.PlanMaps;
  const bool dxf = !maps.DxfMapRef.FileName.empty();
  const bool bmp = !maps.BitmapMapList.empty();
  if (mode_) {
    // A DXF map decides for DXF mode even if there are bitmaps; with neither, the mode is BMP.
    const int m = bmp && !dxf ? kModeBmp : (dxf ? kModeDxf : kModeBmp);
    if (auto* b = mode_->button(m)) b->setChecked(true);
    ModeClicked(m);
    // ModeClicked may just have said that the bitmap list is empty, which the user did not ask
    // about here.
    host_.Services().HideHintStrip();
  }
  SyncFromControls();
  if (ucs_) {
    // Bitmaps with an X text saved in the registry switch the origin on, even if the box itself is
    // unchecked.
    const bool on = ucs_->isChecked() || (bmp && !p_.Controls.Text(ctl::PlanView.EditWX).empty());
    if (on) OriginOn();
  }
  SelectMap(p_.Controls.ItemIndex(ctl::PlanView.SNrMapa));
}

// Going down, it first has the other tool panels closed; the switch is set afterwards, so it stays
// down.
void PlanMapControls::FilterClicked(bool down) {
  if (down && CloseOtherPanels) CloseOtherPanels(shell::TToolGroup::Filter);
  p_.Controls.SetChecked(ctl::PlanView.SBFiltr, down);
  pane_.Repaint();
}

// Brings buttons and lists into line after the registry has changed from elsewhere. Each button is
// released only when it is down while its switch is not, so a change made by the button itself
// finds nothing to do.
void PlanMapControls::FollowToolButtons(std::string_view control) {
  const auto& v = ctl::PlanView;
  if (filterButton_ && filterButton_->isChecked() && (control.empty() || control == v.SBFiltr.Name) &&
      !p_.Controls.Checked(v.SBFiltr)) {
    filterButton_->setChecked(false);
    pane_.Repaint();
  }
  // The editor or the import going down: the pan keys move the view again, not the map.
  if (list_ && ((control == v.SBVodura.Name && p_.Controls.Checked(v.SBVodura)) ||
                (control == v.SBImport.Name && p_.Controls.Checked(v.SBImport))))
    list_->move_->setChecked(false);
  if (list_ && listButton_ && listButton_->isChecked() && (control.empty() || control == v.SBMapa.Name) &&
      !p_.Controls.Checked(v.SBMapa))
    listButton_->setChecked(false);
  // The editor or the import going up takes the layer list with it.
  if ((control == v.SBVodura.Name && !p_.Controls.Checked(v.SBVodura)) ||
      (control == v.SBImport.Name && !p_.Controls.Checked(v.SBImport)))
    ReleaseLayers();
  // While the import works on the map, the map is grey ("kolor" held).
  if (control == v.SBImport.Name) {
    EnableDxfMapControls();
    pane_.Repaint();
  }
}

// The DXF controls need DXF mode and a named map. Without a mode switch the mode counts as DXF.
void PlanMapControls::EnableDxfMapControls() {
  const bool dxfMode = !mode_ || mode_->checkedId() != kModeBmp;
  const bool on = dxfMode && !p_.PlanMaps.DxfMapRef.FileName.empty();
  for (QWidget* w : std::initializer_list<QWidget*>{colourBox_, removeButton_, filterButton_, layersButton_,
                                                    currentLayerBox_, importButton_})
    if (w) w->setEnabled(on);
  // Has to come after the loop, which would enable the box again.
  if (colourBox_ && p_.Controls.Checked(ctl::PlanView.SBImport)) colourBox_->setEnabled(false);
  p_.Controls.SetEnabled(ctl::PlanView.CBWarstwa, on);
  // A layer list without a usable map would offer layers that cannot be chosen.
  if (!on) ReleaseLayers();
  else if (layerList_ && layerList_->isVisible()) FillLayerList();
}

// Read from the registry and not from the import panel, so it is known while that panel is closed.
int PlanMapControls::ImportKind() const {
  return std::clamp(p_.Controls.ItemIndex(editor::kImportKindSwitch), 0, editor::kImportKindCount - 1);
}

// A reference into the project's map data: assigning to it changes the stored choice of the
// current kind.
int32_t& PlanMapControls::KindLayer() { return p_.PlanMaps.MapLayerChoice[size_t(ImportKind())]; }

void PlanMapControls::ShowLayerStatus() {
  const auto& layers = sheet_.MapLayers;
  if (const std::optional<std::string> status =
          editor::CurrentLayerStatus(layers, p_.PlanMaps.MapLayerChoice[size_t(ImportKind())]))
    SetStatusTexts(*status, "");
}

void PlanMapControls::LayersClicked(bool down) {
  const ctl::SheetViewControls& v = ctl::PlanView;
  if (p_.Controls.Checked(v.SBDrukuj)) p_.Controls.SetChecked(v.SBDrukuj, false);
  // The list and its Escape shortcut are made at the first use and then kept, shown or hidden.
  if (down && !layerList_) {
    layerList_ = new QListWidget(&window_);
    layerList_->setObjectName("LBoxWarstwy");
    layerList_->setFrameShape(QFrame::Box);
    layerList_->installEventFilter(this);
    connect(layerList_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!busy_) Guarded(host_.Services(), [&] { LayerPicked(row); });
    });
    layersEscape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window_);
    layersEscape_->setContext(Qt::WindowShortcut);
    layersEscape_->setEnabled(false);
    connect(layersEscape_, &QShortcut::activated, this, [this] { ReleaseLayers(); });
  }
  if (!layerList_) return;
  // Escape lets the list go first; the window's own Escape waits meanwhile.
  if (auto* escape = window_.findChild<QShortcut*>("Escape1")) escape->setEnabled(!down);
  // Qt activates neither of two enabled shortcuts with the same key in one window, so just one of
  // them may be enabled at a time.
  layersEscape_->setEnabled(down);
  if (down) {
    // Filled before it is placed, since its height depends on the number of rows.
    FillLayerList();
    PlaceLayerList();
    layerList_->show();
    layerList_->raise();
    return;
  }
  layerList_->hide();
  // Turned off when the list took the focus. While the import is on they are left as they are.
  if (!p_.Controls.Checked(v.SBImport)) pane_.EnableShortcuts(true);
}

// Releasing the button is enough: its toggled signal hides the list and gives Escape back.
void PlanMapControls::ReleaseLayers() {
  if (layersButton_ && layersButton_->isChecked()) layersButton_->setChecked(false);
}

// Runs under busy_, because clearing and selecting raise the signal that stands for the user's
// pick. A stored index outside the list selects no row.
void PlanMapControls::FillLayerList() {
  const bool was = busy_;
  busy_ = true;
  layerList_->clear();
  for (const view::TMapLayerRecord& l : sheet_.MapLayers) layerList_->addItem(Q(l.Name));
  const int32_t layer = KindLayer();
  layerList_->setCurrentRow(layer >= 0 && layer < layerList_->count() ? layer : -1);
  busy_ = was;
}

void PlanMapControls::PlaceLayerList() {
  if (!layerList_) return;
  // At the sheet's top right, as high as its layers but not beyond the sheet.
  const QRect area(pane_.mapTo(&window_, QPoint(0, 0)), pane_.size());
  const int rows = std::max(1, layerList_->count());
  const int w = std::min(220, area.width());
  // With 10 layers, rows of 16 pixels and a frame of 1 this gives 160 + 2 + 4 = 166. An empty list
  // has no row height, and the minimum of 40 below covers that.
  const int h = std::min(rows * layerList_->sizeHintForRow(0) + 2 * layerList_->frameWidth() + 4, area.height());
  layerList_->setGeometry(area.right() + 1 - w, area.top(), w, std::max(h, 40));
}

// Handles a row the user picked; -1 and rows beyond the map's layers are ignored.
void PlanMapControls::LayerPicked(int row) {
  if (row < 0 || size_t(row) >= sheet_.MapLayers.size()) return;
  // Over "Armatura" and "Elementy" the editor reads no map layer: the choice stays.
  auto* sheetWindow = dynamic_cast<SheetWindow*>(&window_);
  if (sheetWindow && sheetWindow->Editor().On() && sheetWindow->Editor().Dispatcher().Editor.TableIndex() >= 3) {
    // Puts the highlight back on the stored layer, since the list has already moved it to the row
    // clicked.
    FillLayerList();
    return;
  }
  // By reference, so the assignment below stores the choice in the project; the plan is painted
  // only if it differs.
  int32_t& layer = KindLayer();
  if (layer != row) {
    layer = row;
    pane_.Repaint();
  }
  ShowLayerStatus();
  // The import shows the same layer and its crossings with the route.
  if (auto* import = dynamic_cast<MapImportPanel*>(window_.findChild<QFrame*>("PanelImport")); import && import->On())
    import->ChooseKind(ImportKind());
}

// Opening makes the window or brings it up, closing destroys it, so a new one starts without
// points or an open calibration.
void PlanMapControls::ShowList(bool on) {
  if (on) {
    // The list is a tool panel of its own: the editor, the import and the others close.
    if (CloseOtherPanels) CloseOtherPanels(shell::TToolGroup::MapFile);
    if (!list_) {
      list_ = new MapListWindow(*this, &window_);
      // The point buttons are the plan's: a click of the left button picks. A list closed before
      // (deleted later) going leaves the one opened since.
      connect(list_, &QObject::destroyed, this, [this, list = list_] {
        if (list_ == list) list_ = nullptr;
      });
    }
    list_->Fill();
    list_->show();
    list_->raise();
    // Placed after it is shown and filled, so that its size is known.
    PlaceList();
    list_->Grid().setFocus();
    layer_->Framed = true;
  } else {
    if (list_) {
      list_->hide();
      // Deleted later, as the call can come from a handler of the list itself. The member is
      // cleared at once, so nothing uses the window in the meantime.
      list_->deleteLater();
    }
    list_ = nullptr;
    layer_->Framed = false;
    pane_.setFocus();
    // The point buttons went with the list.
    if (PickingChanged) PickingChanged();
  }
  // The switches know the list is open, so that another tool panel closes it.
  p_.Controls.SetChecked(ctl::PlanView.SBMapa, on);
  pane_.Repaint();
}

// The list is a child of the window and not of the pane, so the pane's corner is mapped into the
// window's coordinates.
void PlanMapControls::PlaceList() {
  if (!list_) return;
  const QRect area = pane_.geometry();
  QPoint at = pane_.parentWidget() ? pane_.parentWidget()->mapTo(&window_, area.topLeft()) : area.topLeft();
  // Beside the panel menu laid over the sheet's left side, so that none of its buttons lies under it.
  if (auto* side = window_.findChild<QWidget*>("PanelSide"); side && !side->isHidden())
    at.setX(std::max(at.x(), side->geometry().right() + 1));
  list_->adjustSize();
  list_->move(at);
}

// Most events are only watched and go on with false. True is returned for a click that was taken
// as a point and for an arrow key that moved the map.
bool PlanMapControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::Resize) {
      // Neither list is in a layout, so both have to be moved by hand when the window's size
      // changes.
      PlaceList();
      PlaceLayerList();
    }
    return false;
  }
  if (watched == layersButton_) {
    if (event->type() == QEvent::Enter) Guarded(host_.Services(), [&] { ShowLayerStatus(); });
    return false;
  }
  if (watched == listButton_) {
    if (event->type() == QEvent::Enter && (!mode_ || mode_->checkedId() == kModeDxf)) {
      const view::TStatusTexts t = DxfMapFileStatus(p_.PlanMaps.DxfMapRef, !sheet_.MapLayerLists.empty(), Folders());
      SetStatusTexts(t.Main, t.Detail);
    }
    return false;
  }
  if (watched == layerList_) {
    // In the list the arrow keys walk its layers, not the view.
    if (event->type() == QEvent::FocusIn) pane_.EnableShortcuts(false);
    return false;
  }
  if (watched != &pane_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!list_ || e->button() != Qt::LeftButton) return false;
      const view::TSheetTransform& t = pane_.Transform();
      const QPointF at = e->position();
      // Picked points are in world coordinates, so they do not depend on the pan and zoom at the
      // time of the click.
      const view::TSheetPoint w = t.PixelToWorld(at.x(), at.y(), t.PanX, t.PanY);
      return list_->TakePoint(w.WorldX, w.WorldY);
    }
    case QEvent::MouseMove:
      // An origin typed but not confirmed takes effect when the pointer moves over the plan;
      // Regenerate clears the flag, so this happens once for each change.
      if (sheet_.EnterPending) {
        Guarded(host_.Services(), [&] {
          Regenerate();
          Replace();
        });
      }
      return false;
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      auto& list = p_.PlanMaps.BitmapMapList;
      const int n = Selected();
      // Without the list, its moving switch or a valid selected map, the key goes on to the pane.
      if (!list_ || !list_->Moving() || n < 1 || size_t(n) > list.size()) return false;
      int dx = 0, dy = 0;
      if (!view::qt::ArrowDirection(e->key(), dx, dy)) return false;
      const view::TSheetTransform& t = pane_.Transform();
      // Written this way round it also turns away a zoom that is not a number, before the division
      // below.
      if (!(t.Zoom > 0)) return false;
      // The pan step in metres: the map moves as the drawing would have.
      const int step = 100 / ((e->modifiers() & Qt::ControlModifier) ? 5 : 1);
      // With a zoom of 2 and a base scale of 0.5, 100 pixels make 100 / 2 * 0.5 = 25 m, so a step
      // with dx = 1 takes 25 from the X calibration.
      const long double metres = static_cast<long double>(step) / t.Zoom * t.BaseHorzScale;
      data::TRecordMapa& m = list[size_t(n - 1)];
      // Storing an empty text drops any typed value, and the list shows the new number hatched.
      m.Cells[view::kCalibrationX] = {"", m.Cells[view::kCalibrationX].Value - dx * metres};
      m.Cells[view::kCalibrationY] = {"", m.Cells[view::kCalibrationY].Value - dy * metres};
      list_->Fill();
      Replace();
      return true;
    }
    default: return false;
  }
}

}  // namespace shell::qt
