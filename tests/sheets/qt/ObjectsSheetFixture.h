#pragma once
// The started program over a fresh data folder with the small sample network (SampleNetwork.h)
// and a few objects on its collector 1, the objects sheet open through its group button:
//
//   mb  5  uzbr  GAZ  a   RC1 "1.5"        the type key "GAZ." (a shortcut letter G)
//   mb  8  uzbr  GAZ  b   RC1 empty        computed axis 100.2, width 0.1: inside the pipe's band
//   mb 12  uzbr  GAZ  b   RC2 from the catalogue (olive), description text "gaz, stal"
//                                          (the pipe: level 100, size 0.3, clearance 200 mm)
//   mb 16  uzbr  WODA b
//   mb 20  sk    (a crossing with another route: read-only)
//
// Rows are found by their chainage, which no key of these tests changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../shell/MainFormFixture.h"
#include "SampleNetwork.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/qt/Startup.h"
#include "sheets/qt/ObjectsSheetWindow.h"

namespace objqt {

namespace fs = std::filesystem;
namespace field = data::field;
namespace derived = data::derived;
using qttest::WaitUntil;
using Values = std::vector<std::pair<int, tables::Value>>;

class ObjectsSheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-objects");
    dataFolder = folder / "dane";
    shelltest::CopyTemplates(dataFolder);
    ASSERT_FALSE(shortFolder.path.empty());
    shelltest::SetConfig(dataFolder, {{"Path1", shortFolder.path.string()}, {"T1", int64_t{1}}});
    run = std::make_unique<shell::qt::ProgramRun>();
    ASSERT_EQ(run->Start(dataFolder, shortFolder.path, std::nullopt), shell::qt::ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
    sheetstest::FillSampleNetwork(P());
    AddObjects();
    quiet.SetDataFolder(dataFolder);
    scoped = std::make_unique<ui::ScopedShell>(quiet);
    // The group button as the user presses it.
    auto* button = Main().findChild<QPushButton*>("SBObiekty");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Window() && Window()->isVisible(); }, 3000));
    Window()->window()->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == Window()->window(); }, 3000);
    QTest::qWait(40);  // the sheet's deferred refresh
    // The crossing computation of the refresh rebuilds "sk" rows; the fixture's comes after it.
    Put({{field::Mb, 20.0}, {field::ID, std::string("sk")}, {field::Pkt, std::string("W2")},
         {field::Typ, std::string("KAN.")}, {field::RC1, std::string("99.50")}});
    Objects().Refresh();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Closed while the quiet shell answers the closing questions: the test's changes are not saved.
    if (run && run->Main() && run->Main()->isVisible()) {
      quiet.QueueAnswer(ui::TModalAnswer::No);
      run->Main()->close();
    }
    scoped.reset();
    run.reset();
  }

  data::Program& P() { return *run->Program(); }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  sheets::qt::ObjectsSheetWindow* Window() {
    shell::qt::GroupWindow& w = Main().CreateGroupWindow(5);
    return w.findChild<sheets::qt::ObjectsSheetWindow*>();
  }
  tables::Cursor& Objects() { return P().DM->Obiekty; }

  // An object row of profile 1 (collector 1), written as the computation writes (no handlers).
  void Put(const Values& values) {
    tables::Cursor c("fxObjects");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    const bool was = std::exchange(P().BusyFlag, true);
    c.Append();
    double mb = 0;
    for (const auto& [n, v] : values)
      if (n == field::Mb) mb = std::get<double>(v);
    for (const auto& [n, v] : Values{{field::Projekt, int64_t(1)}, {field::Kolektor, int64_t(1)},
                                     {field::Profil, int64_t(0)}, {field::Trasa, int64_t(0)},
                                     {field::Wersja, int64_t(0)}, {field::Obiekt, int64_t(1)},
                                     {field::PZ, int64_t(mb * 100)}})
      c.Fields(n).SetValue(v);
    for (const auto& [n, v] : values) c.Fields(n).SetValue(v);
    c.Post();
    P().BusyFlag = was;
  }
  void AddObjects() {
    auto utility = [&](double mb, const char* typ, const char* rodz, const char* rc1, Values more = {}) {
      Values v{{field::Mb, mb},
               {field::ID, std::string("uzbr")},
               {field::Pkt, std::string("W1")},
               {field::Odl, mb},
               {field::Stat, std::string("Proj.")},
               {field::Typ, std::string(typ)},
               {field::Rodz, std::string(rodz)},
               {field::RC1, std::string(rc1)},
               {field::RN2, 0.3},
               {field::RN4, 100.0},
               {derived::Typ, std::string(typ) + "."},
               {derived::RC1, 101.5},
               {derived::Dw, 0.05}};
      for (auto& m : more) v.push_back(m);
      Put(v);
    };
    utility(5, "GAZ", "a", "1.5");
    // Inside the band; its axis level comes from the catalogue (olive) and is not typed.
    utility(8, "GAZ", "b", "", {{derived::RC1, 100.2}, {derived::Dw, 0.1}, {field::OtherEnd(field::Nr), int64_t(1)}});
    utility(12, "GAZ", "b", "", {{field::OtherEnd(field::Nr), int64_t(2)}, {derived::Text1, std::string("gaz, stal")}});
    utility(16, "WODA", "b", "");
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->SelectProject(1);
    data::SelectProfile(1, 0, 0);
  }

  // A field of the row at a chainage, read from the table itself.
  std::string ValueAt(double mb, int n) {
    tables::Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1 && c.Fields(field::Mb).AsFloat() == mb) return c.Fields(n).AsString();
    return "<none>";
  }
  int ObjectRows() {
    tables::Cursor c("fxCount");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    int n = 0;
    for (c.First(); !c.Eof(); c.Next()) n += c.Fields(field::Projekt).AsInteger() == 1;
    return n;
  }

  qttest::ShortFolder shortFolder;
  fs::path folder, dataFolder;
  std::unique_ptr<shell::qt::ProgramRun> run;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
};

}  // namespace objqt
