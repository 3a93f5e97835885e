// Lookups that route computations and drawings make in loops, on route tables (Baza3.db layout)
// of 1,000, 10,000 and 100,000 rows: the count, number and move-to-number of a filtered cursor
// (also right after another cursor changed a row), finding a route row by its Nr, and a post that
// changes nothing. Each should cost the same, or grow with the logarithm, as the table grows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;
using tables::Cursor;
using tables::RecordPtr;

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

const tables::TableSchema& RouteSchema() { return data::TableLayoutOf("Baza3.db").schema; }

// `count` rows of one profile (collector `collector`) in key order: a node every fourth row, terrain
// points between; Nr runs from firstNr.
std::vector<RecordPtr> ProfileRows(int collector, int count, int32_t firstNr) {
  const auto& s = RouteSchema();
  const auto off = s.Offsets();
  const uint32_t size = off.back();
  std::vector<RecordPtr> rows;
  rows.reserve(static_cast<size_t>(count));
  int32_t lastNode = 0;
  for (int i = 0; i < count; ++i) {
    RecordPtr r(new uint8_t[size]);
    std::memset(r.get(), 0, size);
    const bool node = i % 4 == 0;
    const int32_t pz = i * 100;
    const int32_t key[8] = {1, collector, 0, 0, i ? 1 : 0, i ? 1 : 0, node ? pz : lastNode, lastNode};
    for (int k = 0; k < 8; ++k) tables::EncodeLong(r.get() + off[k], key[k]);
    tables::EncodeNumber(r.get() + off[8], i * 1.0);
    tables::EncodeAlphaRaw(r.get() + off[9], s.fields[9].size, node ? "PZ" : "punkt");
    tables::EncodeLong(r.get() + off[10], firstNr + i);
    tables::EncodeNumber(r.get() + off[17], 100.0 + i % 7);
    if (node) lastNode = pz;
    rows.push_back(std::move(r));
  }
  return rows;
}

// ---- the table engine alone: one table per size, a cursor over all of it filtered to the nodes

struct EngineTable {
  fs::path folder;
  std::unique_ptr<tables::Session> session;
  Cursor nodes{"nodes"}, high{"high"}, other{"other"};

  explicit EngineTable(int n) {
    folder = fs::temp_directory_path() / ("lookup_bench_" + std::to_string(n));
    fs::remove_all(folder);
    fs::create_directories(folder);
    session = std::make_unique<tables::Session>();
    tables::Database& db = session->Open(folder);
    tables::Table& t = db.CreateTable("Baza3.db", RouteSchema());
    t.Load(ProfileRows(1, n, 1), n);
    nodes.SetTable(db, "Baza3.db");
    nodes.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
    nodes.SetFiltered(true);
    nodes.Open();
    high.SetTable(db, "Baza3.db");
    high.SetFilter("N17 > 103");
    high.SetFiltered(true);
    high.Open();
    other.SetTable(db, "Baza3.db");
    other.Open();
  }
  ~EngineTable() {
    nodes.Close();
    high.Close();
    other.Close();
    session.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

EngineTable& Engine(int n) {
  static std::unique_ptr<EngineTable> table;  // one at a time keeps the memory down
  static int rows = 0;
  if (!table || rows != n) {
    table.reset();
    table = std::make_unique<EngineTable>(n);
    rows = n;
  }
  return *table;
}

void Rows(benchmark::State& state, int n) { state.counters["rows"] = n; }

void BM_RecordCountFiltered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Cursor& c = Engine(n).nodes;
  for (auto _ : state) benchmark::DoNotOptimize(c.RecordCount());
  Rows(state, n);
}
BENCHMARK(BM_RecordCountFiltered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RecNoFiltered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Cursor& c = Engine(n).nodes;
  c.Last();
  for (auto _ : state) benchmark::DoNotOptimize(c.RecNo());
  Rows(state, n);
}
BENCHMARK(BM_RecNoFiltered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SetRecNoFiltered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Cursor& c = Engine(n).nodes;
  const int count = c.RecordCount();
  std::mt19937 rng(3);
  for (auto _ : state) c.SetRecNo(static_cast<int>(rng() % static_cast<unsigned>(count)) + 1);
  Rows(state, n);
}
BENCHMARK(BM_SetRecNoFiltered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Another cursor moves a row's level across the filter's bound (the row enters or leaves the
// filter; the level is no key field, so the row stays where it is); with `ask`, the filtered
// cursor is then asked for its number, which must follow the change. Without, the edit alone: the
// difference is what the number costs after a change.
void EditByAnotherCursor(benchmark::State& state, bool ask) {
  const int n = static_cast<int>(state.range(0));
  EngineTable& e = Engine(n);
  e.high.Last();
  const size_t kept = e.high.RowIndex();
  tables::Field& level = e.other.FieldByName("N17");
  if (ask) e.high.RecNo();  // once beforehand: the loop measures the steady state
  tables::Session::ActionScope action(*e.session);  // no flush per edit
  for (auto _ : state) {
    do {  // the next row; the filtered cursor's own row keeps its level
      e.other.Next();
      if (e.other.Eof()) e.other.First();
    } while (e.other.RowIndex() == kept);
    e.other.Edit();
    level.SetFloat(level.AsFloat() > 103 ? 100 : 106);
    e.other.Post();
    if (ask) benchmark::DoNotOptimize(e.high.RecNo());
  }
  Rows(state, n);
}
void BM_EditByAnotherCursor(benchmark::State& state) { EditByAnotherCursor(state, false); }
void BM_RecNoAfterEditByAnotherCursor(benchmark::State& state) { EditByAnotherCursor(state, true); }
BENCHMARK(BM_EditByAnotherCursor)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecNoAfterEditByAnotherCursor)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A post of a record whose values are those already stored, outside an action (so a journal entry
// would be flushed at once); journal_bytes is what each post wrote to the journal.
void BM_PostWithoutChange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EngineTable& e = Engine(n);
  tables::Database& db = e.session->Open(e.folder);
  const uint64_t before = db.JournalSize();
  for (auto _ : state) {
    e.other.Next();
    if (e.other.Eof()) e.other.First();
    e.other.Edit();
    e.other.FieldByName("N17").SetFloat(e.other.FieldByName("N17").AsFloat());
    e.other.Post();
  }
  state.counters["journal_bytes"] =
      benchmark::Counter(static_cast<double>(db.JournalSize() - before), benchmark::Counter::kAvgIterations);
  Rows(state, n);
}
BENCHMARK(BM_PostWithoutChange)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- a route row by its Nr, through the auxiliary set: one profile per size in one route table

class Project {
 public:
  Project() {
    folder_ = fs::temp_directory_path() / "lookup_bench_project";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    edit::AttachTableEvents(*program_, ui::Shell());
    data::Program& p = *program_;
    bench::StartModules(p);
    data::BusyScope busy(p);
    {
      tables::Session::ActionScope action(p.Session);
      p.DP->ProjektyPom.AppendRecord({int64_t(1)});
      for (size_t s = 0; s < std::size(kSizes); ++s)
        p.DP->ProfilePom.AppendRecord({int64_t(1), int64_t(s + 1), int64_t(0), int64_t(0)});
    }
    // The route rows are loaded in bulk: appending 111,000 rows of 4 KB would journal them all.
    std::vector<RecordPtr> rows;
    int32_t nr = 1;
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      firstNr_[kSizes[s]] = nr;
      for (auto& r : ProfileRows(static_cast<int>(s + 1), kSizes[s], nr)) rows.push_back(std::move(r));
      nr += kSizes[s];
    }
    p.WorkDb().OpenTable("Baza3.db").Load(std::move(rows), nr - 1);
    p.DP->RefreshAuxTables();
  }
  ~Project() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::TDP& Select(int size) {
    data::TDP& dp = *program_->DP;
    dp.ProjektyPom.FindKey({int64_t(1)});
    for (size_t s = 0; s < std::size(kSizes); ++s)
      if (kSizes[s] == size) dp.ProfilePom.FindKey({int64_t(1), int64_t(s + 1), int64_t(0), int64_t(0)});
    return dp;
  }
  int32_t FirstNr(int size) { return firstNr_[size]; }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
  std::map<int, int32_t> firstNr_;
};

Project& TheProject() {
  static Project p;
  return p;
}

// Nr of a random row of the profile; the row found must carry it.
void BM_LocateRouteRowByNr(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Project& p = TheProject();
  data::TDP& dp = p.Select(n);
  std::mt19937 rng(13);
  for (auto _ : state) {
    const int32_t nr = p.FirstNr(n) + static_cast<int32_t>(rng() % static_cast<unsigned>(n));
    dp.LocateTrasaAllByNr(nr);
    if (dp.TrasaAll.FieldByName("N10").AsInteger() != nr) state.SkipWithError("wrong row");
  }
  Rows(state, n);
}
BENCHMARK(BM_LocateRouteRowByNr)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same among the nodes (a filtered cursor): Nr of a random node.
void BM_LocateRouteNodeByNr(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Project& p = TheProject();
  data::TDP& dp = p.Select(n);
  std::mt19937 rng(17);
  for (auto _ : state) {
    const int32_t nr = p.FirstNr(n) + 4 * static_cast<int32_t>(rng() % static_cast<unsigned>(n / 4));
    dp.LocateTrasaPomByNr(nr);
    if (dp.TrasaPom.FieldByName("N10").AsInteger() != nr) state.SkipWithError("wrong row");
  }
  Rows(state, n);
}
BENCHMARK(BM_LocateRouteNodeByNr)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
