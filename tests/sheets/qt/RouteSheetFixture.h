#pragma once
// The started program over a fresh data folder with one small profile of a project of its own, the route sheet open on it:
// nodes W1 (0) to W4 (150) every 50 m along X with levels and sizes, a junction W3 (a fitting
// without a well: its well columns do not apply), a terrain point t70 between W2 and W3. Each
// edit's own recomputation and each whole-profile recalculation are counted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "../../data/RouteRowKeys.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainFormFixture.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "sheets/RouteSheetFields.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "../../support/ChangesHeard.h"

namespace routeqt {

namespace fs = std::filesystem;
namespace rf = sheets::rf;
using qttest::WaitUntil;
using sheets::RoutePage;
using tables::Value;

// A base field by its N-number, or a derived one by position.
struct Set {
  int field;
  Value value;
};

struct Point {
  double mb;
  std::string kind;  // "PZ" or "punkt"
  std::vector<Set> values;
};

class RouteSheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-route-sheet");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    instance = shortFolder.path;
    ASSERT_FALSE(instance.empty());
    shelltest::SetConfig(data, {{"Path1", instance.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(data, instance, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    FillSample();
    data::Program& p = P();
    // Every computed edit empties the route-change report first.
    editsHeard = std::make_unique<testsupport::ChangesHeard>(p, [this](const data::TChanges& c) {
      if (c.RouteReport) ++edits;
    });
    Main().GroupButtonClick(3);
    ASSERT_TRUE(WaitUntil([&] { return Window() && Window()->isVisible(); }));
    Window()->window()->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == Window()->window(); }, 3000);
    QTest::qWait(30);  // the sheet's deferred refresh
  }
  void TearDown() override {
    // The changed project is not saved on the way out.
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(data);
    quiet.QueueAnswer(ui::TModalAnswer::No);
    ui::ScopedShell scoped(quiet);
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    editsHeard.reset();
    run.reset();
  }

  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  tables::Cursor& Route() { return P().DM->Trasa; }
  sheets::qt::RouteSheetWindow* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa")) return s;
    return nullptr;
  }
  sheets::qt::RouteSheetWindow& W() { return *Window(); }

  void Append(const char* table, const std::vector<Set>& values) {
    tables::Cursor c("fxRouteSheet");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    const bool was = P().BusyFlag;
    P().BusyFlag = true;
    c.Append();
    for (const auto& [f, v] : values) c.Fields(f).SetValue(v);
    try {
      c.Post();
    } catch (const std::exception& e) {
      ADD_FAILURE() << table << ": " << e.what();
    }
    c.Close();
    P().BusyFlag = was;
  }

  // A project of its own: the fresh data folder holds a project 1 already.
  static constexpr int64_t kProject = 7;

  void FillSample() {
    namespace d = data::derived;
    Append("Baza1.db", {{0, kProject}, {9, std::string("Próbny")}, {16, 100.0}, {32, std::string("STUDNIA")}});
    Append("Baza2.db", {{0, kProject}, {1, int64_t(1)}, {2, int64_t(0)}, {3, int64_t(0)}});
    auto node = [](int i, const char* typ, const char* rodz, double pp) {
      const std::string name = "W" + std::to_string(i + 1);
      return Point{50.0 * i, "PZ",
                   {{rf::Pkt, name}, {rf::X, 1000.0 + 50.0 * i}, {rf::Y, 500.0}, {rf::Typ, std::string(typ)},
                    {d::Typ, std::string(typ)}, {rf::Rodz, std::string(rodz)}, {d::Rodz, std::string(rodz)},
                    {rf::Stat, std::string("Typowy")}, {d::Stat, std::string("Typowy")}, {rf::RTi, 120.0 - i},
                    {rf::RTp, 120.5 - i}, {rf::RN4, 118.0 - i}, {rf::OPZ, pp}, {rf::OOpis1, "dz. " + std::to_string(31 + i)}}};
    };
    std::vector<Point> points = {node(0, "STUDNIA", "B", 3), node(1, "STUDNIA", "B", 3), node(2, "ZLACZKA", "", 7),
                                 node(3, "STUDNIA", "B", 9)};
    // The connections page shows what the branch computation wrote at W2.
    points[1].values.push_back({rf::OpisW1, std::string("Przykanalik P1, Dn 160, rz. 117.45")});
    points[1].values.push_back({rf::OpisW2, std::string("Przykanalik P2, Dn 200, rz. 117.60")});
    points.insert(points.begin() + 2, {70.0, "punkt", {{rf::Pkt, std::string("t70")}, {rf::RTi, 118.7}}});
    const std::vector<datatest::RouteRowKey> keys = datatest::KeyRouteRows(points);
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& r = points[i];
      const datatest::RouteRowKey& key = keys[i];
      const int64_t segment = key.FirstNode ? 0 : 1;
      std::vector<Set> v{{0, kProject}, {1, int64_t(1)}, {2, int64_t(0)}, {3, int64_t(0)},
                         {4, segment},  {5, segment},    {6, key.PZ},     {7, key.ODC},
                         {8, r.mb},     {9, r.kind},     {12, key.Odl(r.mb)}};
      v.insert(v.end(), r.values.begin(), r.values.end());
      Append("Baza3.db", v);
    }
    data::Program& p = P();
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(kProject);
    data::SelectProfile(1, 0, 0);
    p.DP->LocateProject(kProject);
    p.DP->LocateProfile(1, 0, 0);
  }

  // The route cursor on the point of that name (the grids follow it).
  bool GoTo(const std::string& name) {
    tables::Cursor& c = Route();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(rf::Pkt).AsString() == name) return true;
    return false;
  }
  // The page shown, its editable grid focused with the cursor in that field's column.
  qtgrid::CursorGridView& OnPage(RoutePage page, int field) {
    // A report window an edit opened may hold the keyboard.
    if (QApplication::activeWindow() != W().window()) {
      W().window()->activateWindow();
      WaitUntil([&] { return QApplication::activeWindow() == W().window(); }, 2000);
    }
    W().Pages().setCurrentIndex(static_cast<int>(page));
    qtgrid::CursorGridView& g = W().EditableGrid(page);
    g.setFocus();
    const int row = W().Model(page).CurrentRow();
    g.setCurrentIndex(g.model()->index(row < 0 ? 0 : row, W().ColumnOfField(page, field)));
    QApplication::processEvents();
    return g;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    tables::Cursor& c = Route();
    const auto state = c.State();
    if (state != tables::DataSetState::Browse) return {"<editing>"};
    const std::string here = c.Fields(rf::Pkt).AsString();
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.Fields(rf::Pkt).AsString());
    GoTo(here);
    return out;
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, data, instance;
  std::unique_ptr<shell::qt::ProgramRun> run;
  int edits = 0;
  std::unique_ptr<testsupport::ChangesHeard> editsHeard;  // before the program goes
};

}  // namespace routeqt
