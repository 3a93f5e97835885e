// The recalculation left pending by the scope "bieżące", in the started program: a terrain level
// typed into the route sheet of collector 1 leaves its branch 1.1 (joined at W2) as it was and the status
// "oczekiwane"; however the user then leaves the profile (a click on another row of SIEĆ, SIEĆ
// activated, the desktop opened by F12 and another project chosen there, the program closed), the
// branch is traced on the way, the status reads "wykonane" and the levels are those a whole
// recalculation gives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../view/qt/SampleNetworkRun.h"
#include "SampleNetwork.h"
#include "data/ControlNames.h"
#include "data/RowFields.h"
#include "edit/ProfileRecalculation.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "shell/qt/HelpSheets.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace field = data::field;
namespace rf = sheets::rf;
using qttest::WaitUntil;

// The computed levels of each route row of a profile, by point (an empty field as -1e300).
using Levels = std::map<std::string, std::vector<double>>;
constexpr int kLevelFields[] = {field::RTi, field::RTp, field::RN1, field::RN2, field::RN3, field::RN4,
                                field::OtherEnd(field::RN1), field::OtherEnd(field::RN2),
                                field::OtherEnd(field::RN3), field::OtherEnd(field::RN4)};

enum class Road { NetworkRowClicked, NetworkActivated, DesktopProjectChosen, ProgramClosed };

struct RoadCase {
  Road road;
  const char* name;
};

// The sample network with terrain at every node, computed; a second project beside it; the scope
// "bieżące" clicked in the main window; SIEĆ and TRASA open.
class LocalScopeFixture : public qttest::SampleNetworkRun {
 protected:
  LocalScopeFixture() : SampleNetworkRun("qt-pending-recalculation") {}
  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    data::Program& p = P();
    {
      tables::Cursor projects("fxProjects"), profiles("fxProfiles"), route("fxRoute");
      projects.SetTable(p.WorkDb(), "Baza1.db");
      profiles.SetTable(p.WorkDb(), "Baza2.db");
      route.SetTable(p.WorkDb(), "Baza3.db");
      data::BusyScope busy(p);
      for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
      sheetstest::PutRow(projects, {{field::Projekt, int64_t(2)}, {field::ID, std::string("Drugi")}});
      sheetstest::PutRow(profiles, {{field::Projekt, int64_t(2)}, {field::Kolektor, int64_t(1)},
                                    {field::Profil, int64_t(0)}, {field::Trasa, int64_t(0)}, {field::Wersja, int64_t(1)}});
      const char* nodes[] = {"W1", "W2", "W3", "A1", "A2", "B1", "B2", "C1", "C2"};
      for (route.First(); !route.Eof(); route.Next())
        for (size_t i = 0; i < std::size(nodes); ++i)
          if (route.Fields(field::Pkt).AsString() == nodes[i]) {
            route.Edit();
            route.Fields(rf::ORTi).SetFloat(100.0 + double(i % 3) * 0.5);
            route.Post();
          }
    }
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    data::SelectProfile(1, 0, 0);
    {
      tables::Session::ActionScope action(p.Session);
      edit::RecalculateAllProfiles(p, ui::Shell(), 0);
    }
    ASSERT_EQ(Status(), "wykonane");
    auto* local = Main().findChild<QRadioButton*>("RBProfileLokal");
    ASSERT_NE(local, nullptr);
    QTest::mouseClick(local, Qt::LeftButton, {}, QPoint(4, local->height() / 2));
    ASSERT_TRUE(p.Controls.Checked(ctl::FormMain.RBProfileLokal));
    Main().GroupButtonClick(2);
    Main().GroupButtonClick(3);
    ASSERT_TRUE(WaitUntil([&] { return Network() && Network()->isVisible() && Route() && Route()->isVisible(); }));
    QTest::qWait(30);  // the sheets' deferred refresh
  }

  sheets::network::NetworkSheetWindow* Network() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<sheets::network::NetworkSheetWindow*>()) return s;
    return nullptr;
  }
  sheets::qt::RouteSheetWindow* Route() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa")) return s;
    return nullptr;
  }
  void Activate(QWidget* w) {
    w->window()->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == w->window(); }, 3000);
    QApplication::processEvents();
  }

  // The levels of a profile of project 1, by point.
  Levels Read(int collector, int branch) {
    tables::Cursor c("fxLevels");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    Levels out;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Projekt).AsInteger() != 1 || c.Fields(field::Kolektor).AsInteger() != collector ||
          c.Fields(field::Profil).AsInteger() != branch || c.Fields(field::Trasa).AsInteger() != 0)
        continue;
      std::vector<double>& v = out[c.Fields(field::Pkt).AsString()];
      for (int f : kLevelFields) v.push_back(c.Fields(f).IsNull() ? -1e300 : c.Fields(f).AsFloat());
    }
    return out;
  }
  std::string Status() { return P().Controls.Text(ctl::FormMain.STxtObliczenia); }

  // The existing terrain at a node typed into the route sheet of the current profile, as the user
  // types it.
  void TypeTerrain(const char* node, const char* level) {
    sheets::qt::RouteSheetWindow& w = *Route();
    Activate(&w);
    w.Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
    qtgrid::CursorGridView& g = w.EditableGrid(sheets::RoutePage::Course);
    qtgrid::CursorTableModel& m = w.Model(sheets::RoutePage::Course);
    int row = -1;
    const int name = P().DM->Trasa.Fields(field::Pkt).Index();
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(name) == node) row = r;
    ASSERT_GE(row, 0) << node;
    const QModelIndex cell = m.index(row, w.ColumnOfField(sheets::RoutePage::Course, rf::ORTi));
    g.scrollTo(cell);
    ASSERT_TRUE(qttest::TypeIntoCell(g, cell, QString::fromUtf8(level)));
    // The row is posted when the user moves off it.
    QTest::keyClick(&g, Qt::Key_Up);
    QApplication::processEvents();
  }
};

class PendingRecalculationTest : public LocalScopeFixture, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(PendingRecalculationTest, LeavingTheEditedProfileTracesItsBranchFirst) {
  const RoadCase& c = GetParam();
  const Levels branchBefore = Read(1, 1);
  const Levels collectorBefore = Read(1, 0);
  ASSERT_FALSE(branchBefore.empty());

  // The terrain at the collector's last node lowered: the whole collector goes down, and with a
  // whole recalculation its branch joined at W2.
  ASSERT_NO_FATAL_FAILURE(TypeTerrain("W3", "97"));
  ASSERT_EQ(Status(), "oczekiwane");
  ASSERT_EQ(Read(1, 1), branchBefore) << "with the scope \"bieżące\" the edit leaves the branch as it was";
  const Levels collectorEdited = Read(1, 0);
  ASSERT_NE(collectorEdited, collectorBefore) << "the edit reached the collector";

  switch (c.road) {
    case Road::NetworkRowClicked: {
      // A click on the branch's row of STRUKTURA, without the window's activation first: a
      // window manager may report that after the click.
      sheets::network::NetworkSheetWindow& net = *Network();
      qtgrid::CursorTableModel& m = net.Model();
      const int comment = P().DM->Profile.Fields(field::Opis1).Index();
      int row = -1;
      for (int r = 0; r < m.rowCount(); ++r)
        if (m.RowAt(r).Text(comment) == "1.1") row = r;
      ASSERT_GE(row, 0);
      qtgrid::CursorGridView& g = net.Grids(sheets::network::NetworkPage::Structure).Editable();
      const QRect place = g.visualRect(m.index(row, g.ShownColumns().back()));
      ASSERT_TRUE(place.isValid());
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, place.center());
      QApplication::processEvents();
      EXPECT_EQ(P().DM->Profile.Fields(field::Opis1).AsString(), "1.1") << "the branch became the current profile";
      EXPECT_EQ(P().DP->AuxProfileId(), "1.1");
      break;
    }
    case Road::NetworkActivated: Activate(Network()); break;
    case Road::DesktopProjectChosen: {
      Activate(&Main());
      ASSERT_TRUE(qttest::PressKey("F12"));
      QApplication::processEvents();
      ASSERT_TRUE(Main().DesktopOpen());
      EXPECT_EQ(Status(), "wykonane") << "opening the desktop carried out the pending recalculation";
      qttest::Screenshot(Main(), "desktop-after-pending-recalculation" + qttest::ScreenSuffix() + ".png");
      // The other project's row clicked in the desktop's list.
      auto* grid = qobject_cast<QAbstractItemView*>(Main().findChild<QWidget*>("DBGrid1"));
      ASSERT_NE(grid, nullptr);
      ASSERT_EQ(grid->model()->rowCount(), 2);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
      QApplication::processEvents();
      EXPECT_EQ(P().CurrentProject, 2);
      break;
    }
    case Road::ProgramClosed: {
      quiet.QueueAnswer(ui::TModalAnswer::No);
      Main().close();
      QApplication::processEvents();
      ASSERT_FALSE(Main().isVisible());
      break;
    }
  }

  if (c.road != Road::ProgramClosed) EXPECT_EQ(Status(), "wykonane");
  const Levels branchLeft = Read(1, 1);
  EXPECT_NE(branchLeft, branchBefore) << "the branch was traced when the collector was left";
  EXPECT_EQ(Read(1, 0), collectorEdited);
  if (c.road == Road::ProgramClosed) return;
  // What a whole recalculation of the project makes of the same entries.
  {
    data::Program& p = P();
    p.DP->SelectProject(1);
    tables::Session::ActionScope action(p.Session);
    edit::RecalculateAllProfiles(p, ui::Shell(), 0);
  }
  const Levels whole = Read(1, 1);
  ASSERT_EQ(whole.size(), branchLeft.size());
  for (const auto& [point, values] : whole)
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(branchLeft.at(point)[i], values[i], 1e-9) << point << " N" << kLevelFields[i];
}

// The close cancelled at the save question: the pending recalculation was carried out and F1's
// callouts went off on the way, and the program goes on with its data.
using CancelledCloseTest = LocalScopeFixture;
TEST_F(CancelledCloseTest, LeavesTheBranchTracedAndTheCalloutsOff) {
  ASSERT_NO_FATAL_FAILURE(TypeTerrain("W3", "97"));
  ASSERT_EQ(Status(), "oczekiwane");
  const Levels branchBefore = Read(1, 1);
  Activate(&Main());
  ASSERT_TRUE(qttest::PressKey("F1"));
  ASSERT_TRUE(Main().Help().On());
  quiet.QueueAnswer(ui::TModalAnswer::Cancel);
  Main().close();
  QApplication::processEvents();
  ASSERT_TRUE(Main().isVisible()) << "cancelled at the save question";
  EXPECT_FALSE(P().Closing);
  EXPECT_FALSE(Main().Help().On()) << "the callouts went off before the question";
  EXPECT_EQ(Status(), "wykonane");
  EXPECT_NE(Read(1, 1), branchBefore);
}

// SIEĆ activated while the plan window's editor is on: the editor goes off with its button and panel.
using NetworkActivationTest = LocalScopeFixture;
TEST_F(NetworkActivationTest, SwitchesThePlanWindowsEditorOff) {
  auto* planButton = Main().findChild<QAbstractButton*>("SBPlan");
  ASSERT_NE(planButton, nullptr);
  QTest::mouseClick(planButton, Qt::LeftButton, {}, planButton->rect().center());
  QWidget& plan = Main().CreateGroupWindow(7);
  ASSERT_TRUE(WaitUntil([&] { return plan.isVisible(); }));
  auto* vodura = plan.findChild<QAbstractButton*>("SBVodura");
  ASSERT_NE(vodura, nullptr);
  Activate(&plan);
  QTest::mouseClick(vodura, Qt::LeftButton, {}, vodura->rect().center());
  QWidget* panel = plan.findChild<QWidget*>("PanelEdycja");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return panel->isVisible(); }, 3000));
  ASSERT_TRUE(P().Controls.Checked(ctl::PlanView.SBVodura));

  Activate(Network());
  EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBVodura));
  EXPECT_FALSE(vodura->isChecked());
  EXPECT_TRUE(WaitUntil([&] { return !panel->isVisible(); }, 3000)) << "the editor's panel went with it";
}

INSTANTIATE_TEST_SUITE_P(Roads, PendingRecalculationTest,
                         ::testing::Values(RoadCase{Road::NetworkRowClicked, "NetworkRowClicked"},
                                           RoadCase{Road::NetworkActivated, "NetworkActivated"},
                                           RoadCase{Road::DesktopProjectChosen, "DesktopProjectChosen"},
                                           RoadCase{Road::ProgramClosed, "ProgramClosed"}),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return std::string(i.param.name); });

}  // namespace
