// The settings data modules: the configuration folder made from the templates, and the guards
// and change events of the default-value sets (Zestaw: the sets, Dane: their rows) as the
// text-configuration window uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "DataFixture.h"
#include "data/ControlNames.h"
#include "data/SettingsResources.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"

namespace {

namespace fs = std::filesystem;
using ui::ShellCall;
using ui::TModalAnswer;
using tables::Cursor;
using tables::Value;

// ---- the configuration folder

class ConfigFolderTest : public datatest::DataFixture {
 protected:
  bool StartModules() const override { return false; }
  fs::path Konfig() const { return folder / std::string(data::kConfigFolderName); }
  fs::path Staging() const { return folder / (std::string(data::kConfigFolderName) + ".new"); }
};

TEST_F(ConfigFolderTest, MissingFolderIsMadeFromTheTemplates) {
  ASSERT_FALSE(fs::exists(Konfig()));
  P().DMC->SetConfigTableFolder();
  EXPECT_EQ(P().ConfigFolder, Konfig());
  for (const char* t : {"CONFIG.DB", "CONFIG1.DB", "Config2.DB", "Config3.DB", "CONFIG4.DB", "Config21.db",
                        "Config36.db"})
    EXPECT_TRUE(fs::exists(Konfig() / t)) << t;
  EXPECT_FALSE(fs::exists(Staging()));
  P().DMC->Config.Open();
  EXPECT_EQ(P().DMC->Config.RecordCount(), 1);  // the shipped settings row
  EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(ConfigFolderTest, ExistingFolderIsLeftAsItIs) {
  fs::create_directories(Konfig());
  fs::copy_file(folder / std::string(data::kTemplateFolderName) / "CONFIG.DB", Konfig() / "CONFIG.DB");
  std::ofstream(Konfig() / "note.txt") << "mine";
  P().DMC->SetConfigTableFolder();
  EXPECT_TRUE(fs::exists(Konfig() / "note.txt"));
  EXPECT_FALSE(fs::exists(Konfig() / "CONFIG1.DB"));  // nothing copied into an existing folder
  P().DMC->Config.Open();
  EXPECT_TRUE(P().DMC->Config.Active());
}

// A copy that fails has told the user; the start-up ends silently and leaves no folder that the
// next start would take for a complete one.
TEST_F(ConfigFolderTest, FailedCopyLeavesNoFolder) {
  // The set's last template unreadable (a folder in its place), the ones before it copied.
  const fs::path tmpl = folder / std::string(data::kTemplateFolderName) / "Config36.db";
  const fs::path aside = folder / "Config36.db";
  fs::rename(tmpl, aside);
  fs::create_directory(tmpl);
  EXPECT_THROW(P().DMC->SetConfigTableFolder(), tables::SilentAbort);
  ASSERT_EQ(shell.Calls().size(), 1u);
  const ShellCall& box = shell.Calls()[0];
  EXPECT_EQ(box.kind, ShellCall::Kind::MessageBox);
  EXPECT_EQ(box.caption, "Problem zewnętrzny!");
  EXPECT_EQ(box.line1, "Niemożliwe przekazanie danych do bazy Cfg");
  EXPECT_EQ(box.line2, "Program należy uruchomić ponownie.");
  EXPECT_TRUE(P().FatalCloseArmed);
  EXPECT_FALSE(fs::exists(Konfig()));
  EXPECT_FALSE(fs::exists(Staging()));
  // The next try copies again.
  fs::remove(tmpl);
  fs::rename(aside, tmpl);
  P().DMC->SetConfigTableFolder();
  EXPECT_TRUE(fs::exists(Konfig() / "CONFIG.DB"));
  EXPECT_TRUE(fs::exists(Konfig() / "Config36.db"));
}

TEST_F(ConfigFolderTest, DefaultSetFolderCreatesNothing) {
  P().DMT->SetDefaultSetTableFolder();
  EXPECT_FALSE(fs::exists(Konfig()));
  P().DMC->SetConfigTableFolder();
  P().DMT->SetDefaultSetTableFolder();  // again, once the folder is there: cascades now register
  P().DMT->Zestaw.Open();
  P().DMT->Dane.Open();
  EXPECT_EQ(P().DMT->Zestaw.GetTable(), P().Session.Open(Konfig()).Loaded("Config2.DB"));
}

// ---- the default-value sets

class DefaultSetsTest : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Z().Open();
    D().Open();
    D().EmptyTable();
    Z().EmptyTable();
    Z().Refresh();
    D().Refresh();
  }

  Cursor& Z() { return P().DMT->Zestaw; }
  Cursor& D() { return P().DMT->Dane; }

  void Window(bool exists, int tab = 0) {
    P().Controls.SetChecked(ctl::FormTxt.exists, exists);
    P().Controls.SetItemIndex(ctl::FormTxt.TabControl1, tab);
  }

  // Sets and rows as code writes them (BusyFlag set).
  void AddSet(const std::string& name) {
    datatest::Busy busy(P());
    Z().Append();
    Z().FieldByName("NrZest").SetString(name);
    Z().Post();
  }
  void AddRow(const std::string& set, int category, const std::string& id, const std::string& opis2 = "",
              int bucket = 0) {
    datatest::Busy busy(P());
    ASSERT_TRUE(Z().FindKey({set}));
    D().Append();
    D().FieldByName("N1").SetInteger(category);
    D().FieldByName("N2").SetInteger(bucket);
    D().FieldByName("N9").SetString(id);
    D().FieldByName("N40").SetString(opis2);
    D().Post();
  }
  // Rows of every set: "set/id".
  std::vector<std::string> AllRows() {
    Cursor all("all");
    all.SetTable(P().ConfigDb(), "Config3.DB");
    all.Open();
    std::vector<std::string> out;
    for (all.First(); !all.Eof(); all.Next())
      out.push_back(all.FieldByName("NrZest").AsString() + "/" + all.FieldByName("N9").AsString());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Set names in alphabetical order (the table's own order follows its sort order).
  std::vector<std::string> SetNames() {
    std::vector<std::string> out;
    Cursor all("names");
    all.SetTable(P().ConfigDb(), "Config2.DB");
    all.Open();
    for (all.First(); !all.Eof(); all.Next()) out.push_back(all.FieldByName("NrZest").AsString());
    std::sort(out.begin(), out.end());
    return out;
  }
  const ShellCall* LastBox() { return shell.Calls().empty() ? nullptr : &shell.Calls().back(); }
};

TEST_F(DefaultSetsTest, InsertIsRefusedWhileThereIsNoSet) {
  EXPECT_THROW(D().Insert(), tables::SilentAbort);
  EXPECT_EQ(D().State(), tables::DataSetState::Browse);
  ASSERT_EQ(shell.Calls().size(), 1u);
  const ShellCall& box = shell.Calls()[0];
  EXPECT_EQ(box.kind, ShellCall::Kind::MessageBox);
  EXPECT_EQ(box.caption, "Uwaga !");
  EXPECT_EQ(box.line1, "Polecenie niedostępne:");
  EXPECT_EQ(box.line2, "Tabela ZESTAW jest pusta.");
  EXPECT_FALSE(box.logged);

  // A set still without a name counts as none.
  Z().Append();
  EXPECT_THROW(D().Insert(), tables::SilentAbort);
  Z().Cancel();

  // Code may insert (it sets the busy flag).
  {
    datatest::Busy busy(P());
    D().Insert();
    EXPECT_EQ(D().State(), tables::DataSetState::Insert);
    D().Cancel();
  }
  AddSet("Mój");
  shell.ClearCalls();
  D().Insert();
  EXPECT_EQ(D().State(), tables::DataSetState::Insert);
  EXPECT_TRUE(shell.Calls().empty());
  D().Cancel();
}

TEST_F(DefaultSetsTest, RowsMarkedAsFixedCannotBeEdited) {
  AddSet("S");
  struct Case {
    int category;
    const char* opis2;
    bool refused;
  } cases[] = {
      {2, "---", true}, {3, "---", true},  // fittings and segments
      {1, "---", false}, {4, "---", false}, {0, "---", false}, {5, "---", false},
      {2, "--", false}, {3, "", false},    {2, "--- ", false},
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string id = "ID" + std::to_string(++n);
    AddRow("S", k.category, id, k.opis2);
    ASSERT_EQ(D().FieldByName("N9").AsString(), id);
    if (k.refused) {
      EXPECT_THROW(D().Edit(), tables::SilentAbort) << k.category << " " << k.opis2;
      EXPECT_EQ(D().State(), tables::DataSetState::Browse);
    } else {
      EXPECT_NO_THROW(D().Edit()) << k.category << " " << k.opis2;
      EXPECT_EQ(D().State(), tables::DataSetState::Edit);
      D().Cancel();
    }
  }
  // Code is refused too: the mark protects the row, not the user.
  AddRow("S", 2, "Z", "---");
  datatest::Busy busy(P());
  EXPECT_THROW(D().Edit(), tables::SilentAbort);
}

TEST_F(DefaultSetsTest, DeletingARowAsksWhileTheWindowIsOpen) {
  AddSet("S");
  const std::pair<int, const char*> tabs[] = {
      {0, "Potwierdzenie usunięcia z zestawu słownika"},  {1, "Potwierdzenie usunięcia z zestawu uzbrojenia"},
      {2, "Potwierdzenie usunięcia z zestawu armatury"},  {3, "Potwierdzenie usunięcia z zestawu elementów"},
      {4, "Potwierdzenie usunięcia z zestawu odcinków"},  {5, "Potwierdzenie usunięcia z zestawu studni"},
      {6, "Potwierdzenie usunięcia"},                     {-1, "Potwierdzenie usunięcia"},
  };
  for (const auto& [tab, line] : tabs) {
    AddRow("S", 1, "Zasuwa");
    Window(true, tab);
    shell.ClearCalls();
    shell.QueueAnswer(TModalAnswer::No);
    EXPECT_THROW(D().Delete(), tables::SilentAbort);
    EXPECT_EQ(D().RecordCount(), 1);
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->kind, ShellCall::Kind::AskYesNo);
    EXPECT_EQ(LastBox()->caption, "Uwaga !");
    EXPECT_EQ(LastBox()->line1, line);
    EXPECT_EQ(LastBox()->line2, "rekordu o nazwie: Zasuwa");
    shell.QueueAnswer(TModalAnswer::Yes);
    D().Delete();
    EXPECT_EQ(D().RecordCount(), 0) << tab;
  }
  // Closing the box is no answer of yes.
  AddRow("S", 1, "Zasuwa");
  shell.QueueExit(ui::BoxExit::Closed);
  EXPECT_THROW(D().Delete(), tables::SilentAbort);
  // Without the window, or from code: no question.
  Window(false);
  shell.ClearCalls();
  D().Delete();
  AddRow("S", 1, "Zasuwa");
  Window(true);
  {
    datatest::Busy busy(P());
    D().Delete();
  }
  EXPECT_EQ(D().RecordCount(), 0);
  EXPECT_TRUE(shell.Calls().empty());
}

// The category follows the tab and the bucket the key: the letter, or the pipe size on "ODCINKI".
TEST_F(DefaultSetsTest, KeyChangeSetsCategoryAndBucket) {
  AddSet("S");
  struct Case {
    int tab;
    const char* id;
    int category, bucket;
  } cases[] = {
      {0, "Zasuwa", 0, 25},   {0, "zasuwa", 0, 25},  {0, "1abc", 0, -1},    {0, "Łuk", 0, -1},
      {1, "Kabel", 1, 10},    {2, "Hydrant", 2, 7},  {3, "Kratka", 4, 10},  {4, "DN 200", 3, 200},
      {4, "PE 110x6,6", 3, 110}, {4, "160", 3, 160}, {4, "rura", 3, 0},     {5, "Studnia", 5, 18},
  };
  for (const Case& k : cases) {
    Window(true, k.tab);
    AddRow("S", 9, std::string("old") + k.id, "", 99);
    D().Edit();
    D().FieldByName("N9").SetString(k.id);
    EXPECT_EQ(D().State(), tables::DataSetState::Browse) << k.id;  // posted
    EXPECT_EQ(D().FieldByName("N1").AsInteger(), k.category) << k.id;
    EXPECT_EQ(D().FieldByName("N2").AsInteger(), k.bucket) << k.id;
    EXPECT_EQ(D().FieldByName("N9").AsString(), k.id);
    EXPECT_FALSE(P().BusyFlag);
    datatest::Busy busy(P());
    D().Delete();
  }
  // Any of the values does it, not only the key.
  Window(true, 4);
  AddRow("S", 9, "DN 300", "", 99);
  D().Edit();
  D().FieldByName("N39").SetString("rura kamionkowa");
  EXPECT_EQ(D().State(), tables::DataSetState::Browse);
  EXPECT_EQ(D().FieldByName("N2").AsInteger(), 300);
  // Without the window, or while code works, the values stay as they are.
  Window(false);
  D().Edit();
  D().FieldByName("N9").SetString("Zasuwa");
  EXPECT_EQ(D().State(), tables::DataSetState::Edit);
  EXPECT_EQ(D().FieldByName("N2").AsInteger(), 300);
  D().Cancel();
  Window(true, 0);
  {
    datatest::Busy busy(P());
    D().Edit();
    D().FieldByName("N9").SetString("Zasuwa");
    EXPECT_EQ(D().State(), tables::DataSetState::Edit);
    D().Cancel();
  }
}

TEST_F(DefaultSetsTest, DeletingASetDeletesAllItsRows) {
  AddSet("A");
  AddSet("B");
  AddRow("A", 1, "a1");
  AddRow("A", 2, "a2");
  AddRow("A", 2, "a3");
  AddRow("B", 1, "b1");
  // The window is closed and the rows cursor shows one category: every row of A still goes.
  Window(false);
  D().SetFilter("N1 = 1");
  D().SetFiltered(true);
  ASSERT_TRUE(Z().FindKey({std::string("A")}));
  Z().Delete();
  EXPECT_EQ(AllRows(), (std::vector<std::string>{"B/b1"}));
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_TRUE(D().Filtered());
  EXPECT_EQ(D().FilterText(), "N1 = 1");
  EXPECT_FALSE(P().BusyFlag);

  // With the rows cursor closed.
  D().Close();
  ASSERT_TRUE(Z().FindKey({std::string("B")}));
  Z().Delete();
  EXPECT_TRUE(AllRows().empty());
  EXPECT_FALSE(D().Active());
}

TEST_F(DefaultSetsTest, DeletingASetAsksWhileTheWindowIsOpen) {
  const std::pair<int, const char*> tabs[] = {
      {0, "Usunąć zestaw słownika o nazwie:"}, {1, "Usunąć zestaw uzbrojenia o nazwie:"},
      {2, "Usunąć zestaw armatury o nazwie:"}, {3, "Usunąć zestaw elementów o nazwie:"},
      {4, "Usunąć zestaw odcinków o nazwie:"}, {5, "Usunąć zestaw studni o nazwie:"},
      {9, "Usunąć zestaw o nazwie:"},
  };
  for (const auto& [tab, line] : tabs) {
    AddSet("+Ogólny");
    AddRow("+Ogólny", 0, "x");
    Window(true, tab);
    shell.ClearCalls();
    ASSERT_TRUE(Z().FindKey({std::string("+Ogólny")}));
    shell.QueueAnswer(TModalAnswer::No);
    EXPECT_THROW(Z().Delete(), tables::SilentAbort);
    EXPECT_EQ(AllRows(), (std::vector<std::string>{"+Ogólny/x"}));
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].kind, ShellCall::Kind::AskYesNo);
    EXPECT_EQ(shell.Calls()[0].caption, "Uwaga !");
    EXPECT_EQ(shell.Calls()[0].line1, line);
    EXPECT_EQ(shell.Calls()[0].line2, "+Ogólny ?");
    shell.QueueAnswer(TModalAnswer::Yes);
    Z().Delete();
    EXPECT_TRUE(AllRows().empty()) << tab;
    EXPECT_TRUE(SetNames().empty());
  }
}

// Only one set carries "+" (the set new projects take): naming another one so takes it away from
// the rest. Their rows follow the new names.
TEST_F(DefaultSetsTest, PlusRule) {
  AddSet("+Kanalizacja");
  AddSet("A+B");
  AddSet("Wodociąg");
  AddRow("+Kanalizacja", 0, "k1");
  AddRow("Wodociąg", 0, "w1");
  ASSERT_TRUE(Z().FindKey({std::string("Wodociąg")}));
  Z().Edit();
  Z().FieldByName("NrZest").SetString("+Wodociąg");
  EXPECT_EQ(Z().State(), tables::DataSetState::Browse);
  EXPECT_EQ(Z().FieldByName("NrZest").AsString(), "+Wodociąg");  // back on the renamed set
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"+Wodociąg", "A+B", "Kanalizacja"}));
  EXPECT_EQ(AllRows(), (std::vector<std::string>{"+Wodociąg/w1", "Kanalizacja/k1"}));
  EXPECT_EQ(D().RecordCount(), 1);  // the rows cursor shows the renamed set's rows
  EXPECT_FALSE(P().BusyFlag);

  // Every "+" goes, also inside a name; a name already taken gets a number.
  AddSet("+Gaz+owy");
  AddSet("Gazowy");
  ASSERT_TRUE(Z().FindKey({std::string("A+B")}));
  Z().Edit();
  Z().FieldByName("NrZest").SetString("+Nowy");
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"+Nowy", "Gazowy", "Gazowy 2", "Kanalizacja", "Wodociąg"}));
  EXPECT_EQ(Z().FieldByName("NrZest").AsString(), "+Nowy");

  // A name that does not begin with "+" changes nothing else.
  ASSERT_TRUE(Z().FindKey({std::string("Kanalizacja")}));
  Z().Edit();
  Z().FieldByName("NrZest").SetString("Kan+");
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"+Nowy", "Gazowy", "Gazowy 2", "Kan+", "Wodociąg"}));
  EXPECT_EQ(AllRows(), (std::vector<std::string>{"Kan+/k1", "Wodociąg/w1"}));
}

TEST_F(DefaultSetsTest, EmptyNameIsNotPosted) {
  AddSet("S");
  Z().Edit();
  Z().FieldByName("NrZest").SetString("");
  EXPECT_EQ(Z().State(), tables::DataSetState::Edit);
  EXPECT_FALSE(P().BusyFlag);
  Z().Cancel();
}

TEST_F(DefaultSetsTest, CurrentSetIsShownInTheWindow) {
  AddSet("+Ogólny");
  AddSet("Skróty");
  Window(true, 0);
  P().Controls.SetChecked(ctl::FormTxt.CBZestaw, true);
  P().Controls.SetItemIndex(ctl::FormTxt.RGStrona, 1);  // "z projektu do zestawu"
  Z().First();
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdb), "Zestaw: ");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdbiorca), "+Ogólny");
  Z().Next();
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdbiorca), "Skróty");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "");

  P().Controls.SetItemIndex(ctl::FormTxt.RGStrona, 0);  // "z zestawu do projektu"
  Z().First();
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "Zestaw: +Ogólny");
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelOdbiorca), "Skróty");

  // Not in default-set mode, or without the window: nothing changes.
  P().Controls.SetChecked(ctl::FormTxt.CBZestaw, false);
  Z().Next();
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "Zestaw: +Ogólny");
  P().Controls.SetChecked(ctl::FormTxt.CBZestaw, true);
  Window(false);
  Z().Next();
  EXPECT_EQ(P().Controls.Text(ctl::FormTxt.LabelInfo), "Zestaw: +Ogólny");
}

}  // namespace
