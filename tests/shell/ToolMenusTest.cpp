// The tool bar's popups: what each menu holds, that an item showing a key runs what that key runs,
// and the items with behaviour of their own (the last file, the stored defaults, the web pages, the
// companion program, the manuals folder, the placement panel).
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "MainFormFixture.h"
#include "data/ControlNames.h"
#include "shell/MainCommands.h"
#include "shell/ToolMenus.h"
#include "statements/StatementDriver.h"

namespace shelltest {
namespace {

using shell::MenuItem;
using shell::ToolMenu;

// The visible items of a menu as "caption [key]", submenus as "submenu > caption".
std::vector<std::string> Shown(ToolMenu menu) {
  std::vector<std::string> out;
  for (const MenuItem& i : shell::ToolMenuItems()) {
    if (i.Menu != menu || i.Hidden) continue;
    // Submenu and Key are C strings tested by their first character, so an item without one has an
    // empty string, not null. With both set the result reads "Zapisz w Archiwum > Zapisz bieżący
    // temat [Ctrl+F2]"; an item that has no caption either comes out as "", as after the F3 item.
    std::string s = *i.Submenu ? std::string(i.Submenu) + " > " : "";
    s += i.Caption;
    if (*i.Key) s += std::string(" [") + i.Key + "]";
    out.push_back(s);
  }
  return out;
}

// The vectors are compared whole, so a missing, added or moved item fails its menu. In the help
// menu "F1" and "Ctrl+F1" stand inside the captions without brackets: those items have an empty
// Key, and the test of the key items below passes over them.
TEST(ToolMenuTableTest, EveryMenuHoldsItsItemsInOrder) {
  const std::map<ToolMenu, std::vector<std::string>> expected = {
      {ToolMenu::Files,
       {"Nowy temat (projekt) [Ctrl+F3]", "Otwórz istniejący temat [F3]", "", "Dołącz istniejący temat",
        "Zapisz bieżący temat [F2]", "&Zapisz jako...", "Eksport bieżącego projektu ...",
        "Zapisz w Archiwum > Zapisz bieżący temat [Ctrl+F2]", "Zapisz w Archiwum > &Zapisz jako...",
        "Profil podłużny [F4]", "Plan sytuacyjny [Ctrl+F4]", "Eksport do programu HYLO", "&Koniec [Alt+F4]"}},
      {ToolMenu::Edit,
       {"Zapisz punkt przywracania [Ctrl+Tab]", "Cofnij [Alt+Backspace]", "Dalej [Shift+Alt+Backspace]"}},
      {ToolMenu::Config,
       {"Ścieżki dostępu ...", "Rysunek [Ctrl+F9]", "Opcje [Ctrl+F10]", "Tabela [Ctrl+F11]", "Wartości [Ctrl+F12]",
        "Konfiguracja stanowiska ...", "Rozmieszczenie formularzy ...", "Zapis &parametrów globalnych ..."}},
      {ToolMenu::Reports,
       {"Zestawienie &opisów", "&Bilans ilościowy", "&Zestawienie węzłów", "&Roboty ziemne", "Studnie typowe", "Elementy studni",
        "Kontrola tematu", "Do weryfikacji ..."}},
      {ToolMenu::Help,
       {"&Opis programu                             F1", "&Szybki dostęp                      Ctrl+F1",
        "Wykorzystanie &klawiatury", "Charakterystyka projektu", "Ilustracja &wprowadzania danych ...",
        "Folder z instrukcjami w formacie PDF ...", "Od czego zacząć - szkolenie na WWW >>", "Aktualności >>",
        "O &programie ..."}},
  };
  for (const auto& [menu, items] : expected) EXPECT_EQ(Shown(menu), items) << static_cast<int>(menu);
  // Names have to be unique over all menus, not just within one, since FindMenuItem and Run can be
  // given nothing but the name. insert() yields false in second for a name already seen.
  std::set<std::string> names;
  for (const MenuItem& i : shell::ToolMenuItems()) EXPECT_TRUE(names.insert(i.Name).second) << i.Name;
}

TEST(ToolMenuTableTest, MakerPagesAndTheCompanionProgram) {
  EXPECT_EQ(shell::MakerPageUrl("example.org", shell::kTrainingPage), "http://example.org/ilustracje.htm");
  EXPECT_EQ(shell::MakerPageUrl("127.0.0.1:8080", shell::kNewsPage), "http://127.0.0.1:8080/informacje.htm");
  for (const char* host : {"", "a b", "x/../y", "host;rm"}) EXPECT_FALSE(shell::MakerPageUrl(host, shell::kNewsPage)) << host;

  const fs::path dir = FreshFolder("menus-companion");
  EXPECT_FALSE(shell::WellDesignProgram(dir)) << "no program";
  EXPECT_FALSE(shell::WellDesignProgram("")) << "no folder";
  const fs::path program = dir / shell::kWellDesignProgram;
  std::ofstream(program) << "#!/bin/sh\n";
  // Replaces the file's permissions, so no execute bit is left whatever it was created with; the
  // add option below then sets the owner's execute bit on top of these.
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(shell::WellDesignProgram(dir)) << "a file that cannot run";
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(shell::WellDesignProgram(dir), program);
  // A folder normally has execute bits itself, so a test of the permissions is not enough and the
  // kind of the entry has to count too. The file goes first because a folder cannot be created
  // under its name.
  fs::remove(program);
  fs::create_directory(program);
  EXPECT_FALSE(shell::WellDesignProgram(dir)) << "a folder of that name";
}

class ToolMenusTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
  }
  // Kept apart from SetUp so that a test can change the stored configuration before the program
  // starts. The order is fixed by the references: the commands need the started form, and the menu
  // needs both. The hooks set here write to log in place of opening something, so tests can
  // compare what ran and in which order.
  void StartMenus() {
    Start();
    commands = std::make_unique<shell::TMainCommands>(*form);
    menu = std::make_unique<shell::TFormMenu>(*form, *commands);
    menu->ToggleFolderSettings = [this] { log.push_back("folders"); };
    menu->ShowWorkstationPanel = [this](int n) {
      log.push_back("panel " + std::to_string(n) + (P().BusyFlag ? " busy" : ""));
    };
    menu->FocusProjectGrid = [this] { log.push_back("grid"); };
    menu->OpenManualsFolder = [this](const fs::path& data) {
      log.push_back("manuals " + data.string());
      return true;
    };
    menu->OpenWebPage = [this](const std::string& url) {
      log.push_back("web " + url);
      return true;
    };
    menu->StartProgram = [this](const fs::path& program, const std::vector<std::string>& args) {
      log.push_back("start " + program.string() + " args " + std::to_string(args.size()));
      return true;
    };
    shell.ClearCalls();
  }
  void TearDown() override {
    // The menu refers to the commands and both refer to the form, so they go in this order before
    // the fixture ends the form.
    menu.reset();
    commands.reset();
    MainFormFixture::TearDown();
  }
  const MenuItem& Item(const char* name) {
    const MenuItem* i = shell::FindMenuItem(name);
    EXPECT_NE(i, nullptr) << name;
    return *i;
  }
  std::unique_ptr<shell::TMainCommands> commands;
  std::unique_ptr<shell::TFormMenu> menu;
  std::vector<std::string> log;
};

TEST_F(ToolMenusTest, AnItemShowingAKeyRunsWhatTheKeyRunsAndIsLiveExactlyWhenTheKeyIs) {
  StartMenus();
  // With commands on and then off, each item with a key is compared with the command bound to the
  // same key text. Apart from the restore point the reference is commands->Enabled, so the test
  // holds no list of its own of which command is live when.
  for (const bool commandsOn : {true, false}) {
    form->CommandsEnabled = commandsOn;
    for (const MenuItem& i : shell::ToolMenuItems()) {
      if (!*i.Key) continue;
      SCOPED_TRACE(i.Name);
      const shell::MainCommandEntry* key = nullptr;
      for (const shell::MainCommandEntry& e : shell::MainCommandTable())
        if (std::string(e.Key) == i.Key) key = &e;
      ASSERT_NE(key, nullptr) << "the main window binds " << i.Key;
      // The restore point's key stays live for its hint; the menu item only while a point can be
      // saved (at the start: the history is empty).
      const bool live = key->Command == shell::MainCommand::RestorePoint
                            ? commandsOn && form->Program().Restore.SaveEnabled
                            : commands->Enabled(key->Command);
      EXPECT_EQ(menu->Enabled(i), live);
      if (!live || key->Command == shell::MainCommand::Quit || key->Command == shell::MainCommand::Open ||
          key->Command == shell::MainCommand::NewFile || key->Command == shell::MainCommand::DrawProfile ||
          key->Command == shell::MainCommand::DrawPlan || key->Command == shell::MainCommand::Save ||
          key->Command == shell::MainCommand::TemporaryCopy || key->Command == shell::MainCommand::RestorePoint)
        continue;  // the file, drawing and history commands have their own tests; here only the dispatch
      // A relative count, because the counter goes on over the whole loop. One run more together
      // with LastRun shows that the item went through TMainCommands once, and with the right
      // command.
      const uint64_t runs = commands->RunCount();
      menu->Run(i);
      EXPECT_EQ(commands->RunCount(), runs + 1);
      EXPECT_EQ(commands->LastRun(), key->Command);
    }
  }
  // The dispatch of the file commands, through the ones that ask nothing of an empty file.
  form->CommandsEnabled = true;
  const uint64_t runs = commands->RunCount();
  menu->Run("Koniec1");
  EXPECT_EQ(commands->RunCount(), runs + 1);
  EXPECT_EQ(commands->LastRun(), shell::MainCommand::Quit);
  EXPECT_TRUE(host.closeRequested);
}

// StartMenus sets no hook for these windows. Tests below give Pomoc1, Raport1, ZestawienieOpisy,
// Roboty, Bilans and Wykaz theirs and find them live, so these six are disabled as long as nothing
// stands behind them.
TEST_F(ToolMenusTest, LaterWindowsAreDisabledAndRunNothing) {
  StartMenus();
  for (const char* name : {"Cofnij1", "Dalej1", "Rysunek",
                           "Wartosci", "ZestawienieOpisy", "Bilans", "Wykaz", "Roboty", "Raport1", "Doweryfikacji1",
                           "Pomoc1", "PlanProgramu1", "Klawiatura1", "Start1", "AutoVodura1", "Elementy_studni1",
                           "PodrecznikAdaptacyjny1"}) {
    EXPECT_FALSE(menu->Enabled(Item(name))) << name;
    // Run is called although the item is disabled: it has to check for itself and return without a
    // box, a hook or a command.
    menu->Run(name);
  }
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(shell.Calls().empty());
}

// The help items run their windows once the main window provides them; the demonstration's two
// items wait while the commands are off, the help keys do not.
TEST_F(ToolMenusTest, HelpItemsRunTheirWindowsOnceProvided) {
  StartMenus();
  commands->ToggleHelpCallouts = [this] { log.push_back("F1"); };
  commands->ToggleQuickHelp = [this] { log.push_back("Ctrl+F1"); };
  menu->ToggleKeyboardHelp = [this] { log.push_back("keys"); };
  menu->ToggleTraining = [this](bool list) { log.push_back(list ? "demo" : "notes"); };
  // whileBusy is what Enabled should give with the commands off; of the five cases it is true for
  // Klawiatura1 alone. Pomoc1 and PlanProgramu1 reach hooks of the commands object, the other
  // three reach hooks of the menu.
  const struct {
    const char* item;
    const char* ran;
    bool whileBusy;
  } cases[] = {{"Pomoc1", "F1", false},
               {"PlanProgramu1", "Ctrl+F1", false},
               {"Klawiatura1", "keys", true},
               {"Start1", "notes", false},
               {"AutoVodura1", "demo", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    form->CommandsEnabled = false;
    EXPECT_EQ(menu->Enabled(Item(c.item)), c.whileBusy);
    form->CommandsEnabled = true;
    ASSERT_TRUE(menu->Enabled(Item(c.item)));
    log.clear();
    menu->Run(c.item);
    EXPECT_EQ(log, std::vector<std::string>{c.ran});
  }
}

// "Kontrola tematu" asks for its window; "Eksport do programu HYLO" writes the current project's
// file into the text output folder. Both wait while the commands are off.
TEST_F(ToolMenusTest, TheProjectCheckAndTheExchangeFileWhileCommandsAreOn) {
  StartMenus();
  menu->ShowProjectCheck = [this] { log.push_back("check"); };
  form->TextFolder = folder / "DANE-HYLO";
  // Off comes first, so both items are run twice but may act once: two entries in log would mean
  // that the first pass got through.
  for (const bool commandsOn : {false, true}) {
    form->CommandsEnabled = commandsOn;
    EXPECT_EQ(menu->Enabled(Item("Raport1")), commandsOn);
    EXPECT_EQ(menu->Enabled(Item("EksportdoprogramuHYLO1")), commandsOn);
    menu->Run("Raport1");
    menu->Run("EksportdoprogramuHYLO1");
  }
  EXPECT_EQ(log, std::vector<std::string>{"check"});
  EXPECT_TRUE(fs::is_regular_file(form->TextFolder / "Projekt1.pro"));
  EXPECT_EQ(shell.HintStripText(), "Plik dla programu HYLO:   " + (form->TextFolder / "Projekt1.pro").string());
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
}

TEST_F(ToolMenusTest, TheDescriptionsListItemTogglesItsWindowWhileCommandsAreOn) {
  StartMenus();
  menu->ToggleDescriptionsList = [this] { log.push_back("descriptions"); };
  for (const bool commandsOn : {false, true}) {
    form->CommandsEnabled = commandsOn;
    EXPECT_EQ(menu->Enabled(Item("ZestawienieOpisy")), commandsOn);
    menu->Run("ZestawienieOpisy");
  }
  EXPECT_EQ(log, std::vector<std::string>{"descriptions"});
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
}

TEST_F(ToolMenusTest, TheEarthworksItemOpensItsWindowWhileCommandsAreOn) {
  StartMenus();
  // This window's hook belongs to the statements' state of the program, not to the menu. Setting
  // it is what makes the item live: in LaterWindowsAreDisabledAndRunNothing the same item has no
  // hook and is disabled.
  statements::StatementState(P()).Window(statements::TStatementKind::Earthworks).Show = [this] {
    log.push_back("earthworks");
  };
  for (const bool commandsOn : {false, true}) {
    form->CommandsEnabled = commandsOn;
    EXPECT_EQ(menu->Enabled(Item("Roboty")), commandsOn);
    menu->Run("Roboty");
  }
  EXPECT_EQ(log, std::vector<std::string>{"earthworks"});
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
}

TEST_F(ToolMenusTest, TheBalanceAndNodeListItemsOpenTheirWindowsWhileCommandsAreOn) {
  StartMenus();
  const struct {
    const char* item;
    statements::TStatementKind kind;
  } cases[] = {{"Bilans", statements::TStatementKind::Balance}, {"Wykaz", statements::TStatementKind::NodeList}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // c is captured by copy, because the hook stays stored after the loop has moved on. Each kind
    // has its own window, so a mix-up of the two would show as a wrong name or order in log.
    statements::StatementState(P()).Window(c.kind).Show = [this, c] { log.push_back(c.item); };
    for (const bool commandsOn : {false, true}) {
      form->CommandsEnabled = commandsOn;
      EXPECT_EQ(menu->Enabled(Item(c.item)), commandsOn);
      menu->Run(c.item);
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Bilans", "Wykaz"}));
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
}

TEST_F(ToolMenusTest, TheLastFileThatIsGoneGivesTheLoggedBoxAndOpensNothing) {
  // shown is the folder, a slash, the title and ".db" joined: "" and "" give "/.db",
  // "/tmp/wdl-none" and "sieć" give "/tmp/wdl-none/sieć.db".
  const struct {
    const char *folder, *title, *shown;
  } cases[] = {
      {"", "", "/.db"},                                    // nothing stored: folder and name joined, both empty
      {"/tmp/wdl-none", "sieć", "/tmp/wdl-none/sieć.db"},  // stored, but the file is gone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    StartMenus();
    // As the start leaves them: the stored folder and name, and the item's caption.
    tables::Cursor& cfg = P().DMC->Config;
    cfg.First();
    cfg.Edit();
    cfg.FieldByName("Txt2").SetString(c.folder);
    cfg.FieldByName("Txt3").SetString(c.title);
    cfg.Post();
    P().Controls.SetText(ctl::FormMain.OstatniPlik, *c.folder ? std::string(c.folder) + "/" + c.title : "");
    // With nothing stored the item is not offered: its caption would be a bare "/".
    EXPECT_EQ(menu->Shown(Item("OstatniPlik")), *c.folder != '\0');
    const std::string before = P().File.FilePath;
    // Run in the first case too, where the item is not offered, so the missing file is caught by
    // the command itself and not only by hiding the item.
    menu->Run("OstatniPlik");
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("Uwaga! / ") + c.shown});
    ASSERT_FALSE(shell.Calls().empty());
    EXPECT_EQ(shell.Calls().back().line2, shell::kFileNotFound);
    EXPECT_EQ(P().File.FilePath, before);
    Stop();
  }
}

TEST_F(ToolMenusTest, StoringTheDefaultsAsksFirstAndStoresOnlyOnYes) {
  StartMenus();
  // The answer is queued before the run because the question is answered from the queue while Run
  // is still under way.
  shell.QueueAnswer(ui::TModalAnswer::No);
  menu->Run("Zapisparametrwglobalnych1");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(shell.Calls().front().line1, "Czy zapisać parametry bieżącego projektu");
  EXPECT_EQ(shell.Calls().front().line2.rfind("jako domyślne dla zestawu:  ", 0), 0u);
  EXPECT_NE(shell.HintStripText().rfind("Parametry bieżącego projektu zostały zapisane", 0), 0u) << "nothing stored";

  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  menu->Run("Zapisparametrwglobalnych1");
  EXPECT_EQ(shell.HintStripText().rfind("Parametry bieżącego projektu zostały zapisane", 0), 0u);
}

TEST_F(ToolMenusTest, WebPagesNeedTheMakersHost) {
  StartMenus();
  EXPECT_FALSE(menu->Enabled(Item("Material")));
  EXPECT_FALSE(menu->Enabled(Item("Aktualnoci1")));
  menu->Run("Material");
  EXPECT_TRUE(log.empty());
  Stop();

  // The host is stored in Txt9 of the configuration while the program is stopped, so the second
  // start finds it. The first start had none, and both items were disabled.
  SetConfig(folder, {{"Txt9", std::string("example.org")}});
  StartMenus();
  menu->Run("Material");
  menu->Run("Aktualnoci1");
  EXPECT_EQ(log, (std::vector<std::string>{"web http://example.org/ilustracje.htm", "web http://example.org/informacje.htm"}));
}

TEST_F(ToolMenusTest, TheCompanionProgramStartsOnlyFromTheProgramsOwnFolder) {
  StartMenus();
  // A program of that name in the data folder (which may be shared) is never started.
  const fs::path planted = folder / shell::kWellDesignProgram;
  std::ofstream(planted) << "#!/bin/sh\n";
  fs::permissions(planted, fs::perms::owner_all);
  // The program folder is empty here and differs from the data folder. The planted file could run,
  // so only its place explains the disabled item; a search that also looked into the data folder
  // would fail the test.
  menu->ProgramFolder = FreshFolder("menus-program");
  EXPECT_FALSE(menu->Enabled(Item("Studnie_typowe1")));
  menu->Run("Studnie_typowe1");
  EXPECT_TRUE(log.empty());

  const fs::path own = menu->ProgramFolder / shell::kWellDesignProgram;
  std::ofstream(own) << "#!/bin/sh\n";
  fs::permissions(own, fs::perms::owner_all);
  // The program was not started again: the item became live through the new file alone, so the
  // folder is looked at when Enabled is asked and not once at the start.
  ASSERT_TRUE(menu->Enabled(Item("Studnie_typowe1")));
  menu->Run("Studnie_typowe1");
  EXPECT_EQ(log, std::vector<std::string>{"start " + own.string() + " args 0"});
}

TEST_F(ToolMenusTest, FoldersPanelsAndManuals) {
  StartMenus();
  // Five items give eight entries: Path1 one, each of the three panels its number and then "grid",
  // and Instrukcje2 one. Only panel 2 is shown with the busy flag set, and the focus goes to the
  // project grid after each panel.
  for (const char* name : {"Path1", "KonfigStanowiska", "Formularze1", "Oprogramie1", "Instrukcje2"}) menu->Run(name);
  EXPECT_EQ(log, (std::vector<std::string>{"folders", "panel 1", "grid", "panel 2 busy", "grid", "panel 3", "grid",
                                           "manuals " + folder.string()}));
  EXPECT_FALSE(P().BusyFlag) << "the placement panel's busy flag is cleared after it";
  EXPECT_EQ(shell.HintStripKind(), ui::kHintTip);
  EXPECT_EQ(shell.HintStripText(),
            "Instrukcje w formacie PDF znajdują sie w katalogu: " + (folder / "INSTRUKCJE").string());
}

TEST_F(ToolMenusTest, FileItemsWaitWhileTheCommandsAreOff) {
  StartMenus();
  form->CommandsEnabled = false;
  // Even an item that would ask or show a box first does neither here: with the commands off Run
  // returns before any shell call. Zapisparametrwglobalnych1, for one, puts a question in
  // StoringTheDefaultsAsksFirstAndStoresOnlyOnYes.
  for (const char* name : {"OstatniPlik", "Importpliku1", "Zapiszjako1", "Eksportbiecegoprojektu1", "ZapiszJakoArch",
                           "Zapisparametrwglobalnych1", "Zapisz1", "Nowy1"}) {
    EXPECT_FALSE(menu->Enabled(Item(name))) << name;
    menu->Run(name);
  }
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_EQ(commands->RunCount(), 0u) << "no command of the key set ran";
}

}  // namespace
}  // namespace shelltest
