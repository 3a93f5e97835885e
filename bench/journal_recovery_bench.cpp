// The opening of a folder that a killed program left with a large journal (the argument: its
// megabytes) ending in a background checkpoint's record and one action after it: the replay puts
// the checkpoint's files into place and writes the journal anew with that action, which drops the
// old journal's last name. The time is Session::Open alone, on a fresh copy of the folder each
// iteration, flushed to disk as the killed program's commits left it (the copy not timed).
// journal_MB: the old journal.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/JournalFormat.h"
#include "platform/tables/Table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 20000;
constexpr uint16_t kTextWidth = 200;

tables::TableSchema Layout() {
  tables::TableSchema s;
  s.fields = {tables::Long("N0"), tables::Alpha("N1", kTextWidth)};
  s.keyFieldCount = 1;
  return s;
}

// The text of a tenth of the rows made of one letter, which each action changes (an action that
// changed most of the table would commit with a checkpoint instead).
void Retext(tables::Table& t, int action) {
  const std::string text(kTextWidth, static_cast<char>('a' + action % 26));
  std::vector<uint8_t> record(t.RecordSize());
  const size_t tenth = t.RowCount() / 10, from = static_cast<size_t>(action % 10) * tenth;
  for (size_t i = from; i < from + tenth; ++i) {
    std::memcpy(record.data(), t.Row(i), record.size());
    tables::EncodeAlphaRaw(record.data() + 4, kTextWidth, text);
    t.Update(i, record.data());
  }
}

void Flushed(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The folder as the killed program left it, made once per size.
fs::path CrashState(int megabytes) {
  const fs::path folder = fs::temp_directory_path() / ("journal_recovery_bench_" + std::to_string(megabytes));
  const fs::path left = folder.string() + "-left";
  if (fs::exists(left / tables::kJournalName)) return left;
  fs::remove_all(folder);
  fs::remove_all(left);
  fs::create_directories(folder);
  {
    tables::Session session;
    tables::Database& db = session.Open(folder);
    db.SetAutoCheckpointBytes(uint64_t(1) << 40);
    tables::Table& t = db.CreateTable("Tekst.db", Layout());
    {
      tables::Session::ActionScope scope(session);
      std::vector<uint8_t> record(t.RecordSize());
      for (int i = 0; i < kRows; ++i) {
        tables::EncodeLong(record.data(), i + 1);
        t.Insert(record.data());
      }
    }
    db.Checkpoint();
    int action = 0;
    while (db.JournalSize() < uint64_t(megabytes) << 20) {
      tables::Session::ActionScope scope(session);
      Retext(t, ++action);
    }
    // A background checkpoint recorded, one action after its record, its files in place.
    auto job = db.StartBackgroundCheckpoint();
    job->RunAway();
    job->Continue();
    {
      tables::Session::ActionScope scope(session);
      Retext(t, ++action);
    }
    job->RunAway();
    fs::create_directories(left);
    for (const auto& e : fs::directory_iterator(folder)) fs::copy_file(e.path(), left / e.path().filename());
    job->Continue();
  }
  fs::remove_all(folder);
  return left;
}

void BM_OpenRewritingTheJournal(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  const fs::path left = CrashState(megabytes);
  const fs::path folder = left.string() + "-open";
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(left)) {
      fs::copy_file(e.path(), folder / e.path().filename());
      Flushed(folder / e.path().filename());
    }
    Flushed(folder);
    tables::Session session;
    const auto start = std::chrono::steady_clock::now();
    tables::Database& db = session.Open(folder);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (db.JournalSize() != 0 || !db.TakeRecoveryNotes().empty()) {
      state.SkipWithError("the journal was not replayed whole");
      return;
    }
  }
  state.counters["journal_MB"] = static_cast<double>(fs::file_size(left / tables::kJournalName)) / (1 << 20);
  fs::remove_all(folder);
}
BENCHMARK(BM_OpenRewritingTheJournal)->Arg(64)->Arg(256)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
