#pragma once
// A statement window inside the started program over the sample network with the statements'
// data entered and computed: opened from "Zestawienia" as a user does, its controls clicked, its
// grids read as they are shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "../../view/qt/SampleNetworkRun.h"
#include "../EarthworksSample.h"
#include "../StatementsSample.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "shell/qt/ToolMenus.h"

namespace statementstest {

template <class W>
class StatementWindowRun : public qttest::SampleNetworkRun {
 protected:
  using Getter = W* (shell::qt::MainWindow::*)() const;
  // `menuItem`: the action's object name in "Zestawienia"; `window`: the main window's pointer to it.
  // `entries`: the node, object and project entries the balance and the node list read.
  StatementWindowRun(const char* folder, const char* menuItem, Getter window, bool entries = true)
      : SampleNetworkRun(folder), menuItem_(menuItem), window_(window), entries_(entries) {}

  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    AddEarthworksData(P());
    if (entries_) AddStatementsEntries(P());
    ComputeSampleProfiles(P());
    if (entries_) AddStatementsAfterComputation(P());
    SetConfig("D8", 0);
    SetConfig("D9", 0);
  }

  void SetConfig(const char* name, int value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(name).SetInteger(value);
    c.Post();
  }
  int Config(const char* name) { return P().DMC->Config.FieldByName(name).AsInteger(); }

  QAction& MenuItem() {
    QAction* a = Main().MenusOnScreen().Menu(shell::ToolMenu::Reports)->findChild<QAction*>(menuItem_);
    EXPECT_NE(a, nullptr) << menuItem_;
    return *a;
  }
  W* Window() { return (Main().*window_)(); }
  W& Open() {
    Main().MenusOnScreen().Refresh();
    EXPECT_TRUE(MenuItem().isEnabled());
    MenuItem().trigger();
    W* w = Window();
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(qttest::WaitUntil([&] { return w->isVisible(); }, 5000));
    QApplication::processEvents();
    return *w;
  }
  template <class T>
  T* Child(const char* name) {
    T* c = Window()->template findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A radio button or a check box clicked on its mark, as a user does.
  void Click(const char* button) {
    auto* b = Child<QAbstractButton>(button);
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
  }
  // The rows the grid shows, their cells as shown.
  std::vector<std::vector<std::string>> Shown(const qtgrid::CursorGridView& grid) {
    std::vector<std::vector<std::string>> out;
    qtgrid::CursorTableModel& m = Window()->Model();
    for (int r = 0; r < m.rowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c : grid.ShownColumns()) cells.push_back(m.data(m.index(r, c)).toString().toStdString());
      out.push_back(std::move(cells));
    }
    return out;
  }
  // One shown column of the grid's rows.
  std::vector<std::string> Column(const qtgrid::CursorGridView& grid, int shown) {
    std::vector<std::string> out;
    for (const auto& row : Shown(grid)) out.push_back(row.at(static_cast<size_t>(shown)));
    return out;
  }
  std::vector<std::string> Titles(const qtgrid::CursorGridView& grid) {
    std::vector<std::string> out;
    for (int c : grid.ShownColumns())
      out.push_back(Window()->Model().headerData(c, Qt::Horizontal).toString().toStdString());
    return out;
  }
  std::string Caption() { return Window()->windowTitle().toStdString(); }

 private:
  const char* menuItem_;
  Getter window_;
  bool entries_;
};

}  // namespace statementstest
