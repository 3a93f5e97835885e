// F4 and Ctrl+F4 pressed in the started program: the profile and the plan go to two files of their
// own, each a drawing a DXF reader takes, and the hint strip names the file each key wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../cad/DxfTestSupport.h"
#include "../../sheets/qt/RouteSheetFixture.h"
#include "compute/ComparisonLevel.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of the hint strip showing on any window of the program; empty when none shows.
std::string HintShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    for (QLabel* l : w->findChildren<QLabel*>("HintText"))
      if (l->isVisible()) return l->text().toStdString();
  return {};
}

// The sample profile of the route sheet's tests: its nodes and a terrain point have levels and
// places in the plan, so both drawings have something to show. The sample's rows are written
// as they are; the computation the program runs after an edit links and levels them first.
class DrawingFiles : public routeqt::RouteSheetFixture {
 protected:
  void SetUp() override {
    RouteSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    data::Program& p = P();
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    p.DP->LocateProject(0);
    p.DP->LocateProfile(0, 0, 0);
    compute::LinkRouteSegments(P());
    compute::UpdateSegmentDerivedValues(P());
    p.DP->TerenSpr.Refresh();
    int count = p.DP->TerenSpr.RecordCount();
    compute::UpdateRouteTerrainLevels(P(), ui::Shell(), count, false);
    compute::UpdateComparisonLevel(P());
    compute::RecalculateRouteLevels(P(), ui::Shell(), 2);
    Route().Refresh();
  }
};

TEST_F(DrawingFiles, F4AndCtrlF4LeaveTwoDrawingsAndSayWhichFileEachWrote) {
  const fs::path drawings = P().DataFolder / "RYSUNEK";
  const fs::path profile = drawings / "Rysunek.dxf", plan = drawings / "Rysunek_plan.dxf";
  std::error_code ec;
  fs::remove(profile, ec);
  fs::remove(plan, ec);
  const fs::path kept = fs::path(TEST_OUTPUT_DIR) / "drawing-files";
  fs::create_directories(kept);
  qttest::UnansweredBoxes unanswered;

  ASSERT_TRUE(qttest::PressKey("F4"));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(profile); }, 20000));
  EXPECT_FALSE(fs::exists(plan));
  ASSERT_TRUE(WaitUntil([&] { return !HintShown().empty(); }, 3000));
  EXPECT_EQ(HintShown(), "Profil podłużny zapisano w pliku: Rysunek.dxf   (folder: " + drawings.string() + ")");
  qttest::Screenshot(*W().window(), "drawing-files-f4.png");
  const std::string profileText = ReadAll(profile);

  ASSERT_TRUE(qttest::PressKey("Ctrl+F4"));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(plan); }, 20000));
  ASSERT_TRUE(WaitUntil([&] { return HintShown().starts_with("Plan"); }, 3000));
  EXPECT_EQ(HintShown(), "Plan sytuacyjny zapisano w pliku: Rysunek_plan.dxf   (folder: " + drawings.string() + ")");
  qttest::Screenshot(*W().window(), "drawing-files-ctrl-f4.png");
  EXPECT_TRUE(unanswered.Left().isEmpty()) << unanswered.Left().join("; ").toStdString();

  // The plan left the profile as F4 wrote it, and is a drawing of its own.
  EXPECT_EQ(ReadAll(profile), profileText);
  const std::string planText = ReadAll(plan);
  EXPECT_NE(planText, profileText);
  EXPECT_NE(profileText.find("ENTITIES"), std::string::npos);
  EXPECT_NE(planText.find("ENTITIES"), std::string::npos);
  for (const fs::path& file : {profile, plan}) {
    SCOPED_TRACE(file.filename().string());
    const fs::path copy = kept / file.filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    // ezdxf reads it, repairs nothing, audits it clean and finds entities in the model space.
    const auto [code, log] = cadtest::RenderDxfToPng(copy);
    EXPECT_EQ(code, 0) << log;
  }
}

// A stored drawing name that is no bare file name (an old file, a hand-edited setting) reaches no
// folder: F4 shows the box the drawing's output gives back, and no file is written anywhere.
TEST_F(DrawingFiles, F4WithAStoredNameThatIsNoBareFileNameSaysSoAndWritesNothing) {
  const fs::path drawings = P().DataFolder / "RYSUNEK";
  const fs::path profile = drawings / "Rysunek.dxf";
  std::error_code ec;
  fs::remove(profile, ec);
  {
    data::Program& p = P();
    tables::Session::ActionScope action(p.Session);
    data::BusyScope busy(p);
    tables::Cursor& config = p.DMC->Config;
    config.Edit();
    config.FieldByName("Txt4").SetString("../Rysunek");
    config.Post();
  }
  qttest::SeenBox seen;
  qttest::OnNextModal(qttest::Press("B1"), &seen);
  ASSERT_TRUE(qttest::PressKey("F4"));
  ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 20000));
  QTest::qWait(30);
  EXPECT_EQ(seen.title.toStdString(), "Uwaga!");
  EXPECT_EQ(seen.line1.toStdString(), "Niedozwolona nazwa pliku rysunku: ../Rysunek");
  EXPECT_EQ(seen.line2.toStdString(), "Podaj samą nazwę pliku, bez folderu i bez znaków \\ / : * ? \" < > |");
  EXPECT_FALSE(fs::exists(profile));
  EXPECT_FALSE(fs::exists(P().DataFolder / "Rysunek.dxf"));
  EXPECT_TRUE(HintShown().empty()) << HintShown();
}

}  // namespace
