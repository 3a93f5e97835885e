/*
 * Shows the findings of a project check in three tables, one to a page, and passes a chosen
 * finding on to GoToFinding. The analysis belongs to logic_; when its FormActivate returns true,
 * Activate has Sync copy the report into the tables. Activate is reached both from Open and from
 * the window becoming active, so the tables are renewed when the user comes back to the window.
 * Rows of a table and rows of the report share their index, which is how Chosen finds the location
 * behind a click.
 */
#include "statements/qt/ProjectCheckWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace statements::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kWidth = 800, kHeight = 420;

}  // namespace

ProjectCheckWindow::ProjectCheckWindow(data::Program& p, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(p) {
  setObjectName("FormRaport");
  setWindowTitle(QString::fromUtf8(kProjectCheckCaption));
  setProperty("programWindow", true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  v->addWidget(pages_);
  // Layouts, tab titles, report grids and the CheckGrid values are matched by position, so they
  // have to keep one order.
  const auto& layouts = CheckGridLayouts();
  for (size_t g = 0; g < grids_.size(); ++g) {
    const TCheckGridLayout& layout = layouts[g];
    auto* grid = new QTableWidget(0, layout.Columns, pages_);
    grid->setObjectName(QString("SGrid%1").arg(g + 1));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QStringList headers;
    for (int c = 0; c < layout.Columns; ++c) headers << QString::fromUtf8(layout.Headers[static_cast<size_t>(c)]);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < layout.Columns; ++c) grid->setColumnWidth(c, layout.Widths[static_cast<size_t>(c)]);
    grid->horizontalHeader()->setStretchLastSection(true);
    const CheckGrid which = static_cast<CheckGrid>(g);
    connect(grid, &QTableWidget::cellClicked, this, [this, which](int row, int column) { Chosen(which, row, column); });
    // Activation covers the keyboard as well, so a finding can be chosen without the mouse.
    connect(grid, &QTableWidget::cellActivated, this, [this, which](int row, int column) { Chosen(which, row, column); });
    pages_->addTab(grid, QString::fromUtf8(kCheckTabs[g]));
    grids_[g] = grid;
  }
  resize(kWidth, kHeight);
}

// The report is brought up to date before the window appears. A window already visible keeps the
// position the user gave it, and place is ignored.
void ProjectCheckWindow::Open(const QPoint& place) {
  Activate();
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  move(place);
  show();
  raise();
  activateWindow();
}

void ProjectCheckWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // ActivationChange comes when the window loses activation as well as when it gains it; the
  // second test lets only the gain through.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void ProjectCheckWindow::Activate() {
  // On false the tables are not rebuilt, so selection and scroll position survive a mere switch
  // between windows.
  if (logic_.FormActivate()) Sync();
}

void ProjectCheckWindow::Sync() {
  const TCheckReport& report = logic_.Report();
  for (size_t g = 0; g < grids_.size(); ++g) {
    QTableWidget* grid = grids_[g];
    const auto& rows = report.Grids[g];
    grid->clearContents();
    // A span left from an earlier no-finding line would cover the cells of a real finding now in
    // that row.
    grid->clearSpans();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const TCheckRow& row = rows[static_cast<size_t>(r)];
      // Each row must hold at least as many cells as its grid has columns, as the index is not
      // checked.
      for (int c = 0; c < grid->columnCount(); ++c) {
        // Names and identifiers come from project data: items show plain text.
        auto* item = new QTableWidgetItem(Q(row.Cells[static_cast<size_t>(c)]));
        // The values and limits of a finding line up on their decimal marks.
        if (g != 0 && c >= 2 && row.At.Project > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table owns the item from here on and deletes it when the contents are cleared.
        grid->setItem(r, c, item);
      }
      // The no-finding line belongs to a value column narrower than it; the row's other columns
      // are empty, so it is shown across them from the first after the point's and read whole.
      if (row.At.Project == 0 && !row.Cells[2].empty() && row.Cells[1].empty()) {
        grid->item(r, 1)->setText(Q(row.Cells[2]));
        grid->item(r, 2)->setText(QString());
        // The span starts at column 1, so in a grid of 6 columns it covers 5. The text was moved
        // to column 1 first, since a span shows its first cell's item.
        grid->setSpan(r, 1, 1, grid->columnCount() - 1);
      }
    }
  }
}

void ProjectCheckWindow::Chosen(CheckGrid grid, int row, int column) {
  const auto& rows = logic_.Report().Grids[static_cast<size_t>(grid)];
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const TCheckRow& r = rows[static_cast<size_t>(row)];
  const TCheckLocation& at = grid == CheckGrid::Names && column == 1 ? r.First : r.At;
  // Project 0 marks a row with no place to go to, such as the no-finding line, and choosing it
  // does nothing. GoToFinding may also be unset.
  if (at.Project > 0 && GoToFinding) GoToFinding(grid, at);
}

}  // namespace statements::qt
