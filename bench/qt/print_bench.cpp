// Printing the route table of a 2,000-row profile (1,500 nodes and 500 terrain points) of the
// benchmark project to a PDF file, beside its peer: the same rows read once from the cursor with
// their cells formatted, drawn nowhere.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../RouteBenchProject.h"
#include "OffscreenBenchMain.h"
#include "printing/CellValues.h"
#include "printing/PrintJob.h"
#include "printing/PrintLayouts.h"
#include "printing/qt/QtPrintCanvas.h"

namespace {

// Built on the first call and kept until the process ends, so both benchmarks read one project and
// its set-up falls outside their timed loops.
bench::route::Project& Shared() {
  static bench::route::Project project("print_bench", 2000);
  project.SelectExtra();
  return project;
}

// Mask entries 1, 7 and 8 are on, counted from zero; the peer's layout query repeats the kind and
// entry 1 only.
printing::PrintWindowChoice RouteTable() {
  printing::PrintWindowChoice c;
  c.Output = printing::kOutputPrinter;
  c.ContentKind = 1;
  c.Masks.Mask = {0, 1, 0, 0, 0, 0, 0, 1, 1};
  c.Settings.A7 = 0;
  c.Settings.D8 = 3;  // the current profile
  return c;
}

void BM_PrintRouteTableToPdf(benchmark::State& state) {
  bench::route::Project& project = Shared();
  const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "print_bench.pdf";
  printing::TPrintLinks links;
  links.OpenPrinter = printing::qt::PdfPrinter(pdf, 600);
  int pages = 0;
  // Each pass prints to the same path and overwrites the page count, so the counters describe one
  // print, not a sum over passes.
  for (auto _ : state) {
    const printing::TPrintJobResult r = printing::RunPrintJob(project.P(), RouteTable(), {}, links);
    pages = r.Pages;
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = static_cast<double>(project.P().DP->TrasaPom.RecordCount());
  // This overload throws when the file does not exist, so the counter depends on a print having
  // written it.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
}
BENCHMARK(BM_PrintRouteTableToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the rows read once and their cells formatted.
void BM_PeerReadRouteCells(benchmark::State& state) {
  bench::route::Project& project = Shared();
  data::Program& p = project.P();
  printing::TLayoutQuery q;
  q.Kind = 1;
  q.Masks.Mask[1] = 1;
  const printing::TPrintTableLayout layout = *printing::GetPrintTableLayout(q);
  printing::TCellContext ctx;
  ctx.Kind = 1;
  // Looks fields up by name in whatever row the cursor stands on, so one object serves the whole
  // pass. A missing or null field reads as empty text or 0.
  class Row : public printing::TRowValues {
   public:
    explicit Row(tables::Cursor& c) : c_(c) {}
    std::string Text(std::string_view f) override {
      tables::Field* x = c_.FindField(f);
      return x && !x->IsNull() ? x->AsString() : std::string();
    }
    double Number(std::string_view f) override {
      tables::Field* x = c_.FindField(f);
      // A text field gives 0 here without AsFloat being tried on it.
      return x && !x->IsNull() && x->Type() != tables::FieldType::Alpha ? x->AsFloat() : 0;
    }

   private:
    tables::Cursor& c_;
  };
  tables::Cursor& c = p.DP->TrasaPom;
  Row row(c);
  size_t rows = 0;
  for (auto _ : state) {
    // Both counts restart with each pass: rows reports a single pass, and the first row is
    // formatted as number 1.
    rows = 0;
    int n = 0;
    for (c.First(); !c.Eof(); c.Next()) {
      // Keeps the compiler from dropping the formatting, whose result nothing else uses.
      benchmark::DoNotOptimize(printing::FormatPrintRowCells(ctx, layout, ++n, row));
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PeerReadRouteCells)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "print_bench", 1280); }
