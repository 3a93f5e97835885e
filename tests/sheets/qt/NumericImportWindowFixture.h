/*
 * Each test starts a real ProgramRun on a fresh data folder, seeds its tables and then drives the
 * import window with mouse and key events. SetUp has to succeed first, because P() dereferences
 * run and the control helpers dereference window. Helpers that seed or read rows open their own
 * cursors on the working database; those for controls look below window, mostly by object name. A
 * test can so take a RouteTable or RouteIn snapshot, act through the controls and compare a second
 * snapshot.
 */
#pragma once
// The started program over the small sample network with the numeric import window open, and
// what its tests look at: a collector's route rows, the whole route table, the window's controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SampleNetwork.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/qt/NumericImportWindow.h"
#include "shell/MainFormFixture.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"

namespace numericqt {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::Press;
using qttest::WaitUntil;
using sheets::numeric::NumericImportWindow;
using shell::qt::ProgramRun;

class NumericImportWindowFixture : public ::testing::Test {
 protected:
  // A failed ASSERT here returns from SetUp and the test body is skipped, but TearDown still runs,
  // so it has to cope with a half-built state.
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-numeric-import");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(data, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}, {"K2", int64_t{0}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, shortFolder.path, std::nullopt), ProgramRun::Outcome::Started);
    // Start reports its outcome before startup is necessarily complete; the tables are filled only
    // once the main window says it has finished.
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    AddOnePointProfile();
    routes = run->Main()->Form().RoutesFolder;
    // Tests also write their own files straight into this folder, so it has to exist before the
    // first export. An existing folder is no error.
    fs::create_directories(routes);

    // The network sheet's button reaches the window through the program's hook.
    ASSERT_TRUE(P().Hooks.ShowNumericImport);
    P().Hooks.ShowNumericImport();
    window = run->Main()->findChild<NumericImportWindow*>("FormGeoXY");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->isVisible(); }));
  }
  void TearDown() override {
    // Closing the main window can open a modal dialog, whose own event loop would hold close()
    // until someone answers. The timer keeps firing inside that loop and presses B2 in whatever
    // modal widget is active. It has to be started before close().
    QTimer discard;
    discard.setInterval(10);
    QObject::connect(&discard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) Press("B2")(w);
    });
    discard.start();
    // run or its main window is null when SetUp stopped early.
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    // Destroys the program while the timer still exists; window dangles from here on.
    run.reset();
  }

  data::Program& P() { return *run->Program(); }

  // Collector 3 of the sample's project: its first point only, no name of a connection.
  void AddOnePointProfile() {
    namespace f = data::field;
    tables::Cursor profiles("fxImportProfiles"), route("fxImportRoute");
    profiles.SetTable(P().WorkDb(), "Baza2.db");
    route.SetTable(P().WorkDb(), "Baza3.db");
    profiles.Open();
    route.Open();
    {
      // The inner block ends the busy scope before the two calls after it, which run outside it.
      data::BusyScope busy(P());
      sheetstest::PutRow(profiles, {{f::Projekt, int64_t(1)}, {f::Kolektor, int64_t(3)}, {f::Profil, int64_t(0)},
                                    {f::Trasa, int64_t(0)}, {f::PZ, int64_t(0)}, {f::ODC, int64_t(0)},
                                    {f::ID, std::string("K3")}, {f::Opis1, std::string("3")}, {f::Wersja, int64_t(5)}});
      sheetstest::PutSampleRoute(route, 3, 0, 0, {{"D1", 0, 0, 0}});
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
  }

  // Project 2 "Inny" with collector 1 holding its first point "E1" only: names of project 1 are
  // free there.
  void AddSecondProject() {
    namespace f = data::field;
    tables::Cursor projects("fxImportProjects2"), profiles("fxImportProfiles2"), route("fxImportRoute2");
    projects.SetTable(P().WorkDb(), "Baza1.db");
    profiles.SetTable(P().WorkDb(), "Baza2.db");
    route.SetTable(P().WorkDb(), "Baza3.db");
    for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
    {
      data::BusyScope busy(P());
      sheetstest::PutRow(projects, {{f::Projekt, int64_t(2)}, {f::ID, std::string("Inny")}, {f::RN4, 200.0}});
      sheetstest::PutRow(profiles, {{f::Projekt, int64_t(2)}, {f::Kolektor, int64_t(1)}, {f::Profil, int64_t(0)},
                                    {f::Trasa, int64_t(0)}, {f::PZ, int64_t(0)}, {f::ODC, int64_t(0)},
                                    {f::ID, std::string("E")}, {f::Opis1, std::string("2:1")}, {f::Wersja, int64_t(1)}});
      // Repeats the profile row's Projekt, Kolektor, Profil and Trasa, the four fields by which
      // RouteIn picks its rows.
      sheetstest::PutRow(route, {{f::Projekt, int64_t(2)}, {f::Kolektor, int64_t(1)}, {f::Profil, int64_t(0)},
                                 {f::Trasa, int64_t(0)}, {f::Wersja, int64_t(0)}, {f::Obiekt, int64_t(0)},
                                 {f::PZ, int64_t(0)}, {f::ODC, int64_t(0)}, {f::Mb, 0.0}, {f::ID, std::string("PZ")},
                                 {f::Pkt, std::string("E1")}, {f::X, 0.0}, {f::Y, 0.0}});
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
  }
  // The main set on a project's profile, as choosing it in the network sheet does.
  void SelectIn(int project, int collector) {
    // SelectProfile takes no project number, so the project has to be chosen first.
    P().DP->SelectProject(project);
    data::SelectProfile(collector, 0, 0);
  }
  // A profile's route rows in chainage order: kind, name, chainage, X, Y, levels.
  std::vector<std::string> RouteIn(int project, int collector, int branch = 0, int connection = 0) {
    tables::Cursor c("fxImportSnapIn");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    // The chainage is kept as a number beside the text: sorted as text, "110" would come before
    // "50". Rows of equal chainage fall back to the order of their text.
    std::vector<std::pair<double, std::string>> rows;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Projekt).AsInteger() != project || c.Fields(field::Kolektor).AsInteger() != collector ||
          c.Fields(field::Profil).AsInteger() != branch || c.Fields(field::Trasa).AsInteger() != connection)
        continue;
      std::string r;
      // A terrain row's name is left blank, so two profiles compare equal even if their terrain
      // points are named differently. Such a row reads "punkt||3|103|0|7.25|7.25|".
      const bool terrain = c.Fields(field::ID).AsString() == "punkt";
      for (int f : {field::ID, field::Pkt, field::Mb, field::X, field::Y, field::RTi, field::RTp})
        r += (terrain && f == field::Pkt ? std::string() : c.Fields(f).AsString()) + "|";
      rows.emplace_back(c.Fields(field::Mb).AsFloat(), r);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& [mb, r] : rows) out.push_back(r);
    return out;
  }
  // A collector's route rows in chainage order: kind, name, chainage, X, Y, levels.
  std::vector<std::string> RouteOf(int collector) { return RouteIn(1, collector); }
  // Every row of the route table, every field.
  std::vector<std::string> RouteTable() {
    std::vector<std::string> rows;
    tables::Cursor c("fxImportAll");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string r;
      // Null is written as "<>" to keep it apart from an empty string. Rows stay in cursor order,
      // so a changed order also counts as a difference.
      for (int i = 0; i < c.FieldCount(); ++i) r += (c.Fields(i).IsNull() ? "<>" : c.Fields(i).AsString()) + "|";
      rows.push_back(r);
    }
    return rows;
  }

  template <typename T>
  T* Child(std::string_view name) {
    // A string_view need not end in a zero, so its length is passed along.
    T* w = window->findChild<T*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // ASSERT_NE works only in void functions; this records the missing name and still returns
    // null.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QRadioButton* Radio(const char* text) {
    for (QRadioButton* r : window->findChildren<QRadioButton*>())
      if (r->text() == text) return r;
    ADD_FAILURE() << text;
    return nullptr;
  }
  void ShowPage(int page) {
    auto* tabs = Child<QTabWidget>("PageControl1");
    // Clicks the middle of the tab as a user would, instead of setting the index directly.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    ASSERT_EQ(tabs->currentIndex(), page);
  }
  // Terrain levels on every row of a collector, as a survey gives them.
  void SetLevels(int collector) {
    tables::Cursor c("fxImportLevels");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    data::BusyScope busy(P());
    double level = 101.25;
    for (c.First(); !c.Eof(); c.Next()) {
      // Only Kolektor is compared, so rows with this number in any project or branch are changed.
      if (c.Fields(field::Kolektor).AsInteger() != collector) continue;
      c.Edit();
      c.Fields(field::RTi).SetFloat(level);
      c.Fields(field::RTp).SetFloat(level - 0.5);
      c.Post();
      // Levels fall row by row: RTi gets 101.25, 101, 100.75 and RTp half a unit less, so
      // neighbouring rows and the two fields stay distinguishable.
      level -= 0.25;
    }
  }
  // Each node's segment start and length, as the route computation links them.
  void LinkSegments(int collector) {
    tables::Cursor c("fxImportLink");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    data::BusyScope busy(P());
    std::optional<std::array<double, 3>> prev;  // X, Y, Mb of the node before
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Kolektor).AsInteger() != collector || c.Fields(field::ID).AsString() == "punkt") continue;
      const std::array<double, 3> here{c.Fields(field::X).AsFloat(), c.Fields(field::Y).AsFloat(), c.Fields(field::Mb).AsFloat()};
      // The first node has none before it and starts at itself with length 0. With C1 at 100, 0
      // and C2 at 112, 0, C2 gets the start 100, 0 and the length 12. Nodes are linked in cursor
      // order, without sorting.
      const std::array<double, 3> start = prev.value_or(here);
      c.Edit();
      c.Fields(field::OtherEnd(field::X)).SetFloat(start[0]);
      c.Fields(field::OtherEnd(field::Y)).SetFloat(start[1]);
      c.Fields(field::Odl).SetFloat(here[2] - start[2]);
      c.Post();
      prev = here;
    }
  }
  void TypeName(const char* box, const char* name) {
    auto* edit = Child<QLineEdit>(box);
    edit->selectAll();
    // The old text is deleted separately because an empty name sends no keys; TypeName("Edit2",
    // "") thus leaves the box empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
  }
  void TypeRouteName(const char* name) {
    auto* edit = Child<QLineEdit>("Edit1");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
  }
  void SetExport(bool on) {
    auto* box = Child<QCheckBox>("CBExport");
    // A click toggles, so it is sent only when the state differs. It lands near the left edge,
    // where the check mark is, since the middle of a wide box may not react.
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(box->isChecked(), on);
  }
  // Writes or reads the file according to the last SetExport.
  void Execute() { QTest::mouseClick(Child<QPushButton>("BBWykonaj"), Qt::LeftButton); }
  std::string ReadFile(const fs::path& path) {
    // Binary mode keeps "\r\n" as it is for byte comparisons. A file that can't be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void Paste(const char* text) {
    auto* memo = Child<QPlainTextEdit>("Memo1");
    // With everything selected, the paste replaces the earlier text instead of adding to it.
    memo->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  }
  std::vector<std::string> Names() {
    auto* grid = Child<QTableWidget>("SGrid");
    std::vector<std::string> out;
    // A cell never filled has no item at all and is reported as an empty name.
    for (int r = 0; r < grid->rowCount(); ++r) out.push_back(grid->item(r, 0) ? grid->item(r, 0)->text().toStdString() : "");
    return out;
  }
  // Returns null when no message box was recorded. The pointer refers into the recorder's list, so
  // it must not be used after the recorder is gone.
  const ui::ShellCall* LastBox(const ui::HeadlessShell& recorder) {
    const ui::ShellCall* box = nullptr;
    for (const ui::ShellCall& c : recorder.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
    return box;
  }
  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, routes;
  std::unique_ptr<ProgramRun> run;
  // Not owned: found below the main window and valid only as long as run holds the program.
  NumericImportWindow* window = nullptr;
};

}  // namespace numericqt
