// The file steps under a probe: counted by kind, one chosen step failing as the system call fails
// or the process killed before it, and the writers built on them leaving the old or the new file
// whichever step fails.
#include "platform/files/StepProbe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "../../support/PowerCuts.h"

#ifndef TEST_OUTPUT_DIR
#define TEST_OUTPUT_DIR "/tmp"
#endif

namespace {

namespace fs = std::filesystem;
using files::Step;

class StepProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(TEST_OUTPUT_DIR) / "tmp" / (std::string("StepProbe.") + info->name() + "." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(StepProbeTest, CountsEveryStepByKindAndTracesIt) {
  files::StepProbe probe;
  const int fd = files::OpenForWriting(Path("a"), files::kCreate | files::kTruncate);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(files::Write(fd, "abcdef", 6), 0);
  EXPECT_EQ(files::WriteAt(fd, "XY", 2, 1), 0);
  EXPECT_EQ(files::Truncate(fd, 5), 0);
  EXPECT_EQ(files::Sync(fd), 0);
  EXPECT_EQ(files::SyncData(fd), 0);
  EXPECT_EQ(files::Close(fd), 0);
  EXPECT_EQ(files::Rename(Path("a"), Path("b")), 0);
  EXPECT_EQ(files::AppendToFile(Path("b"), "!"), 0);
  EXPECT_EQ(files::Remove(Path("b")), 0);

  EXPECT_EQ(probe.Count(Step::Create), 2u);
  EXPECT_EQ(probe.Count(Step::Write), 4u);
  EXPECT_EQ(probe.Count(Step::Flush), 2u);
  EXPECT_EQ(probe.Count(Step::Rename), 1u);
  EXPECT_EQ(probe.Count(Step::Remove), 1u);
  EXPECT_EQ(probe.Total(), 10u);
  EXPECT_FALSE(probe.Fired());
  const std::vector<std::string> trace = probe.Trace();
  ASSERT_EQ(trace.size(), 10u);
  EXPECT_EQ(trace[0], "create " + Path("a").string());
  EXPECT_EQ(trace[1], "write " + Path("a").string());  // a descriptor is named by its file
  EXPECT_EQ(trace[6], "rename " + Path("a").string() + " -> " + Path("b").string());
}

// Each kind fails at the chosen count only, with the chosen error, as the real call would: a
// write leaves the leading half of its bytes, the others change nothing.
TEST_F(StepProbeTest, TheChosenStepFailsAsTheSystemCallDoes) {
  {
    files::StepProbe probe;
    probe.FailAt(Step::Write, 2, ENOSPC);
    const int fd = files::OpenForWriting(Path("w"), files::kCreate | files::kAppend);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files::Write(fd, "1234", 4), 0);
    errno = 0;
    EXPECT_EQ(files::Write(fd, "abcdefgh", 8), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(probe.Fired());
    EXPECT_EQ(probe.FiredStep(), "write " + Path("w").string());
    EXPECT_EQ(files::Write(fd, "+", 1), 0);  // only the one
    files::Close(fd);
    EXPECT_EQ(files::ReadFile(Path("w")), "1234abcd+");
  }
  files::AtomicWriteFile(Path("r"), "r");
  struct Case {
    Step kind;
    int err;
  };
  for (const Case c : {Case{Step::Create, EMFILE}, Case{Step::Flush, EIO}, Case{Step::Rename, EXDEV},
                       Case{Step::Remove, EACCES}}) {
    SCOPED_TRACE(files::StepName(c.kind));
    const int fd = files::OpenForWriting(Path("r"), 0);
    ASSERT_GE(fd, 0);
    files::StepProbe probe;
    probe.FailAt(c.kind, 1, c.err);
    errno = 0;
    int rc = 0;
    switch (c.kind) {
      case Step::Create: rc = files::OpenForWriting(Path("c"), files::kCreate); break;
      case Step::Flush: rc = files::SyncData(fd); break;
      case Step::Rename: rc = files::Rename(Path("r"), Path("r2")); break;
      case Step::Remove: rc = files::Remove(Path("r")); break;
      default: break;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, c.err);
    EXPECT_TRUE(probe.Fired());
    files::Close(fd);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"r", "w"}));
  }
}

TEST_F(StepProbeTest, AnyKindCountsTogetherAndOnlyOneProbeLives) {
  files::StepProbe probe;
  EXPECT_THROW(files::StepProbe second, std::logic_error);
  probe.FailAtAny(3, EIO);
  EXPECT_EQ(files::AppendToFile(Path("x"), "one"), 0);  // create, write
  EXPECT_EQ(files::AppendToFile(Path("x"), "two"), -1);  // the create is the third step
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(probe.FiredStep(), "create " + Path("x").string());
  EXPECT_EQ(files::ReadFile(Path("x")), "one");
}

// A step picked by its path fails every time it comes, as a full disk keeps failing, and steps of
// other kinds or other files go through.
TEST_F(StepProbeTest, AStepPickedByItsPathFailsEveryTime) {
  files::StepProbe probe;
  probe.FailWhere(Step::Write, "/full-", ENOSPC);
  EXPECT_EQ(files::AppendToFile(Path("other"), "x"), 0);
  EXPECT_FALSE(probe.Fired());
  for (int k = 0; k < 2; ++k) {
    errno = 0;
    EXPECT_EQ(files::AppendToFile(Path("full-a"), "abcd"), -1);  // the create goes through
    EXPECT_EQ(errno, ENOSPC);
  }
  EXPECT_TRUE(probe.Fired());
  EXPECT_EQ(probe.FiredStep(), "write " + Path("full-a").string());
  EXPECT_EQ(files::ReadFile(Path("full-a")), "abab");  // each failed write left half its bytes
  EXPECT_EQ(files::ReadFile(Path("other")), "x");
  probe.FailAt(Step::Write, probe.Count(Step::Write) + 2, EIO);  // counted again: the path no longer fails
  EXPECT_EQ(files::AppendToFile(Path("full-b"), "c"), 0);
}

// A probe told to kill ends the process as it comes to the chosen step: every step before it
// taken, that one and the rest not; past the last step the process runs on.
TEST_F(StepProbeTest, KillAtEndsTheProcessBeforeTheChosenStep) {
  struct Case {
    uint64_t at;
    bool killed;
    std::optional<std::string> left;  // the file's bytes; nullopt: no file
  };
  // Two appends, each a create and a write.
  const Case cases[] = {{1, true, std::nullopt}, {2, true, ""},      {3, true, "one"},
                        {4, true, "one"},        {5, false, "onetwo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    fs::remove(Path("x"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      files::StepProbe probe;
      probe.KillAt(c.at);
      files::AppendToFile(Path("x"), "one");
      files::AppendToFile(Path("x"), "two");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, c.killed);
    EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, !c.killed);
    if (c.left) {
      EXPECT_EQ(files::ReadFile(Path("x")), *c.left);
    } else {
      EXPECT_FALSE(fs::exists(Path("x")));
    }
  }
}

// The watcher hears of each step before it is taken: its kind, its path or descriptor, and the
// error it is to fail with.
TEST_F(StepProbeTest, AWatcherHearsOfEachStepBeforeItIsTaken) {
  struct Heard {
    Step kind;
    std::string what;
    bool byDescriptor;
    int err;
    std::string bytesBefore;  // the file's bytes as the step came
  };
  std::vector<Heard> heard;
  files::StepProbe probe;
  probe.FailAt(Step::Flush, 1, EIO);
  probe.Watch([&](Step kind, const std::string& what, int fd, int err) {
    std::string bytes;
    if (fs::exists(Path("x"))) bytes = files::ReadFile(Path("x"));
    heard.push_back({kind, what, fd >= 0, err, bytes});
  });
  const int fd = files::OpenForWriting(Path("x"), files::kCreate | files::kAppend);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(files::Write(fd, "one", 3), 0);
  EXPECT_EQ(files::SyncData(fd), -1);
  EXPECT_EQ(files::Write(fd, "two", 3), 0);
  files::Close(fd);
  EXPECT_EQ(files::Rename(Path("x"), Path("y")), 0);
  probe.Watch(nullptr);
  EXPECT_EQ(files::Remove(Path("y")), 0);
  ASSERT_EQ(heard.size(), 5u);
  const Heard want[] = {{Step::Create, Path("x").string(), false, 0, ""},
                        {Step::Write, Path("x").string(), true, 0, ""},
                        {Step::Flush, Path("x").string(), true, EIO, "one"},
                        {Step::Write, Path("x").string(), true, 0, "one"},
                        {Step::Rename, Path("x").string() + " -> " + Path("y").string(), false, 0, "onetwo"}};
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].kind, want[i].kind);
    EXPECT_EQ(heard[i].what, want[i].what);
    EXPECT_EQ(heard[i].byDescriptor, want[i].byDescriptor);
    EXPECT_EQ(heard[i].err, want[i].err);
    EXPECT_EQ(heard[i].bytesBefore, want[i].bytesBefore);
  }
  EXPECT_EQ(probe.Total(), 6u);  // the step after the watch ended is counted still
}

// The folders a power cut may leave, as the recorder of the steps gives them (the temporary files
// of atomic replacements aside): a name's change only until the folder's flush may be undone, a
// file's bytes only until its flush may be those of an earlier step or of its last flush.
TEST_F(StepProbeTest, ThePowerCutModelGivesEveryFolderACutMayLeave) {
  using Folder = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Folder before;  // on disk when the recording starts
    std::function<void(const fs::path&)> steps;
    std::set<Folder> left;
    uint64_t failingFlush = 0;  // the nth flush fails
  };
  const Case cases[] = {
      {"an atomic replacement", {{"t", "old"}},
       [](const fs::path& d) { files::AtomicWriteFile(d / "t", "new"); },
       {{{"t", "old"}}, {{"t", "new"}}}},
      {"a replacement renamed unflushed", {{"t", "old"}},
       [](const fs::path& d) {
         files::UnflushedReplacement r(d / "t");
         files::WriteAll(r.Fd(), "new", 3);
         r.Commit();
       },
       {{{"t", "old"}}, {{"t", ""}}, {{"t", "new"}}}},
      {"appended, flushed, appended again", {{"x", ""}},
       [](const fs::path& d) {
         const int fd = files::OpenForWriting(d / "x", files::kAppend);
         files::WriteAll(fd, "a", 1);
         files::SyncData(fd);
         files::WriteAll(fd, "b", 1);
         files::Close(fd);
       },
       {{{"x", ""}}, {{"x", "a"}}, {{"x", "ab"}}}},
      {"a rename and a removal, then the folder's flush", {{"p", "P"}, {"q", "Q"}},
       [](const fs::path& d) {
         files::Rename(d / "p", d / "r");
         files::Remove(d / "q");
         files::SyncFolder(d);
         files::AppendToFile(d / "r", "!");
       },
       {{{"p", "P"}, {"q", "Q"}}, {{"r", "P"}, {"q", "Q"}}, {{"p", "P"}}, {{"r", "P"}}, {{"r", "P!"}}}},
      {"a flush that failed", {{"x", "a"}},
       [](const fs::path& d) {
         const int fd = files::OpenForWriting(d / "x", files::kAppend);
         files::WriteAll(fd, "b", 1);
         files::SyncData(fd);  // fails
         files::WriteAll(fd, "c", 1);
         files::Close(fd);
       },
       {{{"x", "a"}}, {{"x", "ab"}}, {{"x", "abc"}}},
       1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path d = Path(std::to_string(i));
    fs::create_directories(d);
    for (const auto& [name, bytes] : c.before) files::AtomicWriteFile(d / name, bytes);
    std::set<Folder> left;
    {
      testsupport::PowerCuts cuts(d);
      if (c.failingFlush) cuts.Probe().FailAt(Step::Flush, c.failingFlush, EIO);
      c.steps(d);
      for (const auto& state : cuts.States()) {
        Folder f;
        for (const auto& [name, bytes] : state.files)
          if (!files::IsAtomicTempName(name)) f[name] = bytes;
        left.insert(f);
      }
    }
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(StepProbeTest, WithoutAProbeNothingIsCountedOrFailed) {
  { files::StepProbe gone; gone.FailAtAny(1, EIO); }
  EXPECT_EQ(files::AppendToFile(Path("x"), "ok"), 0);
  EXPECT_EQ(files::ReadFile(Path("x")), "ok");
}

// Whichever step of an atomic replace or copy fails, the target is the whole old file and no
// temporary file is left; without a failure it is the new one.
TEST_F(StepProbeTest, AtomicReplaceLeavesTheOldOrTheNewFileAtEveryStep) {
  const std::string oldContent(70000, 'o'), newContent(90000, 'n');
  files::AtomicWriteFile(Path("source"), newContent);
  using Op = void (*)(const fs::path& dir);
  const std::pair<const char*, Op> ops[] = {
      {"write", [](const fs::path& d) { files::AtomicWriteFile(d / "target", std::string(90000, 'n')); }},
      {"copy", [](const fs::path& d) { files::CopyFileOverwrite(d / "source", d / "target"); }},
      {"write, the old file freed away",
       [](const fs::path& d) {
         files::AtomicWriteFile(d / "target", std::string(90000, 'n'), files::ReplacedFile::FreedAway);
       }},
  };
  for (const auto& [name, op] : ops) {
    files::AtomicWriteFile(Path("target"), oldContent);
    uint64_t counts[files::kStepKinds];
    {
      files::StepProbe probe;
      op(dir_);
      for (int k = 0; k < files::kStepKinds; ++k) counts[k] = probe.Count(static_cast<Step>(k));
    }
    EXPECT_EQ(files::ReadFile(Path("target")), newContent);
    EXPECT_EQ(counts[static_cast<int>(Step::Rename)], 1u) << name;
    EXPECT_EQ(counts[static_cast<int>(Step::Flush)], 2u) << name;  // the file, then its folder
    for (int k = 0; k < files::kStepKinds; ++k) {
      for (uint64_t n = 1; n <= counts[k]; ++n) {
        const Step kind = static_cast<Step>(k);
        SCOPED_TRACE(std::string(name) + ": " + files::StepName(kind) + " " + std::to_string(n));
        files::AtomicWriteFile(Path("target"), oldContent);
        bool threw = false;
        {
          files::StepProbe probe;
          probe.FailAt(kind, n, EIO);
          try {
            op(dir_);
          } catch (const files::FileError&) {
            threw = true;
          }
          EXPECT_TRUE(probe.Fired());
        }
        EXPECT_TRUE(threw);
        // The folder sync comes after the rename: the new file stands, and the caller hears why
        // it may not survive a power cut.
        const bool afterRename = kind == Step::Flush && n == 2;
        EXPECT_EQ(files::ReadFile(Path("target")), afterRename ? newContent : oldContent);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"source", "target"}));
      }
    }
  }
}

}  // namespace
