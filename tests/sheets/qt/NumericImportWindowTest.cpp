// The numeric import window inside the started program, over the small sample network: a route
// written and read back into another profile through the window's controls, a malformed file that
// changes nothing and names its line, the wait notice, and the text page's work sheet.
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
#include <cmath>
#include <cstdio>
#include <map>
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
#include "platform/text/DecimalMark.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/qt/NumericImportWindow.h"
#include "shell/MainFormFixture.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
using qttest::Press;
using qttest::WaitUntil;
using sheets::numeric::NumericImportWindow;
using shell::qt::ProgramRun;

class NumericImportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-numeric-import");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(data, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}, {"K2", int64_t{0}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, shortFolder.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    AddOnePointProfile();
    routes = run->Main()->Form().RoutesFolder;
    fs::create_directories(routes);

    // The network sheet's button reaches the window through the program's hook.
    ASSERT_TRUE(P().Hooks.ShowNumericImport);
    P().Hooks.ShowNumericImport();
    window = run->Main()->findChild<NumericImportWindow*>("FormGeoXY");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->isVisible(); }));
  }
  void TearDown() override {
    QTimer discard;
    discard.setInterval(10);
    QObject::connect(&discard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) Press("B2")(w);
    });
    discard.start();
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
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
      data::BusyScope busy(P());
      sheetstest::PutRow(profiles, {{f::Projekt, int64_t(1)}, {f::Kolektor, int64_t(3)}, {f::Profil, int64_t(0)},
                                    {f::Trasa, int64_t(0)}, {f::PZ, int64_t(0)}, {f::ODC, int64_t(0)},
                                    {f::ID, std::string("K3")}, {f::Opis1, std::string("3")}, {f::Wersja, int64_t(5)}});
      sheetstest::PutSampleRoute(route, 3, 0, 0, {{"D1", 0, 0, 0}});
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
  }

  // A collector's route rows in chainage order: kind, name, chainage, X, Y, levels.
  std::vector<std::string> RouteOf(int collector) {
    tables::Cursor c("fxImportSnap");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    std::vector<std::pair<double, std::string>> rows;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Kolektor).AsInteger() != collector || c.Fields(field::Profil).AsInteger() != 0) continue;
      std::string r;
      // Terrain points travel without their names.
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
  // Every row of the route table, every field.
  std::vector<std::string> RouteTable() {
    std::vector<std::string> rows;
    tables::Cursor c("fxImportAll");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
      std::string r;
      for (int i = 0; i < c.FieldCount(); ++i) r += (c.Fields(i).IsNull() ? "<>" : c.Fields(i).AsString()) + "|";
      rows.push_back(r);
    }
    return rows;
  }

  template <typename T>
  T* Child(std::string_view name) {
    T* w = window->findChild<T*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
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
      if (c.Fields(field::Kolektor).AsInteger() != collector) continue;
      c.Edit();
      c.Fields(field::RTi).SetFloat(level);
      c.Fields(field::RTp).SetFloat(level - 0.5);
      c.Post();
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
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(box->isChecked(), on);
  }
  void Execute() { QTest::mouseClick(Child<QPushButton>("BBWykonaj"), Qt::LeftButton); }
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void Paste(const char* text) {
    auto* memo = Child<QPlainTextEdit>("Memo1");
    memo->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  }
  std::vector<std::string> Names() {
    auto* grid = Child<QTableWidget>("SGrid");
    std::vector<std::string> out;
    for (int r = 0; r < grid->rowCount(); ++r) out.push_back(grid->item(r, 0) ? grid->item(r, 0)->text().toStdString() : "");
    return out;
  }
  // Counts the route level recalculations from now on.
  int* CountRecalculations() {
    auto count = std::make_shared<int>(0);
    auto inner = P().Hooks.RecalculateRouteLevels;
    P().Hooks.RecalculateRouteLevels = [count, inner](int tag) {
      ++*count;
      if (inner) inner(tag);
    };
    counts_.push_back(count);
    return count.get();
  }
  const ui::ShellCall* LastBox(const ui::HeadlessShell& recorder) {
    const ui::ShellCall* box = nullptr;
    for (const ui::ShellCall& c : recorder.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
    return box;
  }
  std::vector<std::shared_ptr<int>> counts_;
  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data, routes;
  std::unique_ptr<ProgramRun> run;
  NumericImportWindow* window = nullptr;
};

TEST_F(NumericImportWindowTest, RouteWrittenAndReadBackIntoAnotherProfile) {
  ShowPage(1);
  EXPECT_EQ(window->windowTitle(), "Format danych pliku tekstowego trasy numerycznej");
  EXPECT_EQ(Child<QLabel>("LabelDirPlan")->toolTip().toStdString(), routes.string());
  // Collector 2: C1 - c1 - C2.
  SetLevels(2);
  data::SelectProfile(2, 0, 0);
  const std::vector<std::string> source = RouteOf(2);
  ASSERT_EQ(source.size(), 3u);

  SetExport(true);
  EXPECT_EQ(Child<QPushButton>("BBWykonaj")->text(), "Zapis danych do pliku");
  EXPECT_FALSE(Child<QWidget>("PanelWiersz")->isVisible());
  EXPECT_FALSE(Child<QPushButton>("SBAllinone")->isEnabled());
  // The nodes go to the route file, the terrain point to the terrain file.
  TypeRouteName("kopia");
  TypeName("Edit2", "kopia");
  Execute();
  ASSERT_TRUE(fs::exists(routes / "kopia.xyz"));
  ASSERT_TRUE(fs::exists(routes / "kopia.txt"));

  // Into collector 3, which holds its first point only; the wait notice counts the rows.
  data::SelectProfile(3, 0, 0);
  SetExport(false);
  EXPECT_EQ(Child<QPushButton>("BBWykonaj")->text(), "Odczyt danych z pliku");
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    Execute();
  }
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: " + QString::fromStdString(routes.string())));
  bool notice = false;
  for (const ui::ShellCall& c : recorder.Calls())
    notice |= c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.starts_with("wiersz nr ");
  EXPECT_TRUE(notice);
  EXPECT_EQ(RouteOf(3), source);

  // Written again from collector 3: the same bytes.
  SetExport(true);
  TypeRouteName("kopia2");
  TypeName("Edit2", "kopia2");
  Execute();
  EXPECT_EQ(ReadFile(routes / "kopia2.xyz"), ReadFile(routes / "kopia.xyz"));
  EXPECT_EQ(ReadFile(routes / "kopia2.txt"), ReadFile(routes / "kopia.txt"));
}

TEST_F(NumericImportWindowTest, MalformedFileChangesNothingAndNamesItsLine) {
  ShowPage(1);
  data::SelectProfile(2, 0, 0);
  SetExport(true);
  TypeRouteName("dobry");
  Execute();
  // Line 2 with letters in its numbers.
  std::string bytes = ReadFile(routes / "dobry.xyz");
  const size_t second = bytes.find("\r\n") + 2;
  const size_t end = bytes.find("\r\n", second);
  for (size_t i = second; i < end; ++i)
    if (bytes[i] >= '0' && bytes[i] <= '9') bytes[i] = 'x';
  std::ofstream(routes / "zly.xyz", std::ios::binary) << bytes;

  data::SelectProfile(3, 0, 0);
  const std::vector<std::string> before = RouteTable();
  SetExport(false);
  TypeRouteName("zly");
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    Execute();
  }
  EXPECT_EQ(RouteTable(), before);
  const ui::ShellCall* box = nullptr;
  for (const ui::ShellCall& c : recorder.Calls())
    if (c.kind == ui::ShellCall::Kind::MessageBox) box = &c;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->line1, "Nieodpowiedni format danych:");
  EXPECT_TRUE(box->line2.starts_with("Wiersz nr 2, ")) << box->line2;
  EXPECT_EQ(Child<QLabel>("LabelInfo")->text(), "");
}

TEST_F(NumericImportWindowTest, PastedTextFillsTheWorkSheet) {
  ShowPage(0);
  EXPECT_EQ(window->windowTitle(), "Import trasy numerycznej z danych tekstowych");
  data::SelectProfile(2, 0, 0);
  auto* grid = Child<QTableWidget>("SGrid");
  auto* check = Child<QPushButton>("BBSprawdz");
  auto* insert = Child<QPushButton>("BBWstaw");
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(insert->isEnabled());

  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    // Pasted as the user pastes.
    QApplication::clipboard()->setText("X=112 Y=10 Z=101,5\nX=120\nX=0 Y=0 PZ=C9\n");
    QTest::keyClick(Child<QPlainTextEdit>("Memo1"), Qt::Key_V, Qt::ControlModifier);
  }
  // The route continues after C2; the line without Y is left out and named.
  ASSERT_EQ(grid->rowCount(), 2);
  const char* want[2][4] = {{"C3", "112.000", "10.000", "101.50"}, {"C9", "0.000", "0.000", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      // The program's decimal mark.
      std::string w = want[r][c];
      std::replace(w.begin(), w.end(), '.', text::DecimalSeparator);
      EXPECT_EQ(grid->item(r, c)->text().toStdString(), w) << r << "," << c;
    }
  bool named = false;
  for (const ui::ShellCall& c : recorder.Calls())
    named |= c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1.find("Wiersz nr 2") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(check->isEnabled());
  EXPECT_FALSE(insert->isEnabled());

  // A name the profile holds already is marked; corrected, the names pass.
  grid->item(1, 0)->setText("C1");
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  EXPECT_EQ(grid->item(1, 0)->text(), "???");
  EXPECT_EQ(grid->item(0, 0)->text(), "C3");
  EXPECT_FALSE(insert->isEnabled());
  grid->item(1, 0)->setText("C9");
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(check, Qt::LeftButton);
  }
  EXPECT_EQ(grid->item(1, 0)->text(), "C9");
  EXPECT_TRUE(insert->isEnabled());
  EXPECT_FALSE(check->isEnabled());

  // Terrain points need no name check: the panel covers the names.
  QTest::mouseClick(Radio("RTi"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(insert->isEnabled());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(Child<QWidget>("PanelPZ")->isVisible());
  QTest::mouseClick(Radio("Trasa"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(Child<QWidget>("PanelPZ")->isVisible());
  qttest::Screenshot(*window, "numeric-import.png");

  ShowPage(1);
  qttest::Screenshot(*window, "numeric-import-file.png");

  ShowPage(0);
  QTest::mouseClick(Child<QPushButton>("BBKasuj"), Qt::LeftButton);
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0), nullptr);
}

TEST_F(NumericImportWindowTest, CtrlDownAndPgDnRenumberTheWorkSheet) {
  ShowPage(0);
  data::SelectProfile(3, 0, 0);
  Paste("X=0 Y=0\nX=1 Y=1\nX=2 Y=2\nX=3 Y=3\n");
  auto* grid = Child<QTableWidget>("SGrid");
  ASSERT_EQ(Names(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
  grid->item(0, 0)->setText("E1");
  grid->item(1, 0)->setText("x");
  grid->item(2, 0)->setText("x");
  grid->item(3, 0)->setText("x");
  struct Case {
    int row, column;
    Qt::Key key;
    std::vector<std::string> names;
    int cursorRow;
  } cases[] = {
      // The next row only, the cursor with it.
      {0, 0, Qt::Key_Down, {"E1", "E2", "x", "x"}, 1},
      // Every row to the last, each after the one above.
      {1, 0, Qt::Key_PageDown, {"E1", "E2", "E3", "E4"}, 3},
      // Not from the last row, not outside the name column.
      {0, 1, Qt::Key_PageDown, {"E1", "E2", "E3", "E4"}, 0},
  };
  for (const Case& c : cases) {
    if (c.row == 0 && c.column == 1) grid->item(1, 0)->setText("B7");
    grid->setCurrentCell(c.row, c.column);
    QTest::keyClick(grid, c.key, Qt::ControlModifier);
    std::vector<std::string> want = c.names;
    if (c.column == 1) want[1] = "B7";
    EXPECT_EQ(Names(), want) << c.row << "," << c.column;
    if (c.column == 0) {
      EXPECT_EQ(grid->currentRow(), c.cursorRow);
    }
  }
  grid->setCurrentCell(3, 0);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "B7", "E3", "E4"}));

  // Terrain points have no names: the cursor goes on to X and the names stay.
  QTest::mouseClick(Radio("RTi"), Qt::LeftButton, {}, QPoint(6, 6));
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(grid->currentColumn(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "B7", "E3", "E4"}));

  // A letter typed in a name brings the tip.
  QTest::mouseClick(Radio("Trasa"), Qt::LeftButton, {}, QPoint(6, 6));
  grid->setCurrentCell(0, 0);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::keyClick(grid, Qt::Key_A);
    QTest::keyClick(grid->focusWidget() ? grid->focusWidget() : grid, Qt::Key_Escape);
  }
  bool tip = false;
  for (const ui::ShellCall& c : recorder.Calls())
    tip |= c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1.find("<Ctrl + Down> i <Ctrl + PgDn>") != std::string::npos;
  EXPECT_TRUE(tip);
}

TEST_F(NumericImportWindowTest, PastedRoutePointsGoInAsOneActionRecomputedOnce) {
  ShowPage(0);
  data::SelectProfile(3, 0, 0);
  // The first point at 0, 0 is a point like any other; the third has no level.
  Paste("X=0 Y=0 Z=100\nX=30 Y=40 Z=99,5\nX=30 Y=100\n");
  auto* grid = Child<QTableWidget>("SGrid");
  ASSERT_EQ(grid->rowCount(), 3);
  grid->item(0, 0)->setText("E1");
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBSprawdz"), Qt::LeftButton);
  }
  auto* insert = Child<QPushButton>("BBWstaw");
  ASSERT_TRUE(insert->isEnabled());

  int* recalculations = CountRecalculations();
  const uint64_t commits = P().WorkDb().Commits();
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  EXPECT_EQ(*recalculations, 1);
  EXPECT_EQ(P().WorkDb().Commits(), commits + 1);
  const std::vector<std::string> route = RouteOf(3);
  ASSERT_EQ(route.size(), 3u);
  // The last point came without a level: its terrain is the computation's, not a 0.
  const char* want[] = {"PZ|E1|0|0|0|100|100|", "PZ|E2|50|30|40|99.5|99.5|", "PZ|E3|110|30|100|"};
  for (size_t i = 0; i < 3; ++i) {
    std::string w = want[i];
    std::replace(w.begin(), w.end(), '.', text::DecimalSeparator);
    EXPECT_TRUE(route[i].starts_with(w)) << route[i];
  }
  EXPECT_FALSE(route[2].starts_with("PZ|E3|110|30|100|0|")) << route[2];
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: "));
  // The window is emptied.
  EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "");
  EXPECT_EQ(grid->rowCount(), 1);

  // Into a route of several points only after the question; the names go on from its last.
  Paste("X=30 Y=130 Z=98\nX=30 Y=160\n");
  ASSERT_EQ(Names(), (std::vector<std::string>{"E4", "E5"}));
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBSprawdz"), Qt::LeftButton);
  }
  ASSERT_TRUE(insert->isEnabled());
  const std::vector<std::string> before = RouteTable();
  recorder.QueueAnswer(ui::TModalAnswer::No);
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  EXPECT_EQ(RouteTable(), before);
  EXPECT_EQ(grid->rowCount(), 2);
  recorder.QueueAnswer(ui::TModalAnswer::Yes);
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(insert, Qt::LeftButton);
  }
  const std::vector<std::string> longer = RouteOf(3);
  ASSERT_EQ(longer.size(), 5u);
  std::string w = "PZ|E4|140|30|130|98|98|";
  EXPECT_EQ(longer[3], w);
  EXPECT_EQ(*recalculations, 2);
}

TEST_F(NumericImportWindowTest, MalformedWorkSheetRowIsRefusedByNumberAndChangesNothing) {
  ShowPage(0);
  data::SelectProfile(2, 0, 0);
  struct Case {
    int item, row, column;
    const char* text;
    const char* line2;
  } cases[] = {
      {1, 1, 1, "12a", "Wiersz nr 2, błędna liczba w polu \"X\": \"12a\"."},
      {2, 0, 2, "", "Wiersz nr 1, brak wartości w polu \"Y\"."},
      {1, 2, 3, "1000000", "Wiersz nr 3, liczba poza zakresem w polu \"Z\": \"1000000\"."},
  };
  int* recalculations = CountRecalculations();
  for (const Case& c : cases) {
    Paste("X=101 Y=0 Z=5\nX=103 Y=0 Z=7\nX=105 Y=0 Z=8\n");
    QTest::mouseClick(Radio(c.item == 1 ? "RTi" : "RTp"), Qt::LeftButton, {}, QPoint(6, 6));
    auto* grid = Child<QTableWidget>("SGrid");
    grid->item(c.row, c.column)->setText(c.text);
    const std::vector<std::string> before = RouteTable();
    const uint64_t commits = P().WorkDb().Commits();
    ui::HeadlessShell recorder;
    {
      ui::ScopedShell scoped(recorder);
      QTest::mouseClick(Child<QPushButton>("BBWstaw"), Qt::LeftButton);
    }
    const ui::ShellCall* box = LastBox(recorder);
    ASSERT_NE(box, nullptr) << c.line2;
    EXPECT_EQ(box->line1, "Nieodpowiedni format danych:");
    EXPECT_EQ(box->line2, c.line2);
    EXPECT_EQ(RouteTable(), before);
    EXPECT_EQ(P().WorkDb().Commits(), commits);
    // The sheet stays for the correction.
    EXPECT_EQ(grid->rowCount(), 3);
  }
  EXPECT_EQ(*recalculations, 0);
}

TEST_F(NumericImportWindowTest, PastedTerrainPointsSkipTheNodes) {
  ShowPage(0);
  data::SelectProfile(2, 0, 0);
  LinkSegments(2);
  const std::vector<std::string> before = RouteOf(2);
  // C1 at 100, 0 and C2 at 112, 0: the first and last points lie on them.
  Paste("X=100 Y=0 Z=5\nX=103 Y=0 Z=7,25\nX=112 Y=0 Z=8\n");
  QTest::mouseClick(Radio("RTp"), Qt::LeftButton, {}, QPoint(6, 6));
  int* recalculations = CountRecalculations();
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("BBWstaw"), Qt::LeftButton);
  }
  EXPECT_EQ(*recalculations, 1);
  const std::vector<std::string> after = RouteOf(2);
  ASSERT_EQ(after.size(), before.size() + 1);
  std::string want = "punkt||3|103|0|7.25|7.25|";
  std::replace(want.begin(), want.end(), '.', text::DecimalSeparator);
  EXPECT_EQ(after[1], want);
  // The level's text goes with the design level.
  tables::Cursor c("fxImportTerrain");
  c.SetTable(P().WorkDb(), "Baza3.db");
  c.Open();
  bool found = false;
  for (c.First(); !c.Eof(); c.Next()) {
    if (c.Fields(field::Kolektor).AsInteger() != 2 || std::fabs(c.Fields(field::X).AsFloat() - 103) > 1e-9) continue;
    found = true;
    EXPECT_EQ(c.Fields(field::OtherEnd(field::RTi)).AsString(), "");
    EXPECT_NE(c.Fields(field::OtherEnd(field::RTp)).AsString(), "");
  }
  EXPECT_TRUE(found);
}

TEST_F(NumericImportWindowTest, BatchTemplateAppendsProfiles) {
  ShowPage(1);
  data::SelectProfile(2, 0, 0);
  SetExport(true);
  TypeRouteName("szab");
  Execute();
  ASSERT_TRUE(fs::exists(routes / "szab.xyz"));
  SetExport(false);
  {
    std::ofstream str(routes / "szab.str", std::ios::binary);
    char line[200];
    str << "Szablon\r\n";
    std::snprintf(line, sizeof line, "%-8s%-16s%22d%22d%22d%22d\r\n", "", "K4", 1, 2, 0, 0);
    str << line;
    std::snprintf(line, sizeof line, "%-8s%-16s%22d%22d%22d%22d\r\n", "", "K5", 2, 2, 0, 0);
    str << line;
  }
  ui::HeadlessShell recorder;
  {
    ui::ScopedShell scoped(recorder);
    QTest::mouseClick(Child<QPushButton>("SBAllinone"), Qt::LeftButton);
  }
  // The new profiles by their identifiers.
  std::map<std::string, int> collectors;
  tables::Cursor profiles("fxTemplateProfiles");
  profiles.SetTable(P().WorkDb(), "Baza2.db");
  profiles.Open();
  for (profiles.First(); !profiles.Eof(); profiles.Next())
    collectors[profiles.Fields(field::ID).AsString()] = profiles.Fields(field::Kolektor).AsInteger();
  ASSERT_TRUE(collectors.count("K4"));
  ASSERT_TRUE(collectors.count("K5"));
  EXPECT_NE(collectors["K4"], collectors["K5"]);
  const std::vector<std::string> source = RouteOf(2);  // C1, c1 (terrain), C2
  const std::vector<std::string> k4 = RouteOf(collectors["K4"]);
  ASSERT_EQ(k4.size(), 2u);
  // Kind, name, chainage and place; the levels are the computation's.
  auto head = [](const std::string& row) {
    size_t at = 0;
    for (int i = 0; i < 5 && at != std::string::npos; ++i) at = row.find('|', at) + 1;
    return row.substr(0, at);
  };
  EXPECT_EQ(head(k4[0]), head(source[0]));
  EXPECT_EQ(head(k4[1]), head(source[2]));
  EXPECT_EQ(head(k4[1]), "PZ|C2|12|112|0|");
  const std::vector<std::string> k5 = RouteOf(collectors["K5"]);
  ASSERT_EQ(k5.size(), 1u);
  EXPECT_TRUE(k5[0].starts_with("PZ|C2|0|112|0|")) << k5[0];
  EXPECT_TRUE(Child<QLabel>("LabelInfo")->text().startsWith("Odczytano: "));
}

}  // namespace
