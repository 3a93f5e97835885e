// The network sheet's window inside the started program, over the small sample network: its keys
// and buttons through Qt's events, the tables after each step, the dialog's answers, the painted
// colours and a picture of every page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SampleNetwork.h"
#include "SheetFit.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "sheets/qt/NetworkSheetWindow.h"
#include "shell/MainFormFixture.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "shell/WindowGroups.h"
#include "sheets/SheetBehaviour.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "platform/ui/Controls.h"
#include <QShortcut>

namespace {

namespace fs = std::filesystem;
using namespace sheets::network;
namespace field = data::field;
using qttest::OnNextModal;
using qttest::Press;
using qttest::WaitUntil;
using shell::qt::ProgramRun;

class NetworkSheetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-network-sheet");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(data, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}, {"K2", int64_t{0}}});
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, shortFolder.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    run->Main()->GroupButtonClick(2);
    group = &run->Main()->CreateGroupWindow(2);
    ASSERT_TRUE(WaitUntil([&] { return group->isVisible(); }));
    sheet = group->findChild<NetworkSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    // The refresh timer switches the automatic values on.
    ASSERT_TRUE(WaitUntil([&] { return sheet->Sheet().ShowAutoValues(); }));
    group->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == group; }, 2000);
  }
  void TearDown() override {
    // The question whether to keep the changed file is answered "&Nie".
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
  tables::Cursor& Profile() { return P().DM->Profile; }

  // Shows a page as the user does (a click on its tab).
  void ShowPage(NetworkPage page) {
    QTabWidget& tabs = sheet->Pages();
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(static_cast<int>(page)).center());
    ASSERT_EQ(tabs.currentIndex(), static_cast<int>(page));
  }
  qtgrid::CursorGridView& Grid(NetworkPage page) { return sheet->Grids(page).Editable(); }
  // The editable grid of a page standing on a profile's row (by its comment) in a field's column.
  qtgrid::CursorGridView& StandOn(NetworkPage page, const std::string& profile, std::string_view field) {
    ShowPage(page);
    qtgrid::CursorGridView& g = Grid(page);
    const int row = RowOf(profile);
    EXPECT_GE(row, 0) << profile;
    g.setFocus();
    g.setCurrentIndex(sheet->Model().index(row, sheet->ColumnOf(page, field)));
    EXPECT_EQ(Profile().Fields(field::Opis1).AsString(), profile);
    return g;
  }
  int RowOf(const std::string& profile) {
    qtgrid::CursorTableModel& m = sheet->Model();
    const int comment = Profile().Fields(field::Opis1).Index();
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(comment) == profile) return r;
    return -1;
  }
  void Key(qtgrid::CursorGridView& g, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(&g, key, mods);
    QApplication::processEvents();
  }
  // A field of every profile, as the table holds it, by the profiles' comments.
  std::map<std::string, std::string> Column(int n) {
    tables::Cursor c("checkProfiles");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    std::map<std::string, std::string> out;
    for (c.First(); !c.Eof(); c.Next()) out[c.Fields(field::Opis1).AsString()] = c.Fields(n).AsString();
    return out;
  }
  void SetColumn(int n, const std::map<std::string, std::string>& values) {
    data::BusyScope busy(P());
    tables::Cursor& c = Profile();
    for (c.First(); !c.Eof(); c.Next())
      if (auto it = values.find(c.Fields(field::Opis1).AsString()); it != values.end()) {
        c.Edit();
        c.Fields(n).SetString(it->second);
        c.Post();
      }
    c.First();
  }
  // A route row's field by the row's point name, "-" while empty.
  std::string RouteAt(const std::string& name, int n) {
    tables::Cursor c("checkField");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Pkt).AsString() == name) return c.Fields(n).IsNull() ? "-" : c.Fields(n).AsString();
    ADD_FAILURE() << name;
    return {};
  }
  void WriteRoute(const std::string& name, int n, const tables::Value& v) {
    data::BusyScope busy(P());
    tables::Cursor c("writeField");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Pkt).AsString() == name) {
        c.Edit();
        c.Fields(n).SetValue(v);
        c.Post();
      }
    for (tables::Cursor* r : {&P().DM->Trasa, &P().DP->TrasaPom, &P().DP->TrasaAll})
      if (r->Active()) r->Refresh();
  }
  // Level entries a profile's recalculation turns into a slope: a start level at `first`, a slope
  // at `second`, whose computed slope is left empty.
  void EntriesWithoutSlope(const std::string& first, const std::string& second) {
    WriteRoute(first, field::OtherEnd(field::RC2), std::string("90"));
    WriteRoute(second, field::OtherEnd(field::RC3), std::string("2"));
    WriteRoute(second, field::RN3, tables::Value());
  }
  std::pair<double, double> PointAt(const std::string& name) {
    tables::Cursor c("checkRoute");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Pkt).AsString() == name) return {c.Fields(field::X).AsFloat(), c.Fields(field::Y).AsFloat()};
    ADD_FAILURE() << name;
    return {};
  }
  // Presses a sheet's button and answers the dialog it opens: the text typed, then OK or cancel.
  void AnswerDialog(const char* button, const QString& text, const char* closeWith) {
    OnNextModal([text, closeWith](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("Edit1");
      if (edit) QTest::keyClicks(edit, text);
      Press(closeWith)(w);
    });
    sheet->findChild<QPushButton*>(button)->click();
    QApplication::processEvents();
  }

  qttest::ShortFolder shortFolder;  // the instance channel's socket needs a short path
  fs::path folder, data;
  std::unique_ptr<ProgramRun> run;
  shell::qt::GroupWindow* group = nullptr;
  NetworkSheetWindow* sheet = nullptr;
};

TEST_F(NetworkSheetWindowTest, DownOnTheLastProfileAppendsNoRowOnOutletsAndParameters) {
  for (NetworkPage page : {NetworkPage::Outlets, NetworkPage::Parameters}) {
    SCOPED_TRACE(static_cast<int>(page));
    qtgrid::CursorGridView& g = StandOn(page, "2", page == NetworkPage::Outlets ? "Ozn1" : "RN3");
    Key(g, Qt::Key_Down);
    EXPECT_EQ(Profile().RecordCount(), 4);
    EXPECT_EQ(Profile().State(), tables::DataSetState::Browse);
    EXPECT_EQ(sheet->Model().rowCount(), 4);
    EXPECT_EQ(g.currentIndex().row(), 3);
    EXPECT_TRUE(P().Controls.Checked(ctl::FormSiec.MovedDown));
  }
  // Above the last profile Down moves on, and the flag goes with the next other key.
  qtgrid::CursorGridView& g = StandOn(NetworkPage::Parameters, "1.1", "RN3");
  Key(g, Qt::Key_Down);
  EXPECT_EQ(Profile().Fields(field::Opis1).AsString(), "1.1.2");
  Key(g, Qt::Key_Right);
  EXPECT_FALSE(P().Controls.Checked(ctl::FormSiec.MovedDown));
}

TEST_F(NetworkSheetWindowTest, CtrlEnterSwitchesAnOverrideAndRecalculatesForSlopes) {
  EntriesWithoutSlope("A1", "A2");
  qtgrid::CursorGridView& g = StandOn(NetworkPage::Parameters, "1.1", "RN3");
  Key(g, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Column(field::RN3)["1.1"], "1");
  Key(g, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Column(field::RN3)["1.1"], "");
  EXPECT_EQ(RouteAt("A2", field::RN3), "-");

  // "I min." of a gravity project whose slope is 0: the project's text comes and goes, each time
  // with the profile's levels computed again.
  StandOn(NetworkPage::Parameters, "1.1", "RC1");
  Key(g, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Column(field::RC1)["1.1"], "0");
  EXPECT_EQ(RouteAt("A2", field::RN3), "0.02");
  WriteRoute("A2", field::RN3, tables::Value());
  Key(g, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Column(field::RC1)["1.1"], "");
  EXPECT_EQ(RouteAt("A2", field::RN3), "0.02");
  // Other profiles keep theirs.
  EXPECT_EQ(Column(field::RC1)["1"], "");
  EXPECT_EQ(Column(field::RC1)["2"], "");
}

TEST_F(NetworkSheetWindowTest, CtrlPgDnFillsTheRunOfEqualValuesAfterAQuestion) {
  SetColumn(field::RC1, {{"1", "0.5"}, {"1.1", "0.3"}, {"1.1.2", "0.3"}, {"2", "0.9"}});
  struct Case {
    const char* answer;  // "B1" yes, "B2" no
    std::map<std::string, std::string> after;
    const char* slope;  // of the profiles written, computed again or still empty
  } cases[] = {
      {"B2", {{"1", "0.5"}, {"1.1", "0.3"}, {"1.1.2", "0.3"}, {"2", "0.9"}}, "-"},
      {"B1", {{"1", "0.5"}, {"1.1", "0.5"}, {"1.1.2", "0.5"}, {"2", "0.9"}}, "0.02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EntriesWithoutSlope("A1", "A2");
    EntriesWithoutSlope("B1", "B2");
    EntriesWithoutSlope("C1", "C2");
    qtgrid::CursorGridView& g = StandOn(NetworkPage::Parameters, "1", "RC1");
    qttest::SeenBox seen;
    OnNextModal(Press(c.answer), &seen);
    Key(g, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(seen.line1, QString::fromUtf8("Kopiowanie w dół (do końca następnej wartości)."));
    std::map<std::string, std::string> after = Column(field::RC1);
    for (const auto& [profile, value] : c.after) EXPECT_EQ(after[profile], value) << profile;
    // Each profile written computed again, the others not.
    EXPECT_EQ(RouteAt("A2", field::RN3), c.slope);
    EXPECT_EQ(RouteAt("B2", field::RN3), c.slope);
    EXPECT_EQ(RouteAt("C2", field::RN3), "-");
    EXPECT_EQ(Profile().RecordCount(), 4);
  }
}

TEST_F(NetworkSheetWindowTest, CtrlArrowsChangePagesWithoutCountingAndAltEnterFlipsTheSwitch) {
  qtgrid::CursorGridView& g = StandOn(NetworkPage::Structure, "1.1", "Opis1");
  const int counted = sheet->Sheet().Behaviour().PageChanges();
  Key(g, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(sheet->Pages().currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), &Grid(NetworkPage::Outlets));
  EXPECT_EQ(sheet->Sheet().Behaviour().PageChanges(), counted);

  tables::Cursor& config = P().DMC->Config;
  qtgrid::CursorGridView& outlets = StandOn(NetworkPage::Outlets, "1.1", "Ozn1");
  const int row = outlets.currentIndex().row();
  for (int expected : {1, 0}) {
    Key(outlets, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(config.FieldByName("K2").AsInteger(), expected);
    EXPECT_EQ(config.State(), tables::DataSetState::Browse);
    // The key never reaches the grid.
    EXPECT_EQ(outlets.currentIndex().row(), row);
    EXPECT_EQ(QApplication::focusWidget(), &outlets);
  }
  // A page the user turns to writes its help sheet into the main window.
  sheet->Pages().setCurrentIndex(static_cast<int>(NetworkPage::Parameters));
  EXPECT_EQ(run->Main()->Form().HelpSheet, 7);
}

TEST_F(NetworkSheetWindowTest, ATypedCellIsAssignedToItsFieldAndPostedWhenTheRowIsLeft) {
  qtgrid::CursorGridView& g = StandOn(NetworkPage::Structure, "1.1", "ID");
  // Typing opens the cell in place of its text (F2 is the program's save key in every window).
  QTest::keyClicks(&g, "O");
  QApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(g.isAncestorOf(editor));
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // Assigned to the row's field (its change handler posts it), the other rows untouched; the
  // cursor moves on with the next Down.
  EXPECT_EQ(Profile().Fields(field::ID).AsString(), "O7");
  Key(g, Qt::Key_Down);
  EXPECT_EQ(Column(field::ID)["1.1"], "O7");
  EXPECT_EQ(Column(field::ID)["1"], "K1");
  EXPECT_EQ(Profile().Fields(field::Opis1).AsString(), "1.1.2");
}

// The grid's Ctrl+Delete deletes the profile it stands on, after the data module's question: "Nie"
// keeps it, "Tak" takes it with its route.
TEST_F(NetworkSheetWindowTest, CtrlDeleteDeletesAProfileAfterItsQuestion) {
  auto routeNames = [&] {
    std::vector<std::string> out;
    tables::Cursor c("checkRoute");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) out.push_back(c.Fields(field::Pkt).AsString());
    return out;
  };
  for (const char* answer : {"B2", "B1"}) {
    SCOPED_TRACE(answer);
    qtgrid::CursorGridView& g = StandOn(NetworkPage::Structure, "1.1.2", "ID");
    qttest::SeenBox seen;
    OnNextModal(Press(answer), &seen);
    Key(g, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return !seen.title.isEmpty(); }, 3000));
    QTest::qWait(30);
    EXPECT_EQ(seen.title.toStdString(), "Potwierdzenie usunięcia profilu!");
    EXPECT_EQ(seen.line1.toStdString(), "Usunięte zostaną wszystkie dane dotyczące profilu nr: 1.1.2");
  }
  const auto profiles = Column(field::ID);
  EXPECT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles.count("1.1.2"), 0u);
  EXPECT_EQ(sheet->Model().rowCount(), 3);
  const std::vector<std::string> names = routeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "B1") + std::count(names.begin(), names.end(), "B2"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "A2"), 1);
}

TEST_F(NetworkSheetWindowTest, TheDialogTurnsAProfileOrChangesNothingOnCancelAndUnusableAngles) {
  StandOn(NetworkPage::Structure, "1", "Pkt");
  const auto w3 = PointAt("W3");
  // A cancel, whatever was typed, and angles out of range leave every point where it was.
  for (auto [text, close] : {std::pair{"90", "BAnuluj"}, {"180,5", "BOK"}, {"0", "BOK"}}) {
    SCOPED_TRACE(text);
    AnswerDialog("BObrot", text, close);
    EXPECT_EQ(PointAt("W3"), w3);
  }
  // The turn is watched in the plan window, which the button opens.
  EXPECT_TRUE(run->Main()->CreateGroupWindow(shell::LayoutNumberOfGroup(9)).isVisible());
  // A quarter turn about W1 (0,0): W3 (35,10) goes to (-10,35); the collector's branch and
  // connection turn with it, the other collector stays.
  AnswerDialog("BObrot", "90", "BOK");
  const std::map<std::string, std::pair<double, double>> expected = {
      {"W1", {0, 0}}, {"W3", {-10, 35}}, {"A2", {-15, 20}}, {"B2", {-15, 12}}, {"C2", {112, 0}}};
  for (const auto& [name, xy] : expected) {
    const auto at = PointAt(name);
    EXPECT_NEAR(at.first, xy.first, 1e-6) << name;
    EXPECT_NEAR(at.second, xy.second, 1e-6) << name;
  }
  // From the left of the pivot (dx < 0) a turn keeps its quadrant: -180 and 90 land where the
  // points began.
  AnswerDialog("BObrot", "-180", "BOK");
  AnswerDialog("BObrot", "90", "BOK");
  EXPECT_NEAR(PointAt("W3").first, 35, 1e-6);
  EXPECT_NEAR(PointAt("W3").second, 10, 1e-6);
}

TEST_F(NetworkSheetWindowTest, TheCopyDialogKeepsItsNumbersInRangeAndCancelCopiesNothing) {
  StandOn(NetworkPage::Structure, "1.1", "Pkt");
  // Project 0 becomes 1, 99 the file's last (1), and either resets the profile's numbers.
  std::vector<int> shown;
  OnNextModal([&](QWidget* w) {
    auto* project = w->findChild<QSpinBox*>("SpinEdit1");
    auto* collector = w->findChild<QSpinBox*>("SpinEdit2");
    auto* branch = w->findChild<QSpinBox*>("SpinEdit3");
    shown = {project->value(), collector->value(), branch->value()};
    project->setValue(0);
    shown.push_back(project->value());
    branch->setValue(-3);
    shown.push_back(branch->value());
    collector->setValue(9);
    shown.push_back(collector->value());
    project->setValue(99);
    shown.push_back(project->value());
    shown.push_back(collector->value());
    QTest::keyClicks(w->findChild<QLineEdit*>("Edit1"), "X1");
    Press("BAnuluj")(w);
  });
  sheet->findChild<QPushButton*>("BKopiuj")->click();
  QApplication::processEvents();
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 0, 2, 1, 1}));
  EXPECT_EQ(Profile().RecordCount(), 4);

  // OK copies collector 2 as a new profile whose outlet is the typed point of another profile
  // (the network places it there).
  OnNextModal([](QWidget* w) {
    w->findChild<QSpinBox*>("SpinEdit2")->setValue(2);
    w->findChild<QSpinBox*>("SpinEdit3")->setValue(0);
    QTest::keyClicks(w->findChild<QLineEdit*>("Edit1"), "W3");
    Press("BOK")(w);
  });
  sheet->findChild<QPushButton*>("BKopiuj")->click();
  QApplication::processEvents();
  EXPECT_EQ(Profile().RecordCount(), 5);
  EXPECT_EQ(Profile().Fields(field::Pkt).AsString(), "W3");
  EXPECT_EQ(sheet->Model().rowCount(), 5);
}

TEST_F(NetworkSheetWindowTest, TheTipAboutCtrlArrowsComesOnEvery101stPageChange) {
  std::vector<int> tips;
  for (int change = 1; change <= 202; ++change) {
    ShowPage(change % 2 ? NetworkPage::Outlets : NetworkPage::Structure);
    QWidget* strip = run->Shell()->HintStrip();
    if (!strip || !strip->isVisible()) continue;
    auto* text = strip->findChild<QLabel*>("HintText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf8(kPageChangeTip));
    tips.push_back(change);
  }
  EXPECT_EQ(tips, (std::vector<int>{101, 202}));
}

// The colour of the pixels of one cell: how many of each.
std::map<QRgb, int> ColoursOf(QTableView& view, const QModelIndex& index) {
  const QImage image = view.viewport()->grab().toImage();
  const QRect r = view.visualRect(index).adjusted(1, 1, -2, -2);
  std::map<QRgb, int> out;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++out[image.pixel(x, y) & 0xffffff];
  return out;
}

TEST_F(NetworkSheetWindowTest, StructureAndAutomaticCellsShowTheirColours) {
  const QRgb silver = 0xc0c0c0, grey = 0x808080, navy = 0x000080, white = 0xffffff, black = 0;
  StandOn(NetworkPage::Structure, "1.1", "Pkt");
  qtgrid::CursorGridView& fixed = sheet->Grids(NetworkPage::Structure).Fixed();
  const int status = sheet->ColumnOf(NetworkPage::Structure, "Kolektor");
  // Another row: grey text on silver; the current row: navy text on silver.
  struct Row {
    const char* profile;
    QRgb text;
  } rows[] = {{"1", grey}, {"1.1", navy}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.profile);
    std::map<QRgb, int> c = ColoursOf(fixed, sheet->Model().index(RowOf(r.profile), status));
    EXPECT_GT(c[silver], 0);
    EXPECT_GT(c[r.text], 0);
    EXPECT_EQ(c[r.text == grey ? navy : grey], 0);
  }

  // An empty parameter: white with a silver hatch and black text; a set one keeps the grid's look.
  SetColumn(field::RN3, {{"2", "250"}});
  StandOn(NetworkPage::Parameters, "1", "Mb");
  qtgrid::CursorGridView& g = Grid(NetworkPage::Parameters);
  const int scale = sheet->ColumnOf(NetworkPage::Parameters, "RN3");
  std::map<QRgb, int> empty = ColoursOf(g, sheet->Model().index(RowOf("1.1"), scale));
  EXPECT_GT(empty[white], 0);
  EXPECT_GT(empty[silver], 0);
  EXPECT_GT(empty[black], 0);
  std::map<QRgb, int> set = ColoursOf(g, sheet->Model().index(RowOf("2"), scale));
  EXPECT_LT(set[silver] * 20, empty[silver]);
  // The selected cell of the focused grid: white on navy.
  std::map<QRgb, int> focused = ColoursOf(g, g.currentIndex());
  EXPECT_GT(focused[navy], 0);
  EXPECT_GT(focused[white], 0);
  EXPECT_EQ(focused[silver], 0);
}

TEST_F(NetworkSheetWindowTest, EveryPageFilledForPeopleToLookAt) {
  group->resize(900, 360);
  SetColumn(field::RN3, {{"2", "250"}});
  SetColumn(field::Ozn1, {{"1", "wylot do rowu"}});
  const struct {
    NetworkPage page;
    const char* file;
  } pages[] = {{NetworkPage::Structure, "network-struktura.png"},
               {NetworkPage::Outlets, "network-wyloty.png"},
               {NetworkPage::Parameters, "network-parametry.png"}};
  for (const auto& p : pages) {
    StandOn(p.page, "1.1", p.page == NetworkPage::Structure ? "Pkt" : p.page == NetworkPage::Outlets ? "Opis2" : "RN3");
    ASSERT_EQ(sheet->Model().rowCount(), 4);
    QApplication::processEvents();
    qttest::Screenshot(*group, p.file);
    sheetfit::ExpectPageFits(*group);
    EXPECT_TRUE(fs::exists(qttest::ScreensFolder() / p.file));
  }
}

// A row the user moves to with the keys or the mouse becomes the program's current profile: the
// auxiliary set follows, the project remembers it and the route sheet's new points start as nodes.
TEST_F(NetworkSheetWindowTest, MovingToARowMakesItTheProgramsProfile) {
  qtgrid::CursorGridView& g = StandOn(NetworkPage::Structure, "1", "Pkt");
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.currentIndex()).center());
  ASSERT_EQ(P().DP->AuxProfileId(), P().DP->CurrentProfileId());
  P().Controls.SetItemIndex(ctl::FormTrasa.RGPunkt, 2);
  const std::string before = P().DP->AuxProfileId();

  Key(g, Qt::Key_Down);
  EXPECT_EQ(Profile().Fields(field::Opis1).AsString(), "1.1");
  EXPECT_NE(P().DP->AuxProfileId(), before);
  EXPECT_EQ(P().DP->AuxProfileId(), P().DP->CurrentProfileId());
  EXPECT_EQ(P().DM->Projekty.Fields(field::Trasa).AsInteger(), Profile().Fields(field::Wersja).AsInteger());
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormTrasa.RGPunkt), 1);

  // A click on another row does the same.
  const QModelIndex two = sheet->Model().index(RowOf("2"), g.currentIndex().column());
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(two).center());
  QApplication::processEvents();
  EXPECT_EQ(Profile().Fields(field::Opis1).AsString(), "2");
  EXPECT_EQ(P().DP->AuxProfileId(), P().DP->CurrentProfileId());
  EXPECT_EQ(P().DM->Projekty.Fields(field::Trasa).AsInteger(), Profile().Fields(field::Wersja).AsInteger());
}

// Two network windows listen to the registry at once: both follow a change of their controls, and
// once one is gone the registry tells only the other.
TEST_F(NetworkSheetWindowTest, EveryOpenWindowHearsTheRegistryAndAGoneOneIsForgotten) {
  ui::Controls& ui = P().Controls;
  const size_t listening = ui.ListenerCount();
  sheets::SheetShellLink alone;
  auto* second = new NetworkSheetWindow(P(), alone);
  EXPECT_EQ(ui.ListenerCount(), listening + 1);
  auto button = [](NetworkSheetWindow& w) { return w.findChild<QPushButton*>("BDodaj"); };
  ASSERT_NE(button(*second), nullptr);

  ui.SetEnabled(ctl::FormSiec.BDodaj, false);
  EXPECT_FALSE(button(*sheet)->isEnabled());
  EXPECT_FALSE(button(*second)->isEnabled());

  delete second;
  EXPECT_EQ(ui.ListenerCount(), listening);
  ui.SetEnabled(ctl::FormSiec.BDodaj, true);
  EXPECT_TRUE(button(*sheet)->isEnabled());
}

// Paint events of a widget, counted.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The main window's one automatic-values switch drives every sheet: Ctrl+/ there hides the
// network sheet's automatic texts and repaints its grids; the route sheet's opening switches it on
// again, and the network sheet shows them at once.
TEST_F(NetworkSheetWindowTest, TheMainWindowsSwitchDrivesEverySheetAndRepaintsTheirGrids) {
  const QRgb silver = 0xc0c0c0, black = 0;
  StandOn(NetworkPage::Parameters, "1", "Mb");
  qtgrid::CursorGridView& g = Grid(NetworkPage::Parameters);
  const QModelIndex automatic = sheet->Model().index(RowOf("1.1"), sheet->ColumnOf(NetworkPage::Parameters, "RN3"));
  ASSERT_GT(ColoursOf(g, automatic)[black], 0);
  PaintCounter counter;
  g.viewport()->installEventFilter(&counter);
  // The paints still pending from standing on the cell come first; only then does a paint tell.
  QTest::qWait(500);

  auto* key = run->Main()->findChild<QShortcut*>("Auto1");
  ASSERT_NE(key, nullptr);
  counter.paints = 0;
  emit key->activated();
  EXPECT_FALSE(run->Main()->Form().ShowAutoValues);
  EXPECT_TRUE(WaitUntil([&] { return counter.paints > 0; }, 2000));
  std::map<QRgb, int> hidden = ColoursOf(g, automatic);
  EXPECT_EQ(hidden[black], 0);
  EXPECT_GT(hidden[silver], 0);  // the hatch stays

  run->Main()->GroupButtonClick(3);
  EXPECT_TRUE(WaitUntil([&] { return run->Main()->Form().ShowAutoValues; }, 2000));
  EXPECT_GT(ColoursOf(g, automatic)[black], 0);
  g.viewport()->removeEventFilter(&counter);
}

}  // namespace
