#pragma once
// The started program over the sample network with boreholes and layer lines on collector 1
// (route 0 to 38.03 m), the boreholes and layers sheet open from its group button:
//
//   boreholes  O1 at 5 (RC1 empty, depths and layer names filled), O2 15 "99.00", O3 20 "98.00",
//              O4 25 "98.00", O5 30 "97.00"
//   layers     G1 at 6 (RC2 and RC1 empty, its further points filled), G2 at 12 (RC2 "99.50")
//
// Each row's existing terrain level RTi is 100 + its chainage / 10.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <memory>
#include <string>

#include "../../shell/MainFormFixture.h"
#include "SampleNetwork.h"
#include "data/ControlNames.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "sheets/qt/GeologySheetWindow.h"

namespace geoqt {

namespace fs = std::filesystem;
namespace field = data::field;
using sheets::geology::GeologyGrid;

struct GeologyRow {
  const char* kind;  // "odwiert" or "warstwa"
  double mb;
  const char* name;  // Mat of a borehole, Typ of a layer line
  const char* rc1;
  const char* rc2 = "";
  const char* opis1 = "";
  const char* opis2 = "";
  const char* ozn2 = "";
};

class GeologySheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-geology");
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(qttest::WaitUntil([&] { return Main().StartFinished(); }));
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
    sheetstest::FillSampleNetwork(P());
    FillGeology();

    shell::qt::GroupWindow& w = Main().CreateGroupWindow(6);
    sheet = w.findChild<sheets::qt::GeologySheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    // The group button, as the user presses it.
    auto* button = Main().findChild<QAbstractButton*>("SBGeologia");
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(qttest::WaitUntil([&] { return w.isVisible(); }, 3000));
    w.activateWindow();
    qttest::WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    // The sheet's deferred refresh turns the automatic values on.
    ASSERT_TRUE(qttest::WaitUntil([&] { return sheet->Form().ShowAutoValues(); }, 3000));
    QApplication::processEvents();
  }
  void TearDown() override {
    // Closed while the quiet shell answers the closing questions: the test's changes are not saved.
    if (run && run->Main() && run->Main()->isVisible()) {
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    run.reset();
    scoped.reset();
  }

  data::Program& P() { return *run->Program(); }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  tables::Cursor& Cursor(GeologyGrid g) { return g == GeologyGrid::Boreholes ? P().DM->Odwierty : P().DM->Warstwy; }

  void FillGeology() {
    tables::Cursor objects("fxGeology");
    objects.SetTable(P().WorkDb(), "Baza4.db");
    objects.Open();
    const GeologyRow rows[] = {
        {"odwiert", 5, "O1", "", "", "1.2|2.5||||||", "piasek|glina||||||"},
        {"odwiert", 15, "O2", "99.00"},
        {"odwiert", 20, "O3", "98.00"},
        {"odwiert", 25, "O4", "98.00"},
        {"odwiert", 30, "O5", "97.00"},
        {"warstwa", 6, "G1", "", "", "99.1|98.7||||||", "a|b||||||", "6|9||||||"},
        {"warstwa", 12, "G2", "", "99.50"},
    };
    {
      data::BusyScope busy(P());
      for (const GeologyRow& r : rows) {
        const bool borehole = std::string(r.kind) == "odwiert";
        sheetstest::PutRow(objects, {{field::Projekt, int64_t(1)},
                                     {field::Kolektor, int64_t(1)},
                                     {field::Profil, int64_t(0)},
                                     {field::Trasa, int64_t(0)},
                                     {field::Wersja, int64_t(0)},
                                     {field::Obiekt, int64_t(1)},
                                     {field::PZ, int64_t(r.mb * 100)},
                                     {field::Mb, r.mb},
                                     {field::ID, std::string(r.kind)},
                                     {field::RTi, 100 + r.mb / 10},
                                     {field::RC1, std::string(r.rc1)},
                                     {field::RC2, std::string(r.rc2)},
                                     {borehole ? field::Mat : field::Typ, std::string(r.name)},
                                     {field::Opis1, std::string(r.opis1)},
                                     {field::Opis2, std::string(r.opis2)},
                                     {field::Ozn2, std::string(r.ozn2)}});
      }
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    data::SelectProfile(1, 0, 0);
  }

  // A field of every borehole (or layer line) of collector 1 by chainage, read through a cursor of
  // the test's own so that the sheet's cursors stay where they are.
  std::multimap<double, std::string> Column(GeologyGrid g, int f) {
    tables::Cursor c("fxGeologyRead");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    const std::string kind = g == GeologyGrid::Boreholes ? "odwiert" : "warstwa";
    std::multimap<double, std::string> out;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Kolektor).AsInteger() == 1 &&
          c.Fields(field::Profil).AsInteger() == 0 && c.Fields(field::ID).AsString() == kind)
        out.emplace(c.Fields(field::Mb).AsFloat(), c.Fields(f).AsString());
    return out;
  }
  int Count(GeologyGrid g) { return static_cast<int>(Column(g, field::Mb).size()); }

  qtgrid::CursorGridView& Grid(GeologyGrid g) { return sheet->Grid(g); }
  // Shows a page by clicking its tab.
  void ShowPage(GeologyGrid g) {
    QTabWidget& pages = sheet->Pages();
    QTabBar* bar = pages.tabBar();
    const int i = g == GeologyGrid::Boreholes ? 0 : 1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(pages.currentIndex(), i);
  }
  // The grid's cell of the row at `mb` and field `f`.
  QModelIndex Cell(GeologyGrid g, double mb, int f) {
    qtgrid::CursorTableModel& m = sheet->Model(g);
    int column = -1;
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.FieldOf(c) == f) column = c;
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Float(field::Mb) == mb) return m.index(r, column);
    ADD_FAILURE() << "no row at " << mb;
    return {};
  }
  void ClickCell(GeologyGrid g, double mb, int f) {
    const QModelIndex i = Cell(g, mb, f);
    ASSERT_TRUE(i.isValid());
    Grid(g).scrollTo(i);
    QTest::mouseClick(Grid(g).viewport(), Qt::LeftButton, {}, Grid(g).visualRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(Cursor(g).Fields(field::Mb).AsFloat(), mb);
  }
  void Key(GeologyGrid g, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(&Grid(g), key, mods);
    QApplication::processEvents();
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, dataFolder;
  std::unique_ptr<shell::qt::ProgramRun> run;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  sheets::qt::GeologySheetWindow* sheet = nullptr;
};

}  // namespace geoqt
