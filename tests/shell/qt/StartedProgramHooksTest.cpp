// The hooks of the started program: what start-up and the windows fill. Every hook is filled once
// the sheets' and the sheet windows exist, except those of the windows the program makes on first
// use, and those are called only while their window exists: a session of the program's commands
// (edits of a route, a segment, a profile and the project, a pending recalculation, Save As, a new
// file, an open) calls none of them.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../sheets/qt/SegmentsSheetFixture.h"
#include "edit/EditDispatcher.h"
#include "edit/ProfileRecalculation.h"
#include "data/ControlNames.h"
#include "shell/MainCommands.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/MainWindow.h"
#include "shell/FileCommands.h"
#include "platform/ui/WindowHooks.h"
#include "data/RowFields.h"
#include "edit/Commit.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace field = data::field;
namespace fs = std::filesystem;

// Every hook of the program, by name.
#define WINDOW_HOOKS(F)                                                                                      \
  F(FocusNetworkGrid) F(DeferRecalc) F(DemoRunning) F(FocusRouteGrid) F(FocusField) F(LayoutObjectTab)       \
  F(FocusObjectGrid) F(CloseGroupWindows) F(ReopenGroupWindows) F(OpenDesktop) F(ShowDesktopStatus)          \
  F(HideDesktopStatus) F(FormatGroupCaption) F(SaveViewState) F(RestoreViewState) F(ShowNumericImport)       \
  F(EnableMainCommands) F(SuspendAutosave) F(ResumeAutosave) F(CloseMainWindow) F(SaveProjectFileAs)

struct Hook {
  const char* name;
  bool (*filled)(const ui::WindowHooks&);
  // Fills the hook with a recorder that notes its name in `calls` and answers the empty value.
  void (*record)(ui::WindowHooks&, std::vector<std::string>& calls);
};

#define HOOK_ENTRY(n)                                                                      \
  Hook{#n, [](const ui::WindowHooks& h) { return static_cast<bool>(h.n); },             \
       [](ui::WindowHooks& h, std::vector<std::string>& calls) {                        \
         using Result = typename decltype(h.n)::result_type;                               \
         h.n = [&calls](auto&&...) -> Result {                                             \
           calls.push_back(#n);                                                            \
           return Result();                                                                \
         };                                                                                \
       }},
const std::vector<Hook> kHooks = {WINDOW_HOOKS(HOOK_ENTRY)};
#undef HOOK_ENTRY

#define HOOK_COUNT(n) +1
// A hook added to or taken from the program is added to or taken from the list above.
static_assert(sizeof(ui::WindowHooks) == (0 WINDOW_HOOKS(HOOK_COUNT)) * sizeof(std::function<void()>));
#undef HOOK_COUNT

// The hooks filled only while their window exists, with that window (made on first use). None
// now: such a window listens to the program instead.
const std::map<std::string, std::string> kWindowsNotBuilt = {};

class StartedProgramHooksTest : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    // The sheets' windows: the network, route, segments, objects and boreholes sheets, the plan and
    // the profile.
    for (int number : {2, 3, 4, 5, 6, 7, 8}) Main().CreateGroupWindow(number);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) {
      ui::HeadlessShell quiet;
      quiet.SetDataFolder(dataFolder);
      ui::ScopedShell answering(quiet);
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    SegmentsSheetFixture::TearDown();
  }

  // A field of a main cursor's current row typed in as a grid posts it, in a commit of its own
  // that reports to the test's shell; questions answered "Tak".
  void Type(tables::Cursor& c, int changedField, int n, const tables::Value& value) {
    edit::TCommit commit(P(), ui::Shell(), {changedField, -1, 1});
    edit::WriteInCommit(commit, c, [&](tables::Cursor& row) { row.Fields(n).SetValue(value); });
    if (c.State() != tables::DataSetState::Browse) c.Post();
    EXPECT_FALSE(P().BusyFlag);
  }
  bool GoTo(tables::Cursor& c, const std::string& name) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Pkt).AsString() == name) return true;
    return false;
  }
};

TEST_F(StartedProgramHooksTest, EveryHookIsFilledButThoseOfWindowsNotBuilt) {
  const ui::WindowHooks& h = P().Hooks;
  for (const Hook& hook : kHooks) {
    const bool later = kWindowsNotBuilt.count(hook.name) > 0;
    if (later)
      EXPECT_FALSE(hook.filled(h)) << hook.name << " is filled: " << kWindowsNotBuilt.at(hook.name)
                                   << " exists now, take it off the list of windows not built";
    else
      EXPECT_TRUE(hook.filled(h)) << hook.name << " is empty in the started program";
  }
  // The sheet windows are there and listen: told that the project's options were shown, the plan
  // shows its own.
  P().Controls.SetItemIndex(ctl::PlanView.RGDec, -1);
  P().Tell(&data::TProgramListener::ProjectOptionsShown);
  EXPECT_GE(P().Controls.ItemIndex(ctl::PlanView.RGDec), 0);
  EXPECT_FALSE(P().Controls.Checked(ctl::FormTxt.exists));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormDwg.exists));
}

TEST_F(StartedProgramHooksTest, TheCommandsCallNoHookOfAWindowNotBuilt) {
  std::vector<std::string> calls;
  for (const Hook& hook : kHooks)
    if (kWindowsNotBuilt.count(hook.name) && !hook.filled(P().Hooks)) hook.record(P().Hooks, calls);

  ui::HeadlessShell quiet;
  quiet.SetDataFolder(dataFolder);
  quiet.SetDefaultExit(ui::BoxExit::Button1);
  ui::ScopedShell answering(quiet);
  data::Program& p = P();
  tables::Cursor& route = p.DM->Trasa;
  tables::Cursor& segments = p.DM->Wykopy;

  // Edits of the route, a segment, the profile and the project.
  data::SelectProfile(1, 0, 0);
  ASSERT_TRUE(GoTo(route, "S3"));
  Type(route, field::Odl, field::Odl, 55.0);
  ASSERT_TRUE(GoTo(segments, "S4"));
  Type(segments, field::OtherEnd(field::RC3), field::OtherEnd(field::RC3), std::string("1.2"));
  Type(p.DM->Profile, field::Dn, field::Dn, std::string("0.3"));
  Type(p.DM->Projekty, field::RC1, field::RC1, std::string("0.4"));
  Type(p.DM->Projekty, field::Typ, field::Typ, std::string("STUDNIA"));
  // The pending recalculation (the status word not "wykonane").
  p.Controls.SetText(ctl::FormMain.STxtObliczenia, std::string(compute::kStatusPending));
  edit::RunPendingRecalculation(p, ui::Shell());

  // The file commands: Save As, a new file, the saved file opened again.
  const fs::path file = folder / "sesja.db";
  quiet.QueueFileAnswer(file);
  EXPECT_TRUE(shell::SaveProjectFileAs(0));
  EXPECT_TRUE(shell::NewProjectFile());
  EXPECT_TRUE(shell::OpenProjectFile(0, file, false));
  EXPECT_EQ(p.File.FilePath, file.string());

  std::string called;
  for (const std::string& c : calls)
    if (called.find(c) == std::string::npos) called += " " + c + " (" + kWindowsNotBuilt.at(c) + ")";
  EXPECT_TRUE(calls.empty()) << "called while their windows do not exist:" << called;
}

// The project list moved to another project (as a click in the desktop's list moves it): that
// project becomes the current one, with its own profiles and drawing configuration.
TEST_F(StartedProgramHooksTest, MovingToAnotherProjectAppliesIt) {
  data::Program& p = P();
  tables::Cursor& projects = p.DM->Projekty;
  ASSERT_FALSE(p.BusyFlag);
  projects.First();
  const int32_t first = projects.Fields(field::Projekt).AsInteger();
  ASSERT_NE(first, kProject);
  EXPECT_EQ(p.CurrentProject, first);
  EXPECT_EQ(p.DP->ProjektyPom.Fields(field::Projekt).AsInteger(), first);
  ASSERT_TRUE(projects.FindKey({int64_t(kProject)}));
  EXPECT_EQ(p.CurrentProject, kProject);
  EXPECT_EQ(p.DP->ProjektyPom.Fields(field::Projekt).AsInteger(), kProject);
  EXPECT_EQ(p.DP->ProfilePom.Fields(field::Projekt).AsInteger(), kProject);
  EXPECT_FALSE(p.BusyFlag);
}

// The options window open while another project becomes the current one (as a click in the
// desktop's list makes it): the window is filled again for that project and names it.
TEST_F(StartedProgramHooksTest, TheOpenOptionsWindowFollowsTheCurrentProject) {
  data::Program& p = P();
  tables::Cursor& projects = p.DM->Projekty;
  projects.First();
  const int32_t first = projects.Fields(field::Projekt).AsInteger();
  ASSERT_NE(first, kProject);
  Main().Commands().Run(shell::MainCommand::Options);
  auto options = [&] { return Main().Config().Options(); };
  ASSERT_TRUE(qttest::WaitUntil([&] { return options() && options()->isVisible(); }));
  auto caption = [&] { return options()->windowTitle().toStdString(); };
  for (const int32_t project : {kProject, first}) {
    SCOPED_TRACE(project);
    ASSERT_TRUE(projects.FindKey({int64_t(project)}));
    QApplication::processEvents();
    EXPECT_EQ(p.CurrentProject, project);
    EXPECT_NE(caption().find("Projekt: " + std::to_string(project) + " "), std::string::npos) << caption();
  }
  EXPECT_FALSE(p.BusyFlag);
  options()->close();
}

}  // namespace
