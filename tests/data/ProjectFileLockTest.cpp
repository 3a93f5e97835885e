// The lock file beside an open project file, between processes: a held lock refuses the second
// open, a lock whose holder died is cleared on the next open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "DataFixture.h"
#include "data/LockFile.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"

namespace datatest {
namespace {

class ProjectFileLockTest : public DataFixture {
 protected:
  bool StartModules() const override { return false; }

  void SetUp() override {
    DataFixture::SetUp();
    project = folder / "budowa.db";
    files::AtomicWriteFile(project, "");
    P().File.FileFolder = folder;
    P().File.FileTitle = "budowa";
    P().File.FilePath = project.string();
  }

  // A child process that takes the lock of the file and then either stays (until killed) or
  // ends without releasing it. Returns its id once the lock is made.
  pid_t LockInChild(bool stay) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const char ok = data::CreateLockFile() ? '1' : '0';
      if (write(fds[1], &ok, 1) != 1) _exit(3);
      if (stay)
        for (;;) pause();
      _exit(0);  // no release: as a program that crashed
    }
    close(fds[1]);
    char ok = 0;
    EXPECT_EQ(read(fds[0], &ok, 1), 1);
    close(fds[0]);
    EXPECT_EQ(ok, '1');
    return pid;
  }

  int Boxes(const std::string& caption) {
    int n = 0;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox && c.caption == caption) ++n;
    return n;
  }

  fs::path project;
};

TEST_F(ProjectFileLockTest, HeldLockRefusesTheOpenUntilItsHolderDies) {
  const pid_t child = LockInChild(true);
  const fs::path lock = folder / "budowa.blk";
  ASSERT_TRUE(fs::exists(lock));
  EXPECT_EQ(text::Cp1250ToUtf8(files::ReadFile(lock)), data::LockFileLine("budowa") + "\r\n");

  EXPECT_FALSE(data::CheckLockBeforeOpen(project));
  ASSERT_EQ(Boxes("Uwaga !"), 1);
  const auto& box = shell.Calls().back();
  EXPECT_EQ(box.line1, "Dostęp do tego tematu jest zablokowany plikiem: budowa.blk");
  EXPECT_EQ(box.line2, "Nie został odblokowany lub jest otwarty przez innego użytkownika.");
  EXPECT_FALSE(box.logged);
  EXPECT_TRUE(fs::exists(lock));

  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(data::CheckLockBeforeOpen(project));
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_EQ(Boxes("Uwaga !"), 1);
}

TEST_F(ProjectFileLockTest, LockLeftByAProgramThatEndedIsClearedSilently) {
  const pid_t child = LockInChild(false);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(folder / "budowa.blk"));
  EXPECT_TRUE(data::CheckLockBeforeOpen(project));
  EXPECT_FALSE(fs::exists(folder / "budowa.blk"));
  EXPECT_TRUE(shell.Calls().empty());
}

// Our own lock refuses another open of the file until it is deleted; deleting removes the file
// and empties the paths; making it again after that works.
TEST_F(ProjectFileLockTest, OwnLockIsHeldUntilDeleted) {
  data::Program& p = P();
  ASSERT_TRUE(data::CreateLockFile());
  EXPECT_EQ(p.HeldLockPath, folder / "budowa.blk");
  EXPECT_FALSE(data::CheckLockBeforeOpen(project));
  data::DeleteLockFile();
  EXPECT_FALSE(fs::exists(folder / "budowa.blk"));
  EXPECT_TRUE(p.HeldLockPath.empty());
  EXPECT_TRUE(p.LockFilePath.empty());
  EXPECT_TRUE(data::CheckLockBeforeOpen(project));
  ASSERT_TRUE(data::CreateLockFile());
  data::DeleteLockFile();
  EXPECT_EQ(Boxes("Uwaga !"), 1);  // the refused open above
  EXPECT_EQ(Boxes("Problem zewnętrzny!"), 0);
}

TEST_F(ProjectFileLockTest, LockThatCannotBeMadeGivesTheBox) {
  data::Program& p = P();
  p.File.FileFolder = folder / "brak";
  EXPECT_FALSE(data::CreateLockFile());
  ASSERT_EQ(Boxes("Problem zewnętrzny!"), 1);
  const auto& box = shell.Calls().back();
  EXPECT_EQ(box.line1, "Niemożliwe założenie blokady - plik:  budowa.blk");
  EXPECT_EQ(box.line2, "Plik jest zajęty przez system lub otwarty przez innego użytkownika.");
  EXPECT_TRUE(box.logged);
  EXPECT_FALSE(p.LockFileHandle);
}

}  // namespace
}  // namespace datatest
