// The route grid over a 30,000-row table of the route layout (offscreen): the first paint of a
// page's twin grids, a repaint of the visible rows, Ctrl+End, and the grid's own share of a cell
// edit (the table has no computation handlers). Cells are read where they lie, so none of these
// grows with the table.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "OffscreenBenchMain.h"
#include "data/TableLayouts.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 30000;

struct RouteTable {
  RouteTable() {
    folder = fs::temp_directory_path() / "route_grid_bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    db = &session.Open(folder);
    db->CreateTable("Baza3.db", data::TableLayoutOf("Baza3.db").schema);
    cursor.SetTable(*db, "Baza3.db");
    cursor.Open();
    cursor.DisableControls();
    for (int i = 0; i < kRows; ++i) {
      cursor.Append();
      cursor.Fields(0).SetInteger(1);
      cursor.Fields(6).SetInteger(i + 1);
      cursor.Fields(8).SetFloat(i * 12.5);
      cursor.Fields(9).SetString(i % 2 ? "PW" : "PZ");
      cursor.Fields(11).SetString("P" + std::to_string(i + 1));
      cursor.Fields(12).SetFloat(12.5);
      cursor.Fields(15).SetFloat(5500000.0 + i);
      cursor.Fields(16).SetFloat(6500000.0 + i);
      cursor.Post();
    }
    cursor.EnableControls();
    // The sheet's filter on the route's nodes: every row passes, each is asked.
    cursor.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
    cursor.SetFiltered(true);
    cursor.First();
  }
  fs::path folder;
  tables::Session session;
  tables::Database* db = nullptr;
  tables::Cursor cursor{"Trasa"};
};

RouteTable& Table() {
  static RouteTable t;
  return t;
}

ui::GridColumn Column(int field, const char* title, int width, bool readOnly = false) {
  ui::GridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  c.readOnly = readOnly;
  return c;
}

std::vector<ui::GridColumn> RouteColumns() {
  // Two fixed columns, then the course page's ten editable ones (positions of the route layout).
  return {Column(10, "", 45, true), Column(9, "", 75, true),   Column(8, "Mb", 70, true), Column(11, "PZ", 80),
          Column(12, "Odl.", 60),   Column(13, "Ter. istn.", 70), Column(14, "Ter. proj.", 70), Column(17, "PP", 55),
          Column(18, "Zał.[°]", 40), Column(19, "Az. [°]", 40, true), Column(15, "X", 77), Column(16, "Y", 77)};
}

// A painter that reads other fields of the row, as the sheets' painters do.
void Painter(const ui::GridRow& row, int column, const ui::CellState&, ui::CellLook& look) {
  if (row.Text(9) != "PZ") look.background = ui::RgbOf(192, 192, 192);
  if (column == 2) look.text = row.Text(8);
}

struct Page {
  explicit Page(tables::Session* session = &Table().session)
      : model(Table().cursor, RouteColumns(), session),
        views(model, {0, 1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, Painter, Painter) {
    views.resize(788, 180);
    views.show();
    QApplication::processEvents();
  }
  void Paint() {
    views.Fixed().viewport()->repaint();
    views.Editable().viewport()->repaint();
  }
  qtgrid::CursorTableModel model;
  qtgrid::TwinGridView views;
};

void BM_FirstPaint(benchmark::State& state) {
  Table();
  for (auto _ : state) {
    auto page = std::make_unique<Page>();
    page->Paint();
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintVisibleRows(benchmark::State& state) {
  Page page;
  for (auto _ : state) page.Paint();
}
BENCHMARK(BM_RepaintVisibleRows)->Unit(benchmark::kMillisecond);

void BM_CtrlEnd(benchmark::State& state) {
  Page page;
  page.views.Editable().setFocus();
  for (auto _ : state) {
    state.PauseTiming();
    Table().cursor.First();
    QApplication::processEvents();
    state.ResumeTiming();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&page.views.Editable(), &end);
    page.Paint();
  }
  if (page.model.CurrentRow() != kRows - 1) state.SkipWithError("Ctrl+End did not reach the last row");
}
BENCHMARK(BM_CtrlEnd)->Unit(benchmark::kMillisecond);

// A committed cell, posted at once: the model's setData, the engine's edit, assignment and post,
// the row notice and the repaint of the visible rows; with the journal action committed to disk
// (arg 1) or without one (arg 0, the grid and the engine alone).
void BM_CellEdit(benchmark::State& state) {
  Page page(state.range(0) ? &Table().session : nullptr);
  page.model.PostAtOnce = true;
  Table().cursor.SetRecNo(kRows / 2);
  QApplication::processEvents();
  const QModelIndex cell = page.model.index(page.model.CurrentRow(), 4);
  double v = 1;
  for (auto _ : state) {
    page.model.setData(cell, QString::number(v += 1));
    page.Paint();
  }
  if (page.model.ResetCount() != 0) state.SkipWithError("a posted row reset the model");
}
BENCHMARK(BM_CellEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "route_grid_bench", 1280); }
