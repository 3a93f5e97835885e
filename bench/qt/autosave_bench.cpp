// The autosave timer's tick in the started program: how long the window is blocked by it (the
// longest event the window's thread handles from the tick until the write has ended), at three
// sizes 16x apart: 80, 320 and 1,280 profiles of 200 surveyed route rows (16,000 to 256,000 rows),
// each project made by the data modules, saved under a name and reopened, as a user's is. Before
// each tick one route row is edited (an action of its own, not timed), so the route table is among
// the work tables the tick's checkpoint writes, and the disk is settled (syncfs, not timed).
// Counters per tick: blocked_ms (the benchmark's time: the longest event), tick_ms (the tick's own
// event), to_done_ms (from the tick until the write has ended: the copy and the work tables in
// place), events (events handled meanwhile), file_MB (the autosave copy). The peer,
// BM_FlushedCopyOfTheAutosaveFile, copies the same bytes to another file and flushes it (the
// least a durable write of the copy costs). AUTOSAVE_TRACE=1 writes each event of a millisecond or
// more from the tick to the end to stderr. Offscreen unless QT_QPA_PLATFORM is set.
// BM_JournalPastTheLimit (below) measures the checkpoint that the journal's growth forces.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../BenchProgram.h"
#include "../SurveyedRouteRows.h"
#include "ConfigBeforeStart.h"
#include "OffscreenBenchMain.h"
#include "compute/NewProfiles.h"
#include "data/ProjectFile.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

#if __has_include("data/BackgroundWrite.h")
#define AUTOSAVE_AWAY 1
#endif

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRoutePerProfile = 200;
// The loop counts as idle after this long without an event.
constexpr int kQuietMs = 300;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Every event's length while armed: the longest, and the end of the last.
class WatchedApplication : public shell::qt::Application {
 public:
  using shell::qt::Application::Application;
  bool notify(QObject* receiver, QEvent* event) override {
    // Named before it is handled: a deferred delete ends the receiver.
    static const bool named = getenv("AUTOSAVE_TRACE") != nullptr;
    const std::string what = named && armed && depth_ == 0 ? receiver->metaObject()->className() : std::string();
    const auto start = Clock::now();
    ++depth_;
    const bool result = shell::qt::Application::notify(receiver, event);
    --depth_;
    last = Clock::now();
    if (armed && depth_ == 0) {
      ++events;
      longest = std::max(longest, Ms(start, last));
      static const bool tracing = getenv("AUTOSAVE_TRACE") != nullptr;
      if (tracing && Ms(start, last) >= 1.0)
        std::fprintf(stderr, "  %.1f ms: event %d to %s\n", Ms(start, last), int(event->type()), what.c_str());
    }
    return result;
  }
  bool armed = false;
  double longest = 0;
  int events = 0;
  Clock::time_point last;

 private:
  int depth_ = 0;
};

WatchedApplication& App() { return *static_cast<WatchedApplication*>(QApplication::instance()); }

template <class Pred>
bool WaitUntil(Pred pred, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (Clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

// The file system's dirty bytes written out.
void Settle(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

class Started {
 public:
  Started() {
    char folder[] = "/tmp/autosave_bench-XXXXXX";
    if (!::mkdtemp(folder)) return;
    root_ = folder;
    removed_.path = root_;
    data_ = root_ / "dane";
    fs::create_directories(data_ / "FORMAT");
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.is_regular_file() && e.path().filename() != ".stamp")
        fs::copy_file(e.path(), data_ / "FORMAT" / e.path().filename());
    projects_ = root_ / "p";
    fs::create_directories(projects_);
    bench::SetConfig(data_, projects_);
    if (run_.Start(data_, root_ / "instance", std::nullopt) != shell::qt::ProgramRun::Outcome::Started) return;
    if (!WaitUntil([&] { return run_.Main()->StartFinished(); }, 30000)) return;
    ok_ = true;
  }
  ~Started() {
    if (run_.Main() && run_.Main()->isVisible()) {
      ui::HeadlessShell quiet;
      quiet.SetDataFolder(data_);
      quiet.QueueAnswer(ui::TModalAnswer::No);
      ui::ScopedShell scoped(quiet);
      P().SetDataModified(false);
      run_.Main()->close();
    }
  }
  bool Ok() const { return ok_; }
  data::Program& P() { return *run_.Program(); }
  shell::qt::MainWindow& Main() { return *run_.Main(); }
  const fs::path& Root() const { return root_; }

  // The project grown to `profiles` profiles, saved under a name and opened again.
  bool Grow(int profiles) {
    if (profiles <= profiles_) return true;
    ui::HeadlessShell quiet;
    quiet.SetRecording(false);
    quiet.SetDefaultExit(ui::BoxExit::Button1);
    quiet.SetDataFolder(data_);
    ui::ScopedShell scoped(quiet);
    data::Program& p = P();
    {
      tables::Session::ActionScope action(p.Session);
      for (int k = std::max(profiles_, 1) + 1; k <= profiles; ++k) compute::AddProfile(p, ui::Shell(), 1, k, 0, 0);
    }
    // The route rows made anew for every profile.
    p.WorkDb().OpenTable("Baza3.db").Empty();
    bench::AddSurveyedRouteRows(p, profiles, kRoutePerProfile, 2024);
    p.WorkDb().Checkpoint();
    p.DM->RefreshProjectTables();
    const fs::path file = projects_ / "siec.db";
    if (!data::SaveWorkCopyToFile(file, "Zapis pliku", 0)) return false;
    p.SetDataModified(false);
    if (!shell::OpenProjectFile(0, file)) return false;
    profiles_ = profiles;
    return true;
  }

  // The first `count` route rows (every one when fewer) moved a centimetre, one action: the
  // journal's bytes it added.
  uint64_t MoveRows(uint64_t count) {
    data::Program& p = P();
    const uint64_t before = p.WorkDb().JournalSize();
    {
      tables::Session::ActionScope action(p.Session);
      tables::Cursor c("benchMove");
      c.SetTable(p.WorkDb(), "Baza3.db");
      c.Open();
      uint64_t n = 0;
      for (c.First(); !c.Eof() && n < count; c.Next(), ++n) {
        c.Edit();
        c.Fields(data::field::X).SetFloat(c.Fields(data::field::X).AsFloat() + 0.01);
        c.Post();
      }
    }
    const uint64_t after = p.WorkDb().JournalSize();
    return after > before ? after - before : 0;
  }

  // One route row moved a centimetre, as an edit commits it.
  void EditOneRow() {
    data::Program& p = P();
    tables::Session::ActionScope action(p.Session);
    tables::Cursor c("benchEdit");
    c.SetTable(p.WorkDb(), "Baza3.db");
    c.Open();
    c.First();
    for (int i = 0; i < edits_ % 1000; ++i) c.Next();
    c.Edit();
    c.Fields(data::field::X).SetFloat(c.Fields(data::field::X).AsFloat() + 0.01);
    c.Post();
    ++edits_;
  }

 private:
  // Removed once the program has closed its tables (after run_).
  struct RemovedAtEnd {
    fs::path path;
    ~RemovedAtEnd() {
      std::error_code ec;
      if (!path.empty()) fs::remove_all(path, ec);
    }
  } removed_;
  fs::path root_, data_, projects_;
  shell::qt::ProgramRun run_;
  int profiles_ = 0;
  int edits_ = 0;
  bool ok_ = false;
};

std::unique_ptr<Started>& TheProgram() {
  static std::unique_ptr<Started> started;
  return started;
}
Started& Program() {
  if (!TheProgram()) TheProgram() = std::make_unique<Started>();
  return *TheProgram();
}

bool WriteUnderWay() {
#ifdef AUTOSAVE_AWAY
  return data::BackgroundWriteRunning();
#else
  return false;
#endif
}

void BM_AutosaveTick(benchmark::State& state) {
  Started& program = Program();
  if (!program.Ok() || !program.Grow(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the program did not start or the project was not made");
    return;
  }
  WatchedApplication& app = App();
  const fs::path copy = data::AutosavePath();
  double tickSum = 0, doneSum = 0, eventSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    program.EditOneRow();
    WaitUntil([] { return !WriteUnderWay(); }, 60000);
    QApplication::processEvents();
    Settle(program.Root());
    std::error_code ec;
    fs::remove(copy, ec);
    app.longest = 0;
    app.events = 0;
    Clock::time_point tickStart, tickEnd;
    QTimer::singleShot(0, &program.Main(), [&] {
      tickStart = Clock::now();
      program.Main().Form().OnAutosaveTick();
      tickEnd = Clock::now();
    });
    app.armed = true;
    // Until the write has ended and the loop went quiet.
    WaitUntil([&] { return tickEnd != Clock::time_point{}; }, 60000);
    WaitUntil([] { return !WriteUnderWay(); }, 120000);
    const auto quietFrom = Clock::now();
    WaitUntil([&] { return Ms(std::max(app.last, quietFrom), Clock::now()) >= kQuietMs; }, 10000);
    app.armed = false;
    if (!fs::exists(copy)) {
      state.SkipWithError("the tick wrote no copy");
      return;
    }
    state.SetIterationTime(app.longest / 1000.0);
    tickSum += Ms(tickStart, tickEnd);
    doneSum += Ms(tickStart, app.last);
    eventSum += app.events;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tick_ms"] = tickSum / n;
  state.counters["to_done_ms"] = doneSum / n;
  state.counters["events"] = eventSum / n;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(copy)) / 1e6;
  state.counters["route_rows"] = static_cast<double>(program.P().WorkDb().OpenTable("Baza3.db").RowCount());
}

// The checkpoint the journal forces: the work tables' journal filled with edits of the route
// rows (not timed) to just below Database::kAutoCheckpointBytes, then one edit of ten rows, as an
// event of the window's loop, takes it past. The time is the longest event from that edit until
// the checkpoint has ended and the loop went quiet (blocked_ms); cross_ms is the edit's own event,
// to_done_ms until the checkpoint's end, route_MB the route table's file (the largest the
// checkpoint writes). The peer, BM_FlushedCopyOfTheRouteTable, copies that file and flushes it.
void BM_JournalPastTheLimit(benchmark::State& state) {
  Started& program = Program();
  if (!program.Ok() || !program.Grow(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the program did not start or the project was not made");
    return;
  }
  WatchedApplication& app = App();
  tables::Database& work = program.P().WorkDb();
  const uint64_t limit = tables::Database::kAutoCheckpointBytes;
  double crossSum = 0, doneSum = 0, fillSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WaitUntil([] { return !WriteUnderWay(); }, 120000);
    work.Checkpoint();
    // Edits of many rows at a time, each a few megabytes at most, until ten rows more pass the limit.
    const auto fillStart = Clock::now();
    const uint64_t perRow = program.MoveRows(1000) / 1000 + 1;
    while (work.JournalSize() + 40 * perRow < limit) {
      const uint64_t rows = (limit - work.JournalSize()) / perRow;
      program.MoveRows(std::min<uint64_t>(rows > 20 ? rows - 20 : 1, 40000));
    }
    while (work.JournalSize() + 10 * perRow <= limit) program.MoveRows(1);
    fillSum += Ms(fillStart, Clock::now());
    QApplication::processEvents();
    Settle(program.Root());
    app.longest = 0;
    app.events = 0;
    Clock::time_point start, end;
    QTimer::singleShot(0, &program.Main(), [&] {
      start = Clock::now();
      program.MoveRows(10);
      end = Clock::now();
    });
    app.armed = true;
    WaitUntil([&] { return end != Clock::time_point{}; }, 120000);
    WaitUntil([] { return !WriteUnderWay(); }, 120000);
    const auto quietFrom = Clock::now();
    WaitUntil([&] { return Ms(std::max(app.last, quietFrom), Clock::now()) >= kQuietMs; }, 10000);
    app.armed = false;
    if (work.JournalSize() >= limit) {
      state.SkipWithError("the journal did not pass the limit, or its checkpoint did not end");
      return;
    }
    state.SetIterationTime(app.longest / 1000.0);
    crossSum += Ms(start, end);
    doneSum += Ms(start, app.last);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cross_ms"] = crossSum / n;
  state.counters["to_done_ms"] = doneSum / n;
  state.counters["fill_s"] = fillSum / n / 1000;
  state.counters["route_MB"] = static_cast<double>(fs::file_size(work.PathOf("Baza3.db"))) / 1e6;
  state.counters["route_rows"] = static_cast<double>(work.OpenTable("Baza3.db").RowCount());
}

// The peer: the route table's file copied to another file and flushed, as a durable write of it
// costs at least.
void BM_FlushedCopyOfTheRouteTable(benchmark::State& state) {
  Started& program = Program();
  if (!program.Ok() || !program.Grow(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the program did not start or the project was not made");
    return;
  }
  const fs::path route = program.P().WorkDb().PathOf("Baza3.db");
  const fs::path to = program.Root() / "trasa.db";
  for (auto _ : state) {
    state.PauseTiming();
    Settle(program.Root());
    state.ResumeTiming();
    const auto start = Clock::now();
    files::CopyFileOverwrite(route, to);
    state.SetIterationTime(Ms(start, Clock::now()) / 1000.0);
  }
  state.counters["route_MB"] = static_cast<double>(fs::file_size(route)) / 1e6;
}

// The peer: the autosave copy's bytes copied to another file and flushed, as a durable write of
// them costs at least.
void BM_FlushedCopyOfTheAutosaveFile(benchmark::State& state) {
  Started& program = Program();
  if (!program.Ok() || !program.Grow(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the program did not start or the project was not made");
    return;
  }
  const fs::path copy = data::AutosavePath();
  if (!fs::exists(copy)) {
    state.SkipWithError("no autosave copy to copy");
    return;
  }
  const fs::path to = program.Root() / "kopia.db";
  for (auto _ : state) {
    state.PauseTiming();
    Settle(program.Root());
    state.ResumeTiming();
    const auto start = Clock::now();
    files::CopyFileOverwrite(copy, to);
    state.SetIterationTime(Ms(start, Clock::now()) / 1000.0);
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(copy)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  bench::UseOffscreenScreen("autosave_bench", 1600);
  WatchedApplication app(argc, argv);
  for (int profiles : {80, 320, 1280}) {
    benchmark::RegisterBenchmark("BM_AutosaveTick", BM_AutosaveTick)
        ->Arg(profiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_FlushedCopyOfTheAutosaveFile", BM_FlushedCopyOfTheAutosaveFile)
        ->Arg(profiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
  }
  // Each iteration fills a journal of 256 MB first.
  for (int profiles : {80, 320, 1280}) {
    benchmark::RegisterBenchmark("BM_JournalPastTheLimit", BM_JournalPastTheLimit)
        ->Arg(profiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_FlushedCopyOfTheRouteTable", BM_FlushedCopyOfTheRouteTable)
        ->Arg(profiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheProgram().reset();
  return 0;
}
