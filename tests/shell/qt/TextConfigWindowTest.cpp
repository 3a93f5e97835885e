// The descriptions, dictionary and default-set window in the started program over the sample
// network: Ctrl+F12 and "Wartości" open it, every tab shown over the project's rows and over a set
// (screenshots), a "Zastąp" answered "Nie" changes and computes nothing while "Tak" switches the
// dictionary on and computes the profiles, a dismissed picker leaves no row, Ctrl+F12 on the
// active window closes it, and Ctrl+Enter copies a word into the open route sheet (or says which
// table to open).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "../../view/qt/SampleNetworkRun.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "shell/FileCommands.h"
#include "shell/MainCommands.h"
#include "shell/ToolMenus.h"
#include "shell/qt/HelpSheets.h"
#include "shell/qt/TextConfigWindow.h"
#include "sheets/qt/RouteSheetWindow.h"

namespace {

using qttest::WaitUntil;
using shell::qt::TextConfigWindow;
namespace field = data::field;

class TextConfigWindowQtTest : public qttest::SampleNetworkRun {
 protected:
  TextConfigWindowQtTest() : SampleNetworkRun("qt-text-config") {}
  void SetUp() override {
    SampleNetworkRun::SetUp();
    if (HasFatalFailure()) return;
    // A dictionary set of two words, and a utilities' set.
    Fill("Config2.DB", "Config3.DB", 0, {{"KAN", "kanał", "sewer"}, {"WOD", "wodociąg", "water main"}});
    Fill("Config21.db", "Config31.db", 1, {{"Kabel", "kabel energetyczny", ""}});
  }
  void Fill(const char* setTable, const char* rowTable, int category,
            const std::vector<std::array<std::string, 3>>& rows) {
    data::BusyScope busy(P());
    tables::Cursor sets("fxSets"), setRows("fxRows");
    sets.SetTable(P().ConfigDb(), setTable);
    setRows.SetTable(P().ConfigDb(), rowTable);
    sets.Open();
    setRows.Open();
    setRows.EmptyTable();
    sets.EmptyTable();
    sets.AppendRecord({std::string("+Ogólny")});
    for (const auto& r : rows) {
      setRows.Append();
      setRows.FieldByName("NrZest").SetString("+Ogólny");
      setRows.FieldByName("N1").SetInteger(category);
      setRows.FieldByName("N2").SetInteger(LetterIndex(r[0]));
      setRows.FieldByName("N9").SetString(r[0]);
      setRows.FieldByName("N27").SetString("1.2");
      setRows.FieldByName("N39").SetString(r[1]);
      setRows.FieldByName("N40").SetString(r[2]);
      setRows.Post();
    }
  }
  TextConfigWindow* Window() { return Main().findChild<TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly); }
  TextConfigWindow* OpenByKey() {
    Main().activateWindow();
    QApplication::processEvents();
    Main().Commands().Run(shell::MainCommand::Descriptions);
    EXPECT_TRUE(WaitUntil([&] { return Window() && Window()->isVisible(); }, 3000));
    return Window();
  }
  template <class W>
  W* Child(const char* name) {
    W* w = Window()->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void ClickTab(int tab) {
    auto* tabs = Child<QTabBar>("TabControl1");
    tabs->setCurrentIndex(tab);
    emit tabs->tabBarClicked(tab);
    QApplication::processEvents();
  }
  int32_t Wersja() { return P().DM->Projekty.Fields(field::Wersja).AsInteger(); }
  int Recalculations() {
    int n = 0;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2.rfind("Przebieg profilu nr", 0) == 0) ++n;
    return n;
  }
  // A word of the project's dictionary, as a transfer from a set leaves it.
  void AddProjectWord(const std::string& id, const std::string& meaning) {
    data::BusyScope busy(P());
    tables::Cursor c("fxWords");
    c.SetTable(P().WorkDb(), "Baza12.db");
    c.Open();
    c.Append();
    c.Fields(field::Projekt).SetInteger(P().DM->Projekty.Fields(field::Projekt).AsInteger());
    c.Fields(field::Kolektor).SetInteger(0);
    c.Fields(field::Profil).SetInteger(LetterIndex(id));
    c.Fields(field::ID).SetString(id);
    c.Fields(field::Opis1).SetString(meaning);
    c.Post();
    P().DM->CfgTxt.Refresh();
  }
  // The shown grid's cell of the project row `id` in the column of `fieldNo` becomes current.
  void SelectCell(const std::string& id, int fieldNo) {
    auto* model = dynamic_cast<qtgrid::CursorTableModel*>(Window()->Grid()->model());
    ASSERT_NE(model, nullptr);
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->FieldOf(c) == fieldNo) column = c;
    ASSERT_GE(column, 0);
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->data(model->index(r, 0)).toString().toStdString() == id) {
        Window()->Grid()->setCurrentIndex(model->index(r, column));
        QApplication::processEvents();
        ASSERT_EQ(P().DM->CfgTxt.Fields(field::ID).AsString(), id);
        return;
      }
    FAIL() << "no row " << id;
  }
  // A word typed into the shown grid's new row (Down on the last row opens it), posted by Up.
  void TypeNewWord(const QString& word) {
    auto* grid = Window()->Grid();
    auto* model = dynamic_cast<qtgrid::CursorTableModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    grid->setCurrentIndex(model->index(model->rowCount() - 1, 0));
    QApplication::processEvents();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(P().DM->CfgTxt.State(), tables::DataSetState::Insert);
    ASSERT_TRUE(qttest::TypeIntoCell(*grid, model->index(model->rowCount() - 1, 0), word));
    // Up leaves the new row: it is posted.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(P().DM->CfgTxt.State(), tables::DataSetState::Browse);
  }
  void CtrlEnter() {
    Window()->Grid()->setFocus();
    QTest::keyClick(Window()->Grid(), Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c.caption + "|" + c.line1 + "|" + c.line2);
    return out;
  }
  // Ozn1 of the route row named `name` in the work table.
  std::string StoredRouteDescription(const std::string& name) {
    tables::Cursor c("fxRoute");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Pkt).AsString() == name) return c.Fields(field::Ozn1).AsString();
    ADD_FAILURE() << "no route row " << name;
    return {};
  }
  int TextRows(int category) {
    const int32_t project = P().DM->Projekty.Fields(field::Projekt).AsInteger();
    tables::Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza12.db");
    c.Open();
    int n = 0;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == project && c.Fields(field::Kolektor).AsInteger() == category) ++n;
    return n;
  }
};

TEST_F(TextConfigWindowQtTest, TheKeyAndTheMenuOpenItAndEveryTabShows) {
  const shell::MenuItem* item = shell::FindMenuItem("Wartosci");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Main().Menus().Enabled(*item));
  EXPECT_TRUE(Main().Commands().Enabled(shell::MainCommand::Descriptions));
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width(), shell::kTextWindowWidth);
  EXPECT_TRUE(P().Controls.Checked(ctl::FormTxt.exists));
  EXPECT_EQ(Main().Form().ActiveGroup == shell::kTextConfigGroup || !w->isActiveWindow(), true);

  const char* names[] = {"slownik", "uzbrojenie", "armatura", "elementy", "odcinki", "studnie"};
  for (int tab = 0; tab < shell::kTextTabCount; ++tab) {
    ClickTab(tab);
    EXPECT_EQ(w->Logic().Tab(), tab);
    EXPECT_EQ(Main().Form().HelpSheet, shell::kFirstTextHelpSheet + tab);
    ASSERT_NE(w->Grid(), nullptr);
    // The wells' depth column shows over the project's rows only.
    if (tab == shell::kWellsTab) EXPECT_EQ(w->Grid()->model()->columnCount(), 10);
    qttest::Screenshot(*w, std::string("text-config-") + names[tab] + ".png");
    // The same tab over the set.
    Child<QCheckBox>("CBZestaw")->click();
    QApplication::processEvents();
    EXPECT_TRUE(w->Logic().DefaultSets());
    EXPECT_TRUE(Child<QWidget>("GBPanel")->isVisible());
    ASSERT_NE(w->SetList(), nullptr);
    EXPECT_EQ(&w->Logic().Shown(), &P().DMT->Dane);
    if (tab == shell::kWellsTab) EXPECT_EQ(w->Grid()->model()->columnCount(), 9);
    qttest::Screenshot(*w, std::string("text-config-") + names[tab] + "-zestaw.png");
    Child<QCheckBox>("CBZestaw")->click();
    QApplication::processEvents();
  }
  // Ctrl+F12 on the active window closes it; the tab is kept for the next opening.
  w->activateWindow();
  QApplication::processEvents();
  QPointer<TextConfigWindow> guard = w;
  if (w->isActiveWindow()) {
    Main().Commands().Run(shell::MainCommand::Descriptions);
    EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); }, 3000));
  } else {
    w->close();
    EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); }, 3000));
  }
  EXPECT_FALSE(P().Controls.Checked(ctl::FormTxt.exists));
  EXPECT_EQ(Main().Form().DescriptionsWindowTab, shell::kWellsTab);
  TextConfigWindow* again = OpenByKey();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Logic().Tab(), shell::kWellsTab);
  again->close();
}

// The dictionary's words show in the alphabet's order, Polish first letters in their places and
// capitals with small letters, however the table keeps them; Ctrl+Down copies a meaning into the
// word shown below, and a word typed into the grid takes its place among the others.
TEST_F(TextConfigWindowQtTest, DictionaryWordsShowInTheAlphabetsOrder) {
  const std::vector<std::string> added = {"Żwir", "asfalt", "Ściek", "beton", "Łata", "zasuwa", "Abak", "ściana", "łuk"};
  for (const std::string& word : added)
    if (word != "łuk") AddProjectWord(word, "znaczy " + word);
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(0);
  auto* grid = w->Grid();
  ASSERT_NE(grid, nullptr);
  // The rows as the grid paints them, top to bottom (the project's own words among them).
  const auto shown = [&] {
    std::vector<std::string> words;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      const std::string id = m->data(m->index(r, 0)).toString().toStdString();
      if (!id.empty()) words.push_back(id);
    }
    return words;
  };
  // The words added, in the order they show.
  const auto ours = [&] {
    std::vector<std::string> words;
    for (const std::string& id : shown())
      if (std::find(added.begin(), added.end(), id) != added.end()) words.push_back(id);
    return words;
  };
  EXPECT_EQ(ours(), (std::vector<std::string>{"Abak", "asfalt", "beton", "Łata", "ściana", "Ściek", "zasuwa", "Żwir"}));
  // No word with a Polish first letter stands before the A words.
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(text::PolishUpper(shown().front().substr(0, 1)), "A") << shown().front();
  qttest::Screenshot(*w, "text-config-slownik-order.png");

  // Ctrl+Down in "Znaczenie" on "Łata" writes its meaning into the word shown below it.
  const std::vector<std::string> before = shown();
  const auto below = std::find(before.begin(), before.end(), "Łata") + 1;
  ASSERT_NE(below, before.end());
  ASSERT_NO_FATAL_FAILURE(SelectCell("Łata", field::Opis1));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(P().DM->CfgTxt.Fields(field::ID).AsString(), *below);
  EXPECT_EQ(P().DM->CfgTxt.Fields(field::Opis1).AsString(), "znaczy Łata");

  // A word typed into the grid's new row goes to its place once it is posted.
  ASSERT_NO_FATAL_FAILURE(TypeNewWord(QString::fromUtf8("łuk")));
  EXPECT_EQ(ours(),
            (std::vector<std::string>{"Abak", "asfalt", "beton", "Łata", "łuk", "ściana", "Ściek", "zasuwa", "Żwir"}));
  w->close();
}

TEST_F(TextConfigWindowQtTest, ReplaceAnsweredNoChangesAndComputesNothing) {
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(0);
  const int rowsBefore = TextRows(0);
  ASSERT_EQ(Wersja() & 1, 0);
  Child<QCheckBox>("CBZestaw")->click();
  Child<QAbstractButton>("RGStrona0")->click();
  quiet.ClearCalls();
  quiet.QueueExit(ui::BoxExit::Button2);
  Child<QPushButton>("BPrzypisz1")->click();
  QApplication::processEvents();
  EXPECT_EQ(quiet.PendingExits(), 0u) << "the question was asked";
  EXPECT_EQ(Wersja() & 1, 0);
  EXPECT_EQ(Recalculations(), 0);
  EXPECT_EQ(TextRows(0), rowsBefore);

  // "Tak": the set's words become the project's, the dictionary goes on and the profiles are
  // computed with it.
  if (!w->Logic().DefaultSets()) Child<QCheckBox>("CBZestaw")->click();
  Child<QAbstractButton>("RGStrona0")->click();
  quiet.QueueExit(ui::BoxExit::Button1);
  Child<QPushButton>("BPrzypisz1")->click();
  QApplication::processEvents();
  EXPECT_EQ(TextRows(0), 2);
  EXPECT_EQ(Wersja() & 1, 1);
  EXPECT_GT(Recalculations(), 0);
  // Back on the project's rows, with the dictionary's switches shown.
  EXPECT_FALSE(w->Logic().DefaultSets());
  EXPECT_TRUE(Child<QWidget>("GBoxUserSlownik")->isVisible());
  qttest::Screenshot(*w, "text-config-slownik-wlaczony.png");
  // "Słownik zaawansowany" clicked: stored at once, the details shown.
  Child<QCheckBox>("CB2506")->click();
  QApplication::processEvents();
  EXPECT_EQ(Wersja(), 1 + 32);
  EXPECT_TRUE(Child<QWidget>("GBoxOpisy")->isVisible());
  qttest::Screenshot(*w, "text-config-slownik-zaawansowany.png");
  w->close();
}

// A word typed on the dictionary tab while the project's dictionary is off switches it on, the
// project's other switches kept, and the window shows the dictionary's switches at once.
TEST_F(TextConfigWindowQtTest, AWordTypedSwitchesTheDictionaryOnAndShowsItsSwitches) {
  AddProjectWord("beton", "znaczy beton");
  {
    data::BusyScope busy(P());
    tables::Cursor& project = P().DM->Projekty;
    project.Edit();
    project.Fields(field::Wersja).SetInteger(4);
    project.Post();
  }
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(0);
  EXPECT_FALSE(Child<QWidget>("GBoxUserSlownik")->isVisible());
  ASSERT_NO_FATAL_FAILURE(TypeNewWord("wapno"));
  EXPECT_EQ(Wersja(), 4 + 1);
  EXPECT_TRUE(Child<QWidget>("GBoxUserSlownik")->isVisible());
  qttest::Screenshot(*w, "text-config-slowo-wlacza-slownik.png");
  w->close();
}

TEST_F(TextConfigWindowQtTest, ADismissedPickerLeavesNoRow) {
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(1);
  const int rows = P().DM->CfgTxt.RecordCount(), stored = TextRows(1);
  bool popped = false;
  // The picker pops up; the user leaves it with Escape.
  QTimer::singleShot(100, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popped = true;
      popup->close();
    }
  });
  Child<QPushButton>("SBUzbrojenie")->click();
  QApplication::processEvents();
  EXPECT_TRUE(popped);
  EXPECT_EQ(P().DM->CfgTxt.State(), tables::DataSetState::Browse);
  EXPECT_EQ(P().DM->CfgTxt.RecordCount(), rows);
  EXPECT_EQ(TextRows(1), stored);
  w->close();
}

// Ctrl+Enter on a dictionary word with the route sheet on "WĘZŁY": the node's description takes the
// word as one edit, the window closes, and a saved and reopened file keeps it.
TEST_F(TextConfigWindowQtTest, CtrlEnterCopiesAWordIntoTheRouteNode) {
  AddProjectWord("KAN", "kanał sanitarny");
  Main().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }, 3000));
  ASSERT_TRUE(qttest::PressKey("Alt+T"));
  sheets::qt::RouteSheetWindow* route = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!route) route = top->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa");
    return route && route->isVisible();
  }, 3000));
  auto* pages = route->findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(pages, nullptr);
  pages->setCurrentIndex(1);  // "WĘZŁY"
  QApplication::processEvents();
  ASSERT_EQ(P().Controls.ItemIndex(ctl::FormTrasa.PageControl1), 1);
  tables::Cursor& node = P().DM->Trasa;
  ASSERT_FALSE(node.IsEmpty());
  const std::string name = node.Fields(field::Pkt).AsString();
  ASSERT_NE(node.Fields(field::Ozn1).AsString(), "kanał sanitarny");

  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(0);
  ASSERT_FALSE(w->Logic().DefaultSets());
  ASSERT_NO_FATAL_FAILURE(SelectCell("KAN", field::Opis1));
  qttest::Screenshot(*w, "text-config-ctrl-enter.png");
  QPointer<TextConfigWindow> guard = w;
  quiet.ClearCalls();
  const uint64_t commits = P().WorkDb().Commits();
  CtrlEnter();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(P().WorkDb().Commits(), commits + 1) << "one edit";
  EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); }, 3000)) << "the window closes";
  EXPECT_EQ(node.State(), tables::DataSetState::Browse);
  EXPECT_EQ(node.Fields(field::Pkt).AsString(), name);
  EXPECT_EQ(node.Fields(field::Ozn1).AsString(), "kanał sanitarny");
  EXPECT_EQ(StoredRouteDescription(name), "kanał sanitarny");
  qttest::Screenshot(*route->window(), "text-config-ctrl-enter-route.png");

  const auto file = folder / "opis.db";
  quiet.QueueFileAnswer(file);
  ASSERT_TRUE(shell::SaveProjectFileAs(0));
  ASSERT_TRUE(shell::OpenProjectFile(0, file, false));
  EXPECT_EQ(StoredRouteDescription(name), "kanał sanitarny");
}

// With no sheet open the key says which table to open and the window stays.
TEST_F(TextConfigWindowQtTest, CtrlEnterWithoutASheetSaysWhatToOpen) {
  AddProjectWord("WOD", "wodociąg");
  for (const ui::ControlId& shown : {ctl::FormSiec.Showing, ctl::FormTrasa.Showing, ctl::FormOdcinki.Showing,
                                     ctl::FormObiekty.Showing})
    ASSERT_FALSE(P().Controls.Checked(shown));
  TextConfigWindow* w = OpenByKey();
  ASSERT_NE(w, nullptr);
  ClickTab(0);
  ASSERT_NO_FATAL_FAILURE(SelectCell("WOD", field::Opis1));
  quiet.ClearCalls();
  CtrlEnter();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Uwaga !|Przepisanie tej wartości możliwe jest tylko do pola Opis.|"
                                               "Należy najpierw otworzyć właściwą tabelę."}));
  QApplication::processEvents();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  // The utilities' tab names its own table.
  ClickTab(1);
  quiet.ClearCalls();
  if (P().DM->CfgTxt.IsEmpty()) {
    data::BusyScope busy(P());
    P().DM->CfgTxt.Append();
    P().DM->CfgTxt.Fields(field::ID).SetString("Kabel");
    P().DM->CfgTxt.Post();
  }
  CtrlEnter();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Uwaga !|Przepisanie tej wartości możliwe jest tylko do tabeli "
                                               "Uzbrojenie.|Należy najpierw otworzyć właściwą tabelę w grupie OBIEKTY."}));
  EXPECT_TRUE(Window() && Window()->isVisible());
  Window()->close();
}

}  // namespace

// With help on, leaving the plan keeps its docked generator and with it the plan's keys switched
// off; the descriptions window closing gives the shown plan its keys back.
TEST_F(TextConfigWindowQtTest, ClosedItGivesTheShownPlanItsKeysBack) {
  view::qt::SheetPane* pane = OpenSheetPane("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  auto* generator = pane->window()->findChild<QPushButton*>("SBGenerator");
  ASSERT_NE(generator, nullptr);
  QTest::mouseClick(generator, Qt::LeftButton);
  ASSERT_FALSE(pane->ShortcutsEnabled()) << "the docked generator takes the plan's keys";
  Main().Help().Toggle();
  ASSERT_TRUE(Main().Help().On());
  TextConfigWindow* window = OpenByKey();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(pane->ShortcutsEnabled());
  window->close();
  EXPECT_TRUE(WaitUntil([&] { return pane->ShortcutsEnabled(); }, 3000));
  Main().Help().Toggle();
}
