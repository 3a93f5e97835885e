// The generation command: the settings a run reads, the file it writes beside its target, what it
// puts back however it ends; the reader of profile numbers; the sheets' scale set-up.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DriverFixture.h"
#include "cad/DrawingFile.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "platform/files/StepProbe.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using drawing::ParseProfileNumber;
using drawing::TProfileNumber;

// Reads in binary so that the "\r\n" endings the tests compare arrive unchanged. A file that can't
// be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lists regular files only, so the BLOKI folder beside the drawings doesn't show up. Sorted
// because directory iteration has no fixed order.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// ---- the drawing file beside its target

class DrawingFileBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: the tests of this suite run side by side as processes of their own.
    folder = fs::path(TEST_OUTPUT_DIR) / "drawing-file-beside" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run would otherwise show up in FolderEntries and fail the exact
    // comparisons.
    fs::remove_all(folder);
    fs::create_directories(folder);
    target = folder / "Rysunek.scr";
    // The unnamed stream closes at the end of the statement, so the old content is on disk before
    // a test reads it.
    std::ofstream(target) << "old drawing";
  }
  fs::path folder, target;
};

TEST_F(DrawingFileBeside, TheTargetChangesOnlyWhenTheFileIsWhole) {
  cad::DrawingFile f;
  ASSERT_TRUE(f.Create(target));
  f.WriteLine("_erase _all");
  EXPECT_EQ(ReadAll(target), "old drawing") << "the target is untouched while the file is written";
  // The temporary file has to share the target's folder: a rename replaces a file in one step only
  // within one file system.
  EXPECT_EQ(f.TempPath().parent_path(), folder);
  f.Close();
  EXPECT_EQ(ReadAll(target), "_erase _all\r\n");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Rysunek.scr"}));
}

TEST_F(DrawingFileBeside, AFailedWriteLeavesTheOldDrawingAndNoTemporaryFile) {
  const struct {
    const char* name;
    files::Step step;
  } cases[] = {{"write", files::Step::Write}, {"rename", files::Step::Rename}};
  // The second round depends on the first: the target still has to hold "old drawing" after the
  // failed write for the rename case to start from the same state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cad::DrawingFile f;
    ASSERT_TRUE(f.Create(target));
    // Made after Create, so the first write or rename it counts comes from WriteLine or Close.
    files::StepProbe probe;
    probe.FailAt(c.step, 1, ENOSPC);
    // Must not throw even when the write fails: the error is expected from Close, the only call
    // wrapped in EXPECT_THROW.
    f.WriteLine("_erase _all");
    EXPECT_THROW(f.Close(), cad::DrawingIoError);
    // Ties the exception to the armed step; without this, a Close that threw for another reason
    // would pass as well.
    EXPECT_TRUE(probe.Fired());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadAll(target), "old drawing");
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Rysunek.scr"}));
  }
}

TEST_F(DrawingFileBeside, AnAbandonedFileLeavesNothing) {
  {
    cad::DrawingFile f;
    // A name with no earlier file, so neither the new target nor its temporary may remain once the
    // block ends and the destructor has run.
    ASSERT_TRUE(f.Create(folder / "Nowy.dxf"));
    f.WriteLine("  0");
  }  // dropped without Close
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Rysunek.scr"}));
}

// On POSIX systems a rename over a read-only file is governed by the folder's permissions, not the
// file's, so the refusal has to come from Create itself, before any temporary file is left behind.
TEST_F(DrawingFileBeside, AReadOnlyTargetIsRefused) {
  fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  cad::DrawingFile f;
  EXPECT_FALSE(f.Create(target));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Rysunek.scr"}));
  // The checks above are EXPECTs, which don't end the test, so write permission comes back even
  // after a failure and the next SetUp can delete the file on platforms that protect read-only
  // files.
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

// ---- the sheets' scales

TEST(ViewScales, PlanFromTheScreenScaleOrTheOutputScale) {
  using S = cad::TPlanDrawingScale;
  // The base scale is the denominator over 1000 and the plan scale its inverse: 1 : 250 gives 0.25
  // and 4. With output set, the base follows the output scale while the plan scale still starts
  // from the screen's: item 3 (1 : 500) gives 2, kept at 1 : 1000 and divided to 0.002 at 1 : 1.
  const struct {
    int item;
    bool output;
    S scale;
    double base, plan;
  } cases[] = {
      {0, false, S::Scale1000, 0.1, 10},   // "1 : 100"
      {2, false, S::Scale1000, 0.25, 4},   // "1 : 250"
      {7, false, S::Scale1000, 10, 0.1},   // "1 : 10000"
      {-1, false, S::Scale1000, 1, 1},     // no choice: 1 : 1000
      {3, true, S::Scale1000, 1, 2},       // output "1 : 1000"
      {3, true, S::Scale1, 0.001, 0.002},  // output "1 : 1": plan scale / 1000
      {3, true, S::AsScreen, 0.5, 2},      // "wg ustawień"
  };
  for (const auto& c : cases) {
    const auto s = view::PlanScalesFor(c.item, c.output, c.scale);
    EXPECT_DOUBLE_EQ(s.BaseHorzScale, c.base) << c.item << " " << c.output;
    EXPECT_DOUBLE_EQ(s.Second, c.plan) << c.item << " " << c.output;
  }
}

TEST(ViewScales, ProfileFromTheProjectScales) {
  // Each denominator is divided by 1000 on its own: 500 and 50 give 0.5 and 0.05. The inputs 0 and
  // 0.5 are expected as 0.1, the value of 1 : 100, so a missing project scale never yields a zero
  // scale here.
  const struct {
    double x, y, base, vert;
  } cases[] = {{1000, 100, 1, 0.1}, {500, 50, 0.5, 0.05}, {0, 0, 0.1, 0.1}, {0.5, 200, 0.1, 0.2}};
  for (const auto& c : cases) {
    const auto s = view::ProfileScalesFor(c.x, c.y);
    EXPECT_DOUBLE_EQ(s.BaseHorzScale, c.base) << c.x;
    EXPECT_DOUBLE_EQ(s.Second, c.vert) << c.y;
  }
}

// ---- the command

class GenerateDrawingTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    drawings = folder / "RYSUNEK";
    fs::create_directories(drawings / "BLOKI");
    MakeProject();
    // The project's own configuration: what a run loads again when it ends.
    data::TDrawingConfig own = Config();
    // own is a copy, so the height 2.5 goes only into the stored rows. Finding it in the loaded
    // configuration later proves that the rows were read again.
    own.TextStyles[19].Height = kOwnHeight;
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, own);
    for (int k = 1; k <= 3; ++k) AddStraight(k, 0, 0, k, 30);
    // Profile 2 stands in the middle of the three, so a cursor left on the first or last profile
    // after a run is noticed.
    Select(1, 2);
    Scope(2);
  }
  // Moves the process out of the test's folder before the base class tears down, as a working
  // directory can't be deleted on every platform. The error_code form keeps a failure here from
  // throwing.
  void TearDown() override {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    DriverFixture::TearDown();
  }

  // The run changes the loaded configuration (as a plan run loads each project's for drawing):
  // its end must bring the project's own back.
  void ChangeTheLoadedConfiguration() { P().DrawingConfig->TextStyles[19].Height = 99; }
  bool ProjectConfigurationLoaded() { return Config().TextStyles[19].Height == kOwnHeight; }

  // Has an exact binary form, so the == above is reliable, and differs from the 99 a run writes
  // over it.
  static constexpr double kOwnHeight = 2.5;
  fs::path drawings;
};

TEST_F(GenerateDrawingTest, AFailingRunRestoresEverythingAndLeavesTheOldDrawing) {
  std::ofstream(drawings / "Rysunek.dxf") << "old drawing";
  // Throws in the second of three columns, when part of the drawing is already written. The
  // push_back comes before the throw, so the failing column is counted too: two entries, and the
  // third column is never reached.
  content.Nodes = [this](uint8_t mode, int, int column, double&) {
    drawn.push_back({mode, column});
    ChangeTheLoadedConfiguration();
    if (column == 2) throw cad::DrawingIoError("disk full");
  };
  InstallContent();
  EXPECT_THROW(drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2), cad::DrawingIoError);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].mode, 1);
  EXPECT_EQ(ReadAll(drawings / "Rysunek.dxf"), "old drawing");
  EXPECT_EQ(FolderEntries(drawings), (std::vector<std::string>{"Rysunek.dxf"})) << "no half-written file";
  EXPECT_FALSE(output.IsOpen());
  EXPECT_TRUE(ProjectConfigurationLoaded()) << "the project's drawing configuration is loaded again";
  // The auxiliary cursors stand on the current project and profile, the list unfiltered.
  EXPECT_EQ(DP().ProjektyPom.Fields(0).AsInteger(), 1);
  EXPECT_EQ(DP().ProfilePom.Fields(1).AsInteger(), 2);
  EXPECT_FALSE(DP().ProfilePom.Filtered());
  // All three rows must be visible again; a filter left over from the run would lower the count.
  EXPECT_EQ(DP().ProfilePom.RecordCount(), 3);
}

TEST_F(GenerateDrawingTest, ACompleteRunReplacesTheDrawing) {
  std::ofstream(drawings / "Rysunek.dxf") << "old drawing";
  // Copied before the replacement, because the new callback calls the old one; calling
  // content.Nodes from inside it would recurse without end.
  auto nodes = content.Nodes;
  content.Nodes = [this, nodes](uint8_t mode, int group, int column, double& top) {
    nodes(mode, group, column, top);
    ChangeTheLoadedConfiguration();
  };
  InstallContent();
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  EXPECT_EQ(drawn.size(), 3u);
  const std::string dxf = ReadAll(drawings / "Rysunek.dxf");
  // Nine characters: three for the group code line "  0", two for its line ending and four of
  // SECTION.
  EXPECT_EQ(dxf.substr(0, 9), "  0\r\nSECT");
  EXPECT_NE(dxf.find("EOF"), std::string::npos);
  EXPECT_EQ(FolderEntries(drawings), (std::vector<std::string>{"Rysunek.dxf"}));
  EXPECT_TRUE(ProjectConfigurationLoaded());
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_EQ(DP().ProfilePom.Fields(1).AsInteger(), 2);
}

TEST_F(GenerateDrawingTest, TheSettingsComeFromConfigWhenTheRunStarts) {
  // Only the Config values change here, not output.Settings. The run has to read them itself,
  // which the check of Settings.Format at the end confirms.
  SetConfig("R1", int64_t(0));  // SCR-1
  SetConfig("Txt4", Str("Profil A"));
  SetConfig("G6", int64_t(1));
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  const std::string scr = ReadAll(drawings / "Profil A.scr");
  ASSERT_FALSE(scr.empty());
  EXPECT_NE(scr.find("_UCS _World"), std::string::npos);
  // Each profile's zoom line: the first from 0, the later ones from their own start.
  EXPECT_NE(scr.find("_zoom 0,"), std::string::npos);
  size_t zooms = 0;
  // Counts at least one zoom per profile; other zoom lines in the script are allowed, hence GE and
  // not EQ below.
  for (size_t at = scr.find("_zoom "); at != std::string::npos; at = scr.find("_zoom ", at + 1)) ++zooms;
  EXPECT_GE(zooms, 3u);
  EXPECT_EQ(output.Settings.Format, cad::TOutputFormat::Scr1);
  bool noticeNamesTheFormat = false;
  // The notice is gone by the time the run returns, so its text is looked up in the shell's
  // recorded calls.
  for (const auto& c : shell.Calls())
    if (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2 == "Profil podłużny w formacie SCR")
      noticeNamesTheFormat = true;
  EXPECT_TRUE(noticeNamesTheFormat);
}

TEST_F(GenerateDrawingTest, GeneratorSettingsReader) {
  SetConfig("R1", int64_t(3));
  SetConfig("R2", int64_t(1));
  SetConfig("R4", int64_t(2));
  SetConfig("G7", int64_t(250));
  SetConfig("Path5", Str((folder / "nie ma").string()));
  SetConfig("Path4", Str(drawings.string()));
  // Called directly, without a run, so the results are checked exactly as read, before any drawing
  // uses them.
  drawing::ReadGeneratorSettings(P(), output, data::ReadShownWindows(P().Controls));
  const auto& s = output.Settings;
  EXPECT_TRUE(s.MstB());
  EXPECT_EQ(s.SectionMode, cad::TSectionMode::Filled) << "hatched sections are SCR-1's alone";
  EXPECT_EQ(s.LtScale, 250);
  EXPECT_EQ(output.ScrDxfFolder, drawings) << "a missing folder gives the default";
  EXPECT_EQ(output.MstFolder, drawings);
  EXPECT_EQ(output.BlocksFolder, drawings / "BLOKI");
}

TEST_F(GenerateDrawingTest, PlanRunDrawsTheCurrentProjectOrAll) {
  AddProject(2, {{"N15", 1000.0}, {"N16", 100.0}});
  AddProfile(2, 5, 0, 0, {{"N4", int64_t(1)}, {"N9", Str("5")}});
  AddRouteAt(2, 5, 0, 0, {{"A", 0, 0}, {"B", 10, 0}});
  // The projects whose plan content is drawn, in their order.
  std::vector<int> plans;
  drawing::ScopedPlanContent planContent(data::App(), drawing::TPlanContent{
      .Node = [&](uint8_t mode, int, int, int i, double, double) {
        EXPECT_EQ(mode, 1);
        const int project = int(DP().ProjektyPom.Fields(0).AsInteger());
        // Node 1 comes up once for each route, and project 1 has three profiles. Comparing with
        // the last entry gives {1} instead of {1, 1, 1}, while a return to an earlier project
        // would still show.
        if (i == 1 && (plans.empty() || plans.back() != project)) plans.push_back(project);
      }});
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  EXPECT_EQ(plans, (std::vector<int>{1}));
  plans.clear();
  // Item 2 widens the run to all projects. It stays set for the third run, so there only the
  // explicit list can narrow the result to project 1.
  UI().SetItemIndex(ctl::PlanView.RGTrasa, 2);
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  EXPECT_EQ(plans, (std::vector<int>{1, 2}));
  plans.clear();
  UI().SetChecked(ctl::FormGDR.CBLpProfil1, true);
  {
    tables::Cursor c("fxList");  // the project's explicit list
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    // An ASSERT, so that the edit below can't land on another project's row.
    ASSERT_TRUE(c.FindKey({int64_t(1)}));
    c.Edit();
    c.FieldByName("N38").SetValue(Str("1-3"));
    c.Post();
  }
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  EXPECT_EQ(plans, (std::vector<int>{1})) << "an explicit list draws the current project only";
  EXPECT_EQ(DP().ProjektyPom.Fields(0).AsInteger(), 1);
}

// A run at "1 : 1000" or "1 : 1" loads the configuration with plan text heights divided by the plan
// sheet's scale as the run set it up; "wg ustawień" keeps them as stored. Both kinds of run load it.
TEST_F(GenerateDrawingTest, PlanTextHeightsFollowThePlanSheetsScale) {
  data::LoadDrawingConfig();
  const double stored = Config().TextStyles[29].Height;
  ASSERT_GT(stored, 0);
  // At scale 1 the divided and undivided heights would be equal and the three choices couldn't be
  // told apart. By the ViewScales table, item 3 gives 2 for output 1 : 1000 and 0.002 for 1 : 1.
  UI().SetItemIndex(ctl::PlanView.CmBoxSkalaX, 3);  // 1 : 500 on the screen: the plan sheet's scale is not 1
  for (int choice : {0, 1, 2}) {
    SCOPED_TRACE(choice);
    UI().SetItemIndex(ctl::FormGDR.RGSkala, choice);
    // Noted from inside the drawing callbacks, because the run loads the project's configuration
    // again when it ends and the heights used for drawing are then gone.
    std::vector<std::pair<double, double>> seen;  // plan height, plan sheet's scale
    auto note = [&] { seen.push_back({Config().TextStyles[29].Height, planView.PlanScale}); };
    {
      drawing::ScopedPlanContent planContent(data::App(), drawing::TPlanContent{
          .Node = [&](uint8_t, int, int, int i, double, double) {
            if (i == 1) note();
          }});
      drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
    }
    auto nodes = content.Nodes;
    content.Nodes = [&, nodes](uint8_t mode, int group, int column, double& top) {
      nodes(mode, group, column, top);
      note();
    };
    InstallContent();
    drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
    // Without this the next round would wrap this round's callback, which holds references to seen
    // and note after they are destroyed.
    content.Nodes = nodes;
    ASSERT_GE(seen.size(), 2u);
    for (const auto& [height, scale] : seen) {
      // Stops before the division below when the scale is zero, and rejects 1, at which the
      // comparison would prove nothing.
      ASSERT_TRUE(scale > 0 && scale != 1) << scale;
      EXPECT_DOUBLE_EQ(height, choice == 2 ? stored : stored / scale);
    }
  }
}

// ---- profile numbers

TEST_F(GenerateDrawingTest, ParseProfileNumber) {
  AddStraight(7, 3, 0, 12, 10);  // running number 12 is profile 7.3
  Select(1, 1);
  DP().SetProfileListScope(0, 0, false);
  // Flag 1 takes the parts as written; flag 0 first looks up the leading number as a running
  // number. So "12" is {12, 0, 0} with flag 1, but with flag 0 it finds profile 7.3 and gives {7,
  // 3, 0}. When the lookup succeeds, the part after the dot is dropped, as in "3.1". Text without
  // a number gives zeros, and a part too large for 32 bits stops at INT32_MAX.
  const struct {
    const char* text;
    int flag;
    TProfileNumber expected;
  } cases[] = {
      {"3.1", 1, {3, 1, 0}},
      {"3.1.2", 1, {3, 1, 2}},
      {"7", 1, {7, 0, 0}},
      {"12", 1, {12, 0, 0}},
      {"12", 0, {7, 3, 0}},    // a running number stands for its profile
      {"3.1", 0, {3, 0, 0}},   // read as 3: the profile whose running number is 3
      {"5.1", 0, {5, 1, 0}},   // no running number 5: read as it stands
      {".4", 1, {0, 0, 0}},    // a leading dot: the whole text as one number
      {"4..2", 1, {4, 0, 0}},  // the second dot right after the first
      {"", 1, {0, 0, 0}},
      {"abc", 1, {0, 0, 0}},
      {"99999999999.1", 1, {INT32_MAX, 1, 0}},
  };
  // The flag is printed with the text because "12" and "3.1" each appear under both flags.
  for (const auto& c : cases) EXPECT_EQ(ParseProfileNumber(DP(), c.text, c.flag), c.expected) << c.text << " " << c.flag;
}

}  // namespace
}  // namespace drawingtest
