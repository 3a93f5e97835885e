// Route table (Baza3.db layout) throughput: writing and reading 100,000 rows against a plain copy of
// the same file and a plain read of it into memory, reading the rows from code page 852 and recoding
// them to 1250 before their first change, the cost of making one edited row durable as the
// table grows, and of deleting rows of a table read in place against one read row by row.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/TableLayouts.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"

namespace fs = std::filesystem;
using namespace tables;

namespace {

fs::path BenchDir() {
  fs::path p = fs::temp_directory_path() / "route_table_bench";
  fs::create_directories(p);
  return p;
}

// Rows as the route of many profiles looks: keys, chainages, levels, short texts.
std::vector<RecordPtr> MakeRows(size_t count) {
  const TableSchema& s = data::TableLayoutOf("Baza3.db").schema;
  const auto off = s.Offsets();
  const uint32_t size = off.back();
  std::vector<RecordPtr> rows;
  rows.reserve(count);
  std::mt19937 rng(7);
  for (size_t i = 0; i < count; ++i) {
    RecordPtr r(new uint8_t[size]);
    std::memset(r.get(), 0, size);
    int profile = static_cast<int>(i / 200);
    int point = static_cast<int>(i % 200);
    int32_t key[8] = {1, profile / 10 + 1, profile % 10, 0, 0, point ? 1 : 0, point * 2500, point ? (point - 1) * 2500 : 0};
    for (int k = 0; k < 8; ++k) EncodeLong(r.get() + off[k], key[k]);
    EncodeNumber(r.get() + off[8], point * 25.0);
    EncodeAlphaRaw(r.get() + off[9], s.fields[9].size, "PZ");
    EncodeLong(r.get() + off[10], static_cast<int32_t>(i + 1));
    EncodeAlphaRaw(r.get() + off[11], s.fields[11].size, "S" + std::to_string(point));
    for (int f = 12; f <= 26; ++f) EncodeNumber(r.get() + off[f], 100.0 + (rng() % 10000) / 100.0);
    EncodeAlphaRaw(r.get() + off[34], s.fields[34].size, "0,3");
    EncodeAlphaRaw(r.get() + off[36], s.fields[36].size, "PVC");
    EncodeAlphaRaw(r.get() + off[88], s.fields[88].size, "Kanał PVC ¤300 dł. 25,00 m");
    rows.push_back(std::move(r));
  }
  return rows;
}

const fs::path& RouteFile() {
  static fs::path p = [] {
    fs::path f = BenchDir() / "Baza3.db";
    auto rows = MakeRows(100000);
    std::vector<const uint8_t*> ptrs;
    for (auto& r : rows) ptrs.push_back(r.get());
    WriteParadoxFile(f, data::TableLayoutOf("Baza3.db").schema, ptrs, {});
    return f;
  }();
  return p;
}

void BM_WriteRouteTable100k(benchmark::State& state) {
  auto rows = MakeRows(100000);
  std::vector<const uint8_t*> ptrs;
  for (auto& r : rows) ptrs.push_back(r.get());
  const auto& schema = data::TableLayoutOf("Baza3.db").schema;
  fs::path f = BenchDir() / "write.db";
  for (auto _ : state) WriteParadoxFile(f, schema, ptrs, {});
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f)));
}
BENCHMARK(BM_WriteRouteTable100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReadRouteTable100k(benchmark::State& state) {
  const fs::path& f = RouteFile();
  for (auto _ : state) {
    ParadoxData d = ReadParadoxFile(f);
    benchmark::DoNotOptimize(d.records.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f)));
}
BENCHMARK(BM_ReadRouteTable100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows as a DOS program writes them, in code page 852: the reader keeps them as they are.
const fs::path& RouteFileIn852() {
  static const fs::path f = [] {
    fs::path p = BenchDir() / "Baza3-852.db";
    auto rows = MakeRows(100000);
    std::vector<const uint8_t*> ptrs;
    for (auto& r : rows) ptrs.push_back(r.get());
    ParadoxWriteOptions o;
    o.codePage = 852;
    WriteParadoxFile(p, data::TableLayoutOf("Baza3.db").schema, ptrs, o);
    return p;
  }();
  return f;
}

void BM_ReadRouteTable100kFromCodePage852(benchmark::State& state) {
  const fs::path& f = RouteFileIn852();
  for (auto _ : state) {
    ParadoxData d = ReadParadoxFile(f);
    benchmark::DoNotOptimize(d.records.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f)));
}
BENCHMARK(BM_ReadRouteTable100kFromCodePage852)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The first change of that table: every row is recoded to 1250 (and put in key order) before the
// row goes in; paid once per table.
void BM_FirstChangeOfRouteTable100kFromCodePage852(benchmark::State& state) {
  const ParadoxData d = ReadParadoxFile(RouteFileIn852());
  const uint32_t size = d.schema.RecordSize();
  std::vector<uint8_t> row(d.records[0].get(), d.records[0].get() + size);
  EncodeLong(row.data(), 2);  // another project: a key of its own
  // A table for each iteration, loaded beforehand and freed afterwards.
  std::vector<std::unique_ptr<Table>> tables;
  for (int64_t i = 0; i < state.max_iterations; ++i) {
    std::vector<RecordPtr> rows;
    rows.reserve(d.records.size());
    for (const auto& r : d.records) {
      rows.emplace_back(new uint8_t[size]);
      std::memcpy(rows.back().get(), r.get(), size);
    }
    tables.push_back(std::make_unique<Table>("Baza3.db", d.schema, nullptr));
    tables.back()->Load(std::move(rows), 0, 852);
  }
  size_t next = 0;
  for (auto _ : state) {
    Table& t = *tables[next++];
    t.Insert(row.data());
    benchmark::DoNotOptimize(t.Row(0));
  }
  state.counters["rows"] = static_cast<double>(d.records.size());
}
BENCHMARK(BM_FirstChangeOfRouteTable100kFromCodePage852)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The yardstick: copying the same file, flushed to disk as the table writer flushes.
void BM_PlainCopyOfTheSameFile(benchmark::State& state) {
  const fs::path& f = RouteFile();
  fs::path to = BenchDir() / "copy.db";
  for (auto _ : state) {
    fs::copy_file(f, to, fs::copy_options::overwrite_existing);
    FILE* h = std::fopen(to.c_str(), "rb+");
    fflush(h);
    fsync(fileno(h));
    std::fclose(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f)));
}
BENCHMARK(BM_PlainCopyOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The other yardstick: the same file read into fresh memory of its size, as a reader that keeps
// the bytes must at least do (read(2) in 4 MB pieces, no zero-filling).
void BM_PlainReadOfTheSameFile(benchmark::State& state) {
  const fs::path& f = RouteFile();
  const size_t size = fs::file_size(f);
  for (auto _ : state) {
    std::unique_ptr<char[]> buffer(new char[size]);
    const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::read(fd, buffer.get() + done, std::min<size_t>(size - done, 4u << 20));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != size) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_PlainReadOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One edited row made durable (journal entry + flush) in a table of state.range(0) rows.
void BM_DurableEditOfOneRow(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  fs::path dir = BenchDir() / ("edit-" + std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    auto rows = MakeRows(n);
    std::vector<const uint8_t*> ptrs;
    for (auto& r : rows) ptrs.push_back(r.get());
    WriteParadoxFile(dir / "Baza3.db", data::TableLayoutOf("Baza3.db").schema, ptrs, {});
  }
  Session session;
  Database& db = session.Open(dir);
  Cursor c("Trasa");
  c.SetTable(db, "Baza3.db");
  c.Open();
  std::mt19937 rng(1);
  double v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    c.SetRecNo(static_cast<int>(rng() % n) + 1);
    state.ResumeTiming();
    c.Edit();
    c.FieldByName("N17").SetFloat(v += 0.01);
    c.Post();  // outside an action scope: committed and flushed at once
  }
  state.counters["rows"] = static_cast<double>(n);
  c.Close();
}
BENCHMARK(BM_DurableEditOfOneRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

// The last 20,000 rows of the 100,000-row route table deleted one by one, the table read as the
// work folder's tables are (in place, 1: each row goes back to the block the file was read into)
// and as any other folder's (row by row, 0: each row is freed). Loading and dropping the table are not timed.
void BM_DeleteRowsOneByOne(benchmark::State& state) {
  const bool inPlace = state.range(0) != 0;
  const fs::path& f = RouteFile();
  constexpr size_t kDeleted = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    ParadoxData d = inPlace ? ReadParadoxFileInPlace(f) : ReadParadoxFile(f);
    auto t = std::make_unique<Table>("Baza3.db", d.schema, nullptr);
    t->Load(std::move(d.records), d.info.autoIncValue);
    state.ResumeTiming();
    for (size_t i = 0; i < kDeleted; ++i) t->Delete(t->RowCount() - 1);
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDeleted));
  state.SetLabel(inPlace ? "read in place" : "row by row");
}
BENCHMARK(BM_DeleteRowsOneByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
