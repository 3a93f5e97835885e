// The recalculations that follow a change of many rows or of a setting, in the started program:
// after a Ctrl+PgDn copy in the route sheet with "bieżące" chosen, a change of a profile's or of
// the project's settings and a file opened, the levels are those a whole recalculation gives.
// Each case starts from entries written without their recomputation (as a file or a copy run
// leaves them), so levels that nobody recomputed show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "SegmentsSheetFixture.h"
#include "edit/ProfileRecalculation.h"
#include "data/ControlNames.h"
#include "shell/FileCommands.h"
#include "data/ProjectFile.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace field = data::field;
namespace fs = std::filesystem;
namespace rf = sheets::rf;
using qttest::WaitUntil;

// The computed values of every route row of a profile (or of the project), by profile and point.
using Levels = std::map<std::string, std::vector<double>>;

constexpr int kLevelFields[] = {field::Mb,     field::RTi,    field::RTp,    field::RN1,
                                field::RN2,    field::RN3,    field::RN4,    field::OtherEnd(field::RN1),
                                field::OtherEnd(field::RN2),  field::OtherEnd(field::RN3),
                                field::OtherEnd(field::RN4)};
// Equal values, an empty field on both sides included.
bool Same(const Levels& a, const Levels& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [row, values] : a) {
    const auto it = b.find(row);
    if (it == b.end() || it->second.size() != values.size()) return false;
    for (size_t i = 0; i < values.size(); ++i)
      if (!(values[i] == it->second[i] || (std::isnan(values[i]) && std::isnan(it->second[i])))) return false;
  }
  return true;
}

constexpr int kEnteredSlope = field::OtherEnd(field::RC3);
constexpr int kEnteredTerrain = field::OtherEnd(field::RTi);

class RecalculationCallersTest : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    // The network computed once, as the program leaves it.
    WholeRecalculation();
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

  // The levels of the project's rows; with `collector` only that collector's own profile.
  Levels Read(int collector = 0) {
    tables::Cursor c("fxLevels");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    Levels out;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Projekt).AsInteger() != kProject) continue;
      if (collector && (c.Fields(field::Kolektor).AsInteger() != collector || c.Fields(field::Profil).AsInteger() != 0))
        continue;
      std::vector<double>& v = out[std::to_string(c.Fields(field::Kolektor).AsInteger()) + "." +
                                   std::to_string(c.Fields(field::Profil).AsInteger()) + " " +
                                   c.Fields(field::Pkt).AsString()];
      for (int f : kLevelFields) v.push_back(c.Fields(f).IsNull() ? NAN : c.Fields(f).AsFloat());
    }
    return out;
  }
  // Every profile of the project computed again, as the recalculation of the whole project does.
  void WholeRecalculation() {
    data::Program& p = P();
    p.DP->SelectProject(kProject);
    tables::Session::ActionScope action(p.Session);
    edit::RecalculateAllProfiles(p, ui::Shell(), 0);
  }
  // What the command left against what a whole recalculation makes of it.
  void ExpectWhole(int collector = 0) {
    const Levels left = Read(collector);
    ASSERT_FALSE(left.empty());
    WholeRecalculation();
    const Levels whole = Read(collector);
    ASSERT_EQ(left.size(), whole.size());
    for (const auto& [row, values] : whole) {
      const std::vector<double>& got = left.at(row);
      for (size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]) && std::isnan(got[i])) continue;
        EXPECT_NEAR(got[i], values[i], 1e-9) << row << " N" << kLevelFields[i];
      }
    }
  }
  double RouteValue(const std::string& name, int n) {
    const Levels all = Read();
    for (const auto& [row, values] : all)
      if (row.substr(row.find(' ') + 1) == name)
        for (size_t i = 0; i < std::size(kLevelFields); ++i)
          if (kLevelFields[i] == n) return values[i];
    ADD_FAILURE() << "no value of " << name;
    return NAN;
  }
  // A slope of 1.5 % entered at S3 that no computation has seen yet.
  void StaleSlope() {
    WriteUncomputed("S3", kEnteredSlope, std::string("1.5"));
    ASSERT_GT(std::fabs(RouteValue("S3", field::RN3) - 0.015), 1e-6);
  }
  // A field of a main cursor's current row typed in, as a grid posts it: its change handler runs.
  void Type(tables::Cursor& c, int n, const tables::Value& value) {
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(dataFolder);
    quiet.SetDefaultExit(ui::BoxExit::Button1);
    ui::ScopedShell answering(quiet);
    c.Edit();
    c.Fields(n).SetValue(value);
    if (c.State() != tables::DataSetState::Browse) c.Post();
    ASSERT_FALSE(P().BusyFlag);
  }
  // The route sheet opened by its group button, its terrain column at S3, and Ctrl+PgDn typed
  // there with the copy's question answered "Tak".
  void CopyTerrainDownFromS3() {
  Main().GroupButtonClick(3);
  sheets::qt::RouteSheetWindow* sheet = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if ((sheet = w->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa")) && sheet->isVisible()) return true;
    return false;
  }));
  tables::Cursor& route = P().DM->Trasa;
  for (route.First(); !route.Eof() && route.Fields(field::Pkt).AsString() != "S3";) route.Next();
  ASSERT_EQ(route.Fields(field::Pkt).AsString(), "S3");
  sheet->Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
  qtgrid::CursorGridView& grid = sheet->EditableGrid(sheets::RoutePage::Course);
  grid.setFocus();
  const int row = sheet->Model(sheets::RoutePage::Course).CurrentRow();
  grid.setCurrentIndex(grid.model()->index(row, sheet->ColumnOfField(sheets::RoutePage::Course, rf::ORTi)));
  QApplication::processEvents();
  {
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(dataFolder);
    quiet.QueueAnswer(ui::TModalAnswer::Yes);
    ui::ScopedShell answering(quiet);
    QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
  }
  }
};

// Ctrl+PgDn in the route sheet copies the existing terrain down the nodes with "bieżące" chosen:
// the current profile is computed as a whole at the end of the run.
TEST_F(RecalculationCallersTest, RouteSheetCopyDownInTheCurrentScope) {
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  WriteUncomputed("S3", kEnteredTerrain, 104.0);
  const Levels before = Read(1);
  ASSERT_NO_FATAL_FAILURE(CopyTerrainDownFromS3());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_NEAR(RouteValue("S5", field::RTi), 104.0, 1e-9);
  EXPECT_FALSE(Same(Read(1), before)) << "the copy changed the profile's levels";
  ExpectWhole(1);
}

// The same copy with "wszystkie" chosen by the user: the run ends as that choice does, with the
// pending recalculation, which carries it through the network; the status leaves "oczekiwane".
TEST_F(RecalculationCallersTest, RouteSheetCopyDownWithEveryProfileChosen) {
  auto* all = Main().findChild<QRadioButton*>("RBProfileAll");
  ASSERT_NE(all, nullptr);
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, false);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
  QApplication::processEvents();
  ASSERT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileAll));
  // An entry no computation has seen yet.
  WriteUncomputed("S3", kEnteredTerrain, 104.0);
  ASSERT_NO_FATAL_FAILURE(CopyTerrainDownFromS3());
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "wykonane");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormMain.RBProfileAll));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_TRUE(all->isChecked()) << "the main window shows the scope chosen again";
  EXPECT_FALSE(Main().Form().DeferRecalc);
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_NEAR(RouteValue("S5", field::RTi), 104.0, 1e-9);
  ExpectWhole();
}

// A change in the profile table that the computation depends on: each recomputes every profile
// (the catalogue values first where the profile's default size changed).
TEST_F(RecalculationCallersTest, ProfileTableChanges) {
  struct Case {
    const char* what;
    int field;
    tables::Value value;
  } cases[] = {
      {"the default pipe size", field::Dn, std::string("0.3")},
      {"the description mode", field::Opis2, std::string("1")},
      {"the profile's name", field::ID, std::string("Kolektor A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StaleSlope());
    data::SelectProfile(1, 0, 0);
    Type(P().DM->Profile, c.field, c.value);
    EXPECT_NEAR(RouteValue("S3", field::RN3), 0.015, 1e-9);
    ExpectWhole();
    WriteUncomputed("S3", kEnteredSlope, std::string(""));
    WholeRecalculation();
  }
}

// A change of the project's settings: the slope limits recompute every profile; the default node
// data apply the catalogues again first.
TEST_F(RecalculationCallersTest, ProjectSettingChanges) {
  struct Case {
    const char* what;
    int field;
    tables::Value value;
  } cases[] = {
      {"the least slope", field::RC1, std::string("0.5")},
      {"the default node type", field::Typ, std::string("STUDNIA")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StaleSlope());
    Type(P().DM->Projekty, c.field, c.value);
    EXPECT_NEAR(RouteValue("S3", field::RN3), 0.015, 1e-9);
    EXPECT_FALSE(P().ProjectDefaultsChanged) << "the catalogues were applied";
    ExpectWhole();
    WriteUncomputed("S3", kEnteredSlope, std::string(""));
    WholeRecalculation();
  }
}

// A file opened: its levels are computed again whatever the file held.
TEST_F(RecalculationCallersTest, FileOpen) {
  ASSERT_NO_FATAL_FAILURE(StaleSlope());
  const fs::path file = folder / "stale.db";
  {
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(dataFolder);
    ui::ScopedShell answering(quiet);
    ASSERT_TRUE(data::SaveWorkCopyToFile(file, "Zapis pliku", 0));
    ASSERT_TRUE(shell::OpenProjectFile(0, file, false));
  }
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_NEAR(RouteValue("S3", field::RN3), 0.015, 1e-9);
  ExpectWhole();
}

}  // namespace
