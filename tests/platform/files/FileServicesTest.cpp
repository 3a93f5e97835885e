#include "platform/files/FileServices.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileIo.h"
#include "platform/files/StepProbe.h"
#include "../../support/AwayCloses.h"

#ifndef TEST_OUTPUT_DIR
#define TEST_OUTPUT_DIR "/tmp"
#endif

namespace {

using testsupport::AwayCloses;
using testsupport::WatchingCloses;

namespace fs = std::filesystem;
using files::FileError;

// A fresh folder per test (tests run in parallel processes).
class FileServices : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(TEST_OUTPUT_DIR) / "tmp" /
           (std::string("FileServices.") + info->name() + "." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static mode_t Mode(const fs::path& p) {
    struct stat st;
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  fs::path dir_;
};

struct WriterFailure : std::runtime_error {
  WriterFailure() : std::runtime_error("writer failed") {}
};

TEST_F(FileServices, AtomicWriteCreatesAndReplacesKeepingPermissions) {
  const fs::path target = Path("route.db");
  files::AtomicWriteFile(target, "first");
  EXPECT_EQ(files::ReadFile(target), "first");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  files::AtomicWriteFile(target, std::string("sec\0ond", 7));
  EXPECT_EQ(files::ReadFile(target), std::string("sec\0ond", 7));
  EXPECT_EQ(Mode(target), 0640u);
  files::AtomicWriteFile(target, "");
  EXPECT_EQ(files::ReadFile(target), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"route.db"});
}

TEST_F(FileServices, FailedReplaceLeavesTargetAndNoTemporaryFile) {
  Put("route.db", "old content");
  const fs::path target = Path("route.db");
  // The writer's own exception reaches the caller unchanged.
  EXPECT_THROW(files::AtomicReplace(target,
                                    [](int fd) {
                                      files::WriteAll(fd, "partial new", 11);
                                      throw WriterFailure();
                                    }),
               WriterFailure);
  // A descriptor the writer spoiled makes the flush fail.
  EXPECT_THROW(files::AtomicReplace(target, [](int fd) { ::close(fd); }), FileError);
  EXPECT_EQ(files::ReadFile(target), "old content");
  EXPECT_EQ(Entries(), std::vector<std::string>{"route.db"});

  // Same when there was no target before: nothing appears.
  EXPECT_THROW(files::AtomicReplace(Path("new.db"), [](int) { throw WriterFailure(); }), WriterFailure);
  EXPECT_EQ(Entries(), std::vector<std::string>{"route.db"});

  // Missing folder, and a folder where the file should be.
  EXPECT_THROW(files::AtomicWriteFile(Path("missing/x.db"), "x"), FileError);
  fs::create_directory(Path("sub"));
  EXPECT_THROW(files::AtomicWriteFile(Path("sub"), "x"), FileError);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"route.db", "sub"}));
}

// A file marked read-only is not replaced, neither by a write nor by a copy over it.
TEST_F(FileServices, ReadOnlyTargetIsRefused) {
  Put("route.db", "kept");
  Put("source.db", "other");
  files::SetReadOnly(Path("route.db"), true);
  EXPECT_THROW(files::AtomicWriteFile(Path("route.db"), "new"), FileError);
  EXPECT_THROW(files::CopyFileOverwrite(Path("source.db"), Path("route.db")), FileError);
  EXPECT_EQ(files::ReadFile(Path("route.db")), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"route.db", "source.db"}));
  files::SetReadOnly(Path("route.db"), false);
  files::CopyFileOverwrite(Path("source.db"), Path("route.db"));
  EXPECT_EQ(files::ReadFile(Path("route.db")), "other");
}

// A writer killed half way leaves the old file whole; its temporary file is recognisable.
// The unflushed replacement: committed, the target holds the new bytes with its own permissions;
// dropped or failed, the target is as it was; either way nothing is left beside it.
TEST_F(FileServices, UnflushedReplacementReplacesOnlyWhenCommitted) {
  Put("work.db", "old");
  ASSERT_EQ(::chmod(Path("work.db").c_str(), 0640), 0);
  {
    files::UnflushedReplacement r(Path("work.db"));
    files::WriteAll(r.Fd(), "dropped", 7);
  }
  EXPECT_EQ(files::ReadFile(Path("work.db")), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"work.db"});
  {
    files::UnflushedReplacement r(Path("work.db"));
    files::WriteAll(r.Fd(), "new", 3);
    EXPECT_EQ(files::ReadFile(Path("work.db")), "old");
    r.Commit();
  }
  EXPECT_EQ(files::ReadFile(Path("work.db")), "new");
  EXPECT_EQ(Mode(Path("work.db")), 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"work.db"});
  {
    files::UnflushedReplacement r(Path("fresh.db"));
    r.Commit();
  }
  EXPECT_EQ(files::ReadFile(Path("fresh.db")), "");

  files::SetReadOnly(Path("work.db"), true);
  EXPECT_THROW(files::UnflushedReplacement(Path("work.db")), FileError);
  EXPECT_THROW(files::UnflushedReplacement(Path("missing/x.db")), FileError);
  fs::create_directory(Path("sub"));
  EXPECT_THROW(files::UnflushedReplacement(Path("sub")), FileError);
  EXPECT_EQ(files::ReadFile(Path("work.db")), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh.db", "sub", "work.db"}));
}

// A writer killed half way leaves the old file whole; its temporary file is recognisable.
TEST_F(FileServices, KilledWriterLeavesOldContent) {
  Put("route.db", "old content");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      files::AtomicReplace(Path("route.db"), [](int fd) {
        files::WriteAll(fd, "half of the new", 15);
        ::raise(SIGKILL);
      });
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(files::ReadFile(Path("route.db")), "old content");
  const auto names = Entries();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(files::IsAtomicTempName(names[0])) << names[0];
  EXPECT_FALSE(files::IsAtomicTempName(names[1]));
  EXPECT_EQ(files::FindCaseInsensitive(dir_, "ROUTE.DB"), Path("route.db"));
}

// Which names are the temporary files of a replacement, and whose: three groups of digits, the
// first a process id, after a target's name. A user's file named alike is none.
TEST_F(FileServices, TemporaryFileNamesTellTheirWriter) {
  struct Case {
    const char* name;
    std::optional<long> writer;
  };
  const Case cases[] = {
      {".Baza3.db.ckpt.4242-17-998877.tmp", 4242},
      {".siec (2024-5-6).db.7-0-0.tmp", 7},
      {".siec.db.kopia.tmp", std::nullopt},         // no numbers
      {".siec.db.12-3.tmp", std::nullopt},          // two groups
      {".siec.db.1-2-3-4.tmp", std::nullopt},       // four
      {".siec.db.1--3.tmp", std::nullopt},          // an empty group
      {".siec.db.1-2-3x.tmp", std::nullopt},        // not digits
      {".siec.db.+1-2-3.tmp", std::nullopt},
      {"siec.db.1-2-3.tmp", std::nullopt},          // not hidden
      {"..1-2-3.tmp", std::nullopt},                // no target's name
      {".1-2-3.tmp", std::nullopt},
      {".siec.db.1-2-3.tmp.bak", std::nullopt},
      {".siec.db.0-2-3.tmp", std::nullopt},         // no process has id 0
      {".siec.db.99999999999-2-3.tmp", std::nullopt},  // beyond any process id
      {"", std::nullopt},
      // Marked with the machine, the boot and the namespace: the process and a counter before it.
      {".siec.db.4242-17.wdl-0a1b2c3d-00112233aabb-effffffc.tmp", 4242},
      {".Baza3.db.123.ckpt.7-0.wdl-00000000-000000000000-00000000.tmp", 7},
      {".siec.db.4242.wdl-0a1b2c3d-00112233aabb-effffffc.tmp", std::nullopt},      // no counter
      {".siec.db.4242-1-2.wdl-0a1b2c3d-00112233aabb-effffffc.tmp", std::nullopt},  // one group too many
      {".siec.db.4242-17.wdl-0a1b2c3d-00112233aab-effffffc.tmp", std::nullopt},    // a group short
      {".siec.db.4242-17.wdl-0A1B2C3D-00112233aabb-effffffc.tmp", std::nullopt},   // not its digits
      {".siec.db.4242-17.wdl-0a1b2c3d-00112233aabb-effffffcc.tmp", std::nullopt},
      {".siec.db.4242-17.xyz-0a1b2c3d-00112233aabb-effffffc.tmp", std::nullopt},
      {".siec.db.0-17.wdl-0a1b2c3d-00112233aabb-effffffc.tmp", std::nullopt},
      {"..4242-17.wdl-0a1b2c3d-00112233aabb-effffffc.tmp", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(files::TempFileWriter(c.name), c.writer) << c.name;

  // The names AtomicReplace gives are read back as this process's, also beside a target whose
  // name leaves little room under the file system's limit of 255 bytes.
  const std::string longName = [] {
    std::string n;
    while (n.size() < 240) n += "ś";
    return n + ".db";
  }();
  for (const std::string& target : {std::string("route.db"), longName}) {
    SCOPED_TRACE(target);
    Put(target, "old");
    size_t seen = 0;
    files::AtomicReplace(Path(target), [&](int fd) {
      files::WriteAll(fd, "new", 3);
      for (const std::string& n : Entries())
        if (n != target) {
          ++seen;
          EXPECT_LE(n.size(), 255u);
          EXPECT_EQ(files::TempFileWriter(n), static_cast<long>(::getpid())) << n;
          EXPECT_TRUE(files::IsAtomicTempName(n)) << n;
        }
    });
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(files::ReadFile(Path(target)), "new");
    fs::remove(Path(target));
  }
}

// The start's cleanup removes a temporary file only when it can prove it is this program's and
// abandoned: marked by this machine in this boot and namespace with its process ended; in the
// program's own folders also one of this machine's earlier boots untouched since, and one named
// before the mark whose process has ended. Another machine's, namespace's, program's or user's
// file stays, as does one whose process lives, and in a shared folder anything less than proven.
TEST_F(FileServices, AbandonedTempFilesAreOnlyThoseProvedThisProgramsOwn) {
  // This process's mark, "wdl-<machine>-<boot>-<ns>", from a name it gives.
  const std::string given = files::NewTempName("siec.db");
  const size_t end = given.size() - 4, markAt = given.rfind('.', end - 1) + 1;
  const std::string mark = given.substr(markAt, end - markAt);
  ASSERT_EQ(mark.size(), 4u + 8 + 1 + 12 + 1 + 8) << given;
  ASSERT_NE(mark.substr(4, 8), "00000000") << "this machine's id is unknown";
  ASSERT_NE(mark.substr(13, 12), "000000000000") << "this boot's id is unknown";
  auto flipped = [&](size_t at, size_t n) {
    std::string m = mark;
    for (size_t i = at; i < at + n; ++i) m[i] = m[i] == 'f' ? '0' : 'f';
    return m;
  };
  const std::string otherMachine = flipped(4, 8), otherBoot = flipped(13, 12), otherNs = flipped(26, 8);
  long noProcess = 4194304;
  std::ifstream("/proc/sys/kernel/pid_max") >> noProcess;
  ++noProcess;  // ended, or on another machine: no process here
  const std::string ended = std::to_string(noProcess), live = std::to_string(::getpid());
  const auto marked = [](const std::string& pid, const std::string& m) { return ".siec.db." + pid + "-3." + m + ".tmp"; };

  struct Case {
    std::string what, name;
    bool old;  // last written before this boot began
    bool ownGoes, sharedGoes;
  };
  const Case cases[] = {
      {"this boot, ended", marked(ended, mark), false, true, true},
      {"this boot, alive", marked(live, mark), false, false, false},
      {"another machine", marked(ended, otherMachine), false, false, false},
      {"another machine, long ago", marked(ended, otherMachine), true, false, false},
      {"an earlier boot", marked(ended, otherBoot), true, true, false},
      {"another boot, written since this one began", marked(ended, otherBoot), false, false, false},
      {"another namespace of this boot", marked(ended, otherNs), false, false, false},
      {"named before the mark, ended", ".siec.db." + ended + "-5-77.tmp", false, true, false},
      {"named before the mark, alive", ".siec.db." + live + "-5-77.tmp", false, false, false},
      {"a user's", ".siec.db.kopia.tmp", true, false, false},
      {"not hidden", "siec.db." + ended + "-3." + mark + ".tmp", false, false, false},
  };
  const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const files::TempFolder kind : {files::TempFolder::Own, files::TempFolder::Shared}) {
    const bool own = kind == files::TempFolder::Own;
    SCOPED_TRACE(own ? "own folder" : "shared folder");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const fs::path folder = Path(own ? "own" : "shared");
      fs::remove_all(folder);
      fs::create_directories(folder);
      const fs::path f = folder / c.name;
      std::ofstream(f) << "x";
      if (c.old) ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), longAgo, 0), 0);
      const bool goes = own ? c.ownGoes : c.sharedGoes;
      EXPECT_EQ(files::RemoveAbandonedTempFiles(folder, kind), goes ? std::vector<fs::path>{f} : std::vector<fs::path>{});
      EXPECT_EQ(fs::exists(f), !goes);
    }
    // Only regular files: a link or a folder under such a name stays, and so does what a link names.
    const fs::path folder = Path(own ? "own" : "shared");
    fs::remove_all(folder);
    fs::create_directories(folder / marked(ended, mark));
    std::ofstream(folder / "cel") << "x";
    fs::create_symlink(folder / "cel", folder / (".cel." + ended + "-1." + mark + ".tmp"));
    EXPECT_TRUE(files::RemoveAbandonedTempFiles(folder, kind).empty());
    EXPECT_TRUE(fs::is_directory(folder / marked(ended, mark)));
    EXPECT_TRUE(fs::is_symlink(folder / (".cel." + ended + "-1." + mark + ".tmp")));
    EXPECT_EQ(files::ReadFile(folder / "cel"), "x");
  }
}

TEST_F(FileServices, CopyOverwrite) {
  std::string big(3 << 20, '\0');
  std::mt19937 rng(7);
  for (char& c : big) c = static_cast<char>(rng());
  struct Case {
    const char* what;
    std::string source;
    bool targetExists;
  };
  const Case cases[] = {
      {"new target", "abc", false},
      {"shorter over longer", "xy", true},
      {"empty", "", true},
      {"several megabytes", big, true},
  };
  for (const auto& c : cases) {
    Put("from.db", c.source);
    fs::remove(Path("to.db"));
    if (c.targetExists) Put("to.db", std::string(100, 'z'));
    files::CopyFileOverwrite(Path("from.db"), Path("to.db"));
    EXPECT_TRUE(files::ReadFile(Path("to.db")) == c.source) << c.what;
    EXPECT_EQ(files::ReadFile(Path("from.db")).size(), c.source.size()) << c.what;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"from.db", "to.db"})) << c.what;
  }
  // Onto itself: the content stays.
  files::CopyFileOverwrite(Path("from.db"), Path("from.db"));
  EXPECT_TRUE(files::ReadFile(Path("from.db")) == big);

  // Bad sources leave the target alone.
  Put("to.db", "target");
  EXPECT_THROW(files::CopyFileOverwrite(Path("missing.db"), Path("to.db")), FileError);
  fs::create_directory(Path("sub"));
  EXPECT_THROW(files::CopyFileOverwrite(Path("sub"), Path("to.db")), FileError);
  EXPECT_EQ(files::ReadFile(Path("to.db")), "target");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"from.db", "sub", "to.db"}));
}

// ---- a replacement that frees the replaced file away

// Descriptors of this process open on `file`: by its name, or on the file that lost it.
std::vector<int> OpenOn(const fs::path& file, bool removed) {
  std::vector<int> out;
  const std::string name = file.string() + (removed ? " (deleted)" : "");
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string() == name) out.push_back(std::stoi(e.path().filename().string()));
  }
  return out;
}

// Waits up to ten seconds for `done`.
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}


// The steps of a trace with the temporary file (the first one created) named <temp>.
std::vector<std::string> WithTempNamed(std::vector<std::string> trace) {
  if (trace.empty() || !trace[0].starts_with("create ")) return trace;
  const std::string temp = trace[0].substr(7);
  for (std::string& line : trace)
    for (size_t at; (at = line.find(temp)) != std::string::npos;) line.replace(at, temp.size(), "<temp>");
  return trace;
}

// Freed away, the replaced file is still open when the replacement returns, its name gone, until a
// thread of its own closes it; freed here, nothing of it stays open. Both take the same steps in
// the same order: the new bytes flushed, renamed over the target, the folder flushed.
TEST_F(FileServices, AReplacedFileFreedAwayIsClosedByAnotherThreadAfterTheSameSteps) {
  const fs::path target = Path("tables.journal");
  const std::vector<std::string> steps = {"create <temp>", "write <temp>", "flush <temp>",
                                          "rename <temp> -> " + target.string(), "flush " + dir_.string()};
  for (const files::ReplacedFile replaced : {files::ReplacedFile::FreedHere, files::ReplacedFile::FreedAway}) {
    const bool away = replaced == files::ReplacedFile::FreedAway;
    SCOPED_TRACE(away ? "away" : "here");
    Put("tables.journal", std::string(1 << 20, 'o'));
    AwayCloses closes;
    WatchingCloses watching(closes);
    std::vector<std::string> trace;
    {
      files::StepProbe probe;
      files::AtomicWriteFile(target, "new", replaced);
      trace = WithTempNamed(probe.Trace());
    }
    EXPECT_EQ(trace, steps);
    EXPECT_EQ(files::ReadFile(target), "new");
    EXPECT_EQ(OpenOn(target, true).size(), away ? 1u : 0u) << "the replaced file is not held as asked";
    EXPECT_TRUE(Eventually([&] { return closes.Seen() == (away ? 1u : 0u); }));
    closes.Open();
    EXPECT_TRUE(Eventually([&] { return OpenOn(target, true).empty(); })) << "the replaced file was never closed";
    std::lock_guard lock(closes.mutex);
    for (const auto& [thread, name] : closes.seen) {
      EXPECT_NE(thread, std::this_thread::get_id());
      EXPECT_EQ(name, target.string() + " (deleted)");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"tables.journal"});
  }
}

// A replacement freeing the old file away that fails: before the rename the target stands and
// nothing of the old file stays open; when the folder's flush after the rename fails the caller
// hears of it and the replaced file is closed away all the same.
TEST_F(FileServices, AFailedReplacementFreeingAwayLeavesNothingOpen) {
  struct Case {
    const char* name;
    files::Step kind;
    uint64_t nth;
    bool renamed;
  };
  const Case cases[] = {{"the new bytes' flush", files::Step::Flush, 1, false},
                        {"the rename", files::Step::Rename, 1, false},
                        {"the folder's flush", files::Step::Flush, 2, true}};
  const fs::path target = Path("tables.journal");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("tables.journal", std::string(70000, 'o'));
    AwayCloses closes;
    closes.open = true;
    WatchingCloses watching(closes);
    {
      files::StepProbe probe;
      probe.FailAt(c.kind, c.nth, EIO);
      EXPECT_THROW(files::AtomicWriteFile(target, "new", files::ReplacedFile::FreedAway), FileError);
      EXPECT_TRUE(probe.Fired());
    }
    EXPECT_EQ(files::ReadFile(target), c.renamed ? "new" : std::string(70000, 'o'));
    EXPECT_EQ(Entries(), std::vector<std::string>{"tables.journal"});
    EXPECT_TRUE(Eventually([&] { return OpenOn(target, true).empty() && OpenOn(target, false).empty(); }))
        << "a descriptor of the old file was left open";
    std::lock_guard lock(closes.mutex);
    if (c.renamed) {
      ASSERT_EQ(closes.seen.size(), 1u);
      EXPECT_NE(closes.seen[0].first, std::this_thread::get_id());
    }
  }
}

// A target that is no regular file of its own holds nothing: a missing one, a symbolic link (the
// rename replaces the link; the file it names keeps its name and stays untouched), a named pipe
// (opening it to hold would wait for a writer). Each is replaced by the new file.
TEST_F(FileServices, ATargetThatIsNoRegularFileHoldsNothing) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& target, const fs::path& other);
  };
  const Case cases[] = {
      {"missing", [](const fs::path&, const fs::path&) {}},
      {"a symbolic link", [](const fs::path& target, const fs::path& other) { fs::create_symlink(other, target); }},
      {"a named pipe", [](const fs::path& target, const fs::path&) { ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); }},
  };
  const fs::path target = Path("tables.journal"), other = Path("other");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(target);
    Put("other", "kept");
    c.make(target, other);
    AwayCloses closes;
    closes.open = true;
    WatchingCloses watching(closes);
    files::AtomicWriteFile(target, "new", files::ReplacedFile::FreedAway);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(files::ReadFile(target), "new");
    EXPECT_EQ(files::ReadFile(other), "kept");
    EXPECT_EQ(closes.Seen(), 0u);
    EXPECT_TRUE(OpenOn(other, false).empty());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"other", "tables.journal"}));
  }
}

TEST_F(FileServices, ReadWriteAndSyncErrors) {
  try {
    files::ReadFile(Path("nothing.db"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing.db"), std::string::npos) << e.what();
  }
  EXPECT_THROW(files::ReadFile(dir_), FileError);
  // Files that report no size are still read to their end.
  EXPECT_NE(files::ReadFile("/proc/self/status").find("Pid:"), std::string::npos);
  EXPECT_THROW(files::WriteAll(-1, "x", 1), FileError);
  EXPECT_THROW(files::SyncFolder(Path("missing")), FileError);
  EXPECT_NO_THROW(files::SyncFolder(dir_));
}

TEST_F(FileServices, LockIsExclusiveWithinTheProcessToo) {
  const fs::path lockFile = Path("project.lck");
  EXPECT_FALSE(files::AdvisoryLock::IsLockedByOther(lockFile));  // no file yet
  files::AdvisoryLock a, b;
  ASSERT_TRUE(a.TryLock(lockFile));
  EXPECT_TRUE(a.Locked());
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lockFile));
  EXPECT_FALSE(b.TryLock(lockFile));
  EXPECT_FALSE(b.Locked());
  // Testing opened and closed the file again; the lock survived that.
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lockFile));
  a.Unlock();
  EXPECT_FALSE(files::AdvisoryLock::IsLockedByOther(lockFile));
  ASSERT_TRUE(b.TryLock(lockFile));
  {
    files::AdvisoryLock moved = std::move(b);
    EXPECT_FALSE(b.Locked());
    EXPECT_TRUE(moved.Locked());
    EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lockFile));
  }
  EXPECT_FALSE(files::AdvisoryLock::IsLockedByOther(lockFile));
  EXPECT_TRUE(fs::exists(lockFile));
  EXPECT_THROW(a.TryLock(Path("missing/project.lck")), FileError);
}

// A lock held by another process is seen and refused, and is free once that process ends, even
// when it is killed.
TEST_F(FileServices, LockHeldByChildProcess) {
  const fs::path lockFile = Path("project.lck");
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "child killed" : "child exits");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      files::AdvisoryLock lock;
      const char ok = lock.TryLock(lockFile) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      char c;
      (void)!::read(go[0], &c, 1);  // wait for the parent
      ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lockFile));
    files::AdvisoryLock mine;
    EXPECT_FALSE(mine.TryLock(lockFile));
    if (kill)
      ::kill(pid, SIGKILL);
    else
      (void)!::write(go[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_FALSE(files::AdvisoryLock::IsLockedByOther(lockFile));
    EXPECT_TRUE(mine.TryLock(lockFile));
  }
}

TEST_F(FileServices, LockHeldByParentSeenByChild) {
  const fs::path lockFile = Path("project.lck");
  files::AdvisoryLock lock;
  ASSERT_TRUE(lock.TryLock(lockFile));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // _exit: the inherited AdvisoryLock must not run its destructor here.
    files::AdvisoryLock other;
    const bool seen = files::AdvisoryLock::IsLockedByOther(lockFile);
    const bool refused = !other.TryLock(lockFile);
    ::_exit(seen && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(files::AdvisoryLock::IsLockedByOther(lockFile));
}

TEST_F(FileServices, FreeSpaceAndReadOnly) {
  EXPECT_GT(files::FreeSpace(dir_), 0u);
  EXPECT_GT(files::FreeSpace(Path("not/yet/made")), 0u);

  Put("a.db", "x");
  const fs::path a = Path("a.db");
  ASSERT_EQ(::chmod(a.c_str(), 0664), 0);
  EXPECT_FALSE(files::IsReadOnly(a));
  files::SetReadOnly(a, true);
  EXPECT_TRUE(files::IsReadOnly(a));
  EXPECT_EQ(Mode(a), 0444u);
  files::SetReadOnly(a, false);
  EXPECT_FALSE(files::IsReadOnly(a));
  EXPECT_EQ(Mode(a), 0644u);
  ASSERT_EQ(::chmod(a.c_str(), 0420), 0);  // group may write: not read-only
  EXPECT_FALSE(files::IsReadOnly(a));
  EXPECT_FALSE(files::IsReadOnly(Path("missing.db")));
  EXPECT_THROW(files::SetReadOnly(Path("missing.db"), true), FileError);
}

TEST_F(FileServices, CaseInsensitiveLookup) {
  for (const char* name : {"Baza31.DB", "ŁĄKA.db", "źródło.TXT", "Żółw.dat", "data.db", "DATA.DB"})
    Put(name, name);
  fs::create_directory(Path("Szablony"));
  struct Case {
    const char* asked;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {
      {"Baza31.DB", "Baza31.DB"},
      {"baza31.db", "Baza31.DB"},
      {"BAZA31.DB", "Baza31.DB"},
      {"bAzA31.Db", "Baza31.DB"},
      {"łąka.DB", "ŁĄKA.db"},
      {"ŁĄKA.DB", "ŁĄKA.db"},
      {"ŹRÓDŁO.txt", "źródło.TXT"},
      {"żÓŁW.DAT", "Żółw.dat"},
      {"szablony", "Szablony"},  // folders too
      {"data.db", "data.db"},    // exact match wins
      {"DATA.DB", "DATA.DB"},
      {"Data.db", "DATA.DB"},    // otherwise the same pick every time
      {"zolw.dat", nullptr},     // Polish letters are not their Latin base letters
      {"Źółw.dat", nullptr},
      {"baza31.dbx", nullptr},
      {"baza3.db", nullptr},
      {"", nullptr},
      {"../Baza31.DB", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = files::FindCaseInsensitive(dir_, c.asked);
    if (c.found) {
      EXPECT_EQ(found, Path(c.found)) << c.asked;
      EXPECT_EQ(files::ResolveCaseInsensitive(dir_, c.asked), Path(c.found)) << c.asked;
    } else {
      EXPECT_EQ(found, std::nullopt) << c.asked;
      EXPECT_EQ(files::ResolveCaseInsensitive(dir_, c.asked), dir_ / c.asked) << c.asked;
    }
  }
  EXPECT_EQ(files::FindCaseInsensitive(Path("missing"), "baza31.db"), std::nullopt);
}

}  // namespace
