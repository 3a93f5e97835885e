// F4 and Ctrl+F4, and the drawing sheets the running program owns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "MainFormFixture.h"
#include "cad/DrawingFile.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/files/FileServices.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"

namespace shelltest {
namespace {

// The tests keep no state of their own here: each calls Start() before it touches form, then reads
// the outcome from the recorded shell calls, the host's counters and the files under folder.
class DrawingCommandsTest : public MainFormFixture {};

TEST_F(DrawingCommandsTest, TheRunningProgramOwnsTheSheetsAndTheProfileRegeneration) {
  Start();
  ASSERT_TRUE(profile::HasSheet());
  // Addresses are compared, not contents: the registered sheet has to refer to the very views that
  // form->DrawingSheets holds, or a command going through profile::Sheet() would act on other
  // objects than the window's.
  EXPECT_EQ(&profile::Sheet().View, &form->DrawingSheets->ProfileView);
  EXPECT_EQ(&profile::Sheet().PlanView, &form->DrawingSheets->PlanView);
  P().Controls.SetChecked(ctl::ProfileView.Showing, true);
  form->DrawingSheets->ProfileView.RegenPending = true;
  edit::RegenerateProfileView(data::App(), ui::Shell());
  EXPECT_FALSE(form->DrawingSheets->ProfileView.RegenPending);
  // The first call left RegenPending false, so true after this one shows that a deferred call
  // records the request itself and does not merely keep an old one.
  form->DeferRecalc = true;
  edit::RegenerateProfileView(data::App(), ui::Shell());
  EXPECT_TRUE(form->DrawingSheets->ProfileView.RegenPending) << "the main window's deferral holds it";
  Stop();
  EXPECT_FALSE(profile::HasSheet());
}

TEST_F(DrawingCommandsTest, F4DrawsThePlanOnlyFromThePlanViewAndMinimisesWhenAsked) {
  Start();
  // A plan run is told by its wait notice.
  auto plans = [&] {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, so this is a prefix test on the
    // notice's second line.
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.rfind("Plan sytuacyjny", 0) == 0) out.push_back(c.line2);
    return out;
  };
  // Plain F4 draws the plan only in the first row, where PlanView is active; the last row shows
  // Ctrl+F4 drawing it from ProfileView too.
  const struct {
    const char* active;
    bool ctrl;
    bool plan;
  } cases[] = {{"PlanView", false, true}, {"ProfileView", false, false}, {"FormTrasa", false, false},
               {"ProfileView", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.active) + (c.ctrl ? " Ctrl+F4" : " F4"));
    // plans() looks at all recorded calls, so without this the plan of the first case would be
    // counted again in the second, giving 1 where 0 is expected.
    shell.ClearCalls();
    P().Controls.SetText(ctl::Screen.ActiveForm, c.active);
    c.ctrl ? form->CF41Click() : form->F41Click();
    EXPECT_EQ(plans().size(), c.plan ? 1u : 0u);
  }
  EXPECT_EQ(host.minimized, 0);
  tables::Cursor& config = P().DMC->Config;
  config.First();
  config.Edit();
  config.FieldByName("R7").SetInteger(1);
  config.Post();
  // The last case left ProfileView active, so this run draws the profile, and with R7 at 1 the
  // minimise count goes from 0 to 1.
  form->F41Click();
  EXPECT_EQ(host.minimized, 1);
  EXPECT_FALSE(fs::is_empty(folder / "RYSUNEK")) << "the profile's drawing is written";
}

// F4 onto a target it cannot replace, in every format: the run ends with the logged box that names
// the file and the reason (the program-wide handler shows what the command raises), the wait notice
// is gone, and the old drawing and the folder stay as they were. DXF first offers another name: a
// name that cannot be written either ends the same way.
TEST_F(DrawingCommandsTest, F4OntoATargetItCannotReplaceNamesTheFileAndTheReason) {
  Start();
  const fs::path drawings = folder / "RYSUNEK";
  fs::create_directories(drawings);
  // A folder no one may write in: for root, whom permissions do not stop, one the system keeps.
  const fs::path locked = ::geteuid() == 0 ? fs::path("/sys/kernel") : drawings / "zablokowany";
  if (::geteuid() != 0) {
    fs::create_directories(locked);
    // Only the write bits go; reading stays allowed, because the test lists this folder before and
    // after each run.
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  ASSERT_TRUE(fs::is_directory(locked));
  auto setConfig = [&](const char* name, const tables::Value& v) {
    tables::Cursor& config = P().DMC->Config;
    config.First();
    config.Edit();
    config.FieldByName(name).SetValue(v);
    config.Post();
  };
  // format goes to R1 and variant to R2: MST and SKM share format 3 and differ only in variant 0
  // or 1. folderField names the path field that receives the target folder.
  const struct {
    const char* name;
    int format, variant;
    const char* folderField;
    const char* file;
  } formats[] = {{"SCR-1", 0, 0, "Path5", "Rysunek.scr"}, {"SCR-2", 1, 0, "Path5", "Rysunek.scr"},
                 {"SCR-3", 2, 0, "Path5", "Rysunek.scr"}, {"MST", 3, 0, "Path4", "Rysunek.mst"},
                 {"SKM", 3, 1, "Path4", "Rysunek.skm"},   {"CDL", 5, 0, "Path10", "Rysunek.cdl"},
                 {"DXF", 4, 0, "Path5", "Rysunek.dxf"}};
  enum class Target { ReadOnlyFile, FolderInItsName, LockedFolder };
  const struct {
    const char* name;
    Target target;
    const char* reason;
  } targets[] = {{"read-only file", Target::ReadOnlyFile, "brak uprawnień do zapisu"},
                 {"a folder in its name", Target::FolderInItsName, "pod tą nazwą jest folder"},
                 {"a folder that may not be written", Target::LockedFolder, "brak uprawnień do zapisu"}};
  P().Controls.SetText(ctl::Screen.ActiveForm, "ProfileView");
  for (const auto& f : formats) {
    for (const auto& t : targets) {
      SCOPED_TRACE(std::string(f.name) + ", " + t.name);
      const fs::path folderOfFile = t.target == Target::LockedFolder ? locked : drawings;
      setConfig("R1", int64_t(f.format));
      setConfig("R2", int64_t(f.variant));
      // All three path fields are reset first, so that a folder set for the previous format does
      // not carry over: SCR-3 uses Path5, MST after it Path4.
      for (const char* path : {"Path4", "Path5", "Path10"}) setConfig(path, tables::Value(std::string()));
      setConfig(f.folderField, tables::Value(folderOfFile.string()));
      const fs::path target = folderOfFile / f.file;
      if (t.target == Target::ReadOnlyFile) {
        std::ofstream(target) << "old drawing";
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      } else if (t.target == Target::FolderInItsName) {
        fs::create_directories(target);
      }
      // DXF: the save dialog is answered with a name where a folder stands too.
      fs::path shown = target;
      if (f.format == 4) {
        shown = drawings / "Inny.dxf";
        fs::create_directories(shown);
        shell.QueueFileAnswer(shown);
      }
      // This lists the folder at the time of the call, once before the run and once after it. The
      // names are sorted because directory iteration has no fixed order.
      const auto before = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folderOfFile)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
      };
      const std::vector<std::string> entries = before();
      shell.ClearCalls();
      std::exception_ptr error;
      try {
        form->F41Click();
      } catch (...) {
        error = std::current_exception();
      }
      ASSERT_TRUE(error) << "the run does not end silently";
      // Checked before the handler runs, so the command itself must have taken the notice down
      // while failing.
      EXPECT_FALSE(shell.WaitNoticeShown());
      form->AppException(error);  // as the event loop hands it over
      const ui::ShellCall* box = nullptr;
      for (const auto& c : shell.Calls())
        if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->logged);
      EXPECT_EQ(box->line1, "Wystąpił następujący błąd:");
      EXPECT_NE(box->line2.find(shown.string()), std::string::npos) << box->line2;
      // A DXF run ends on the second name, Inny.dxf, which is a folder for every target, so its
      // reason does not depend on t.
      const std::string reason = f.format == 4 ? "pod tą nazwą jest folder" : t.reason;
      EXPECT_NE(box->line2.find(reason), std::string::npos) << box->line2;
      const std::string log = files::ReadFile(folder / "Komunikaty.err");
      EXPECT_NE(log.find(box->line2), std::string::npos) << "the box is in the message log";
      EXPECT_EQ(before(), entries) << "nothing is left beside the target";
      if (t.target == Target::ReadOnlyFile) EXPECT_EQ(files::ReadFile(target), "old drawing");
      // Back to a folder that takes a drawing.
      if (t.target == Target::ReadOnlyFile) {
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        // The next case makes a folder at this same path, which create_directories cannot do while
        // a plain file stands there.
        fs::remove(target);
      } else if (t.target == Target::FolderInItsName) {
        // remove deletes a folder only when it is empty and throws otherwise, so anything written
        // inside it would surface here.
        fs::remove(target);
      }
      if (f.format == 4) fs::remove(shown);
    }
  }
  // Without an option, permissions() replaces the whole mode, giving the owner full access again.
  // For root, locked is a system folder whose mode was not changed.
  if (::geteuid() != 0) fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
}  // namespace shelltest
