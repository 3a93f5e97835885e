// The folder settings: where the chooser starts, which picks are taken or refused (too long for
// the settings field, characters it cannot hold, the program's own folders for projects, also
// reached through a link or ".."), the manuals folder opened only as a folder, and the window's
// buttons updating the folder in use and CONFIG.DB without touching the process's working folder.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "MainFormFixture.h"
#include "shell/FolderSettings.h"

namespace {

namespace fs = std::filesystem;
using shell::FolderPick;

// A data folder with the program's folders, and a folder of the user's beside it.
class FolderRulesTest : public ::testing::Test {
 protected:
  // The tree gives one folder for each kind of answer: four folders that belong to the program,
  // PROJEKTY and RYSUNEK that do too but stay open for picks, and "moje projekty" beside the data
  // folder.
  void SetUp() override {
    root = shelltest::FreshFolder("folders");
    data = root / "dane";
    for (const char* f : {"FORMAT", "KONFIG", "BAZA/stare", "ZESTAW", "PROJEKTY", "RYSUNEK"})
      fs::create_directories(data / f);
    fs::create_directories(root / "moje projekty");
    // The link lies outside the data folder but leads into BAZA, so a check that compares path
    // text alone would take a pick through it for a folder of the user's.
    fs::create_directory_symlink(data / "BAZA", root / "skrót");
    // PROJEKTY and RYSUNEK are left off the list on purpose. The data folder itself is refused for
    // projects, yet a pick in PROJEKTY below it is taken, while a listed folder is refused
    // together with what lies below it, as BAZA/stare shows.
    own = {data, {data / "FORMAT", data / "KONFIG", data / "BAZA", data / "ZESTAW"}};
  }
  fs::path root, data;
  shell::ProgramFolders own;
};

TEST_F(FolderRulesTest, PicksTakenOrRefused) {
  // A folder of exactly 255 characters: root/x/aaa...
  const std::string long255(255 - (root / "x/").string().size(), 'a');
  // The filler length is 255 less the length of root/x/ with its slash, so root/x/ plus the filler
  // is 255 characters. Dropping 29 of them leaves 226, one too many for CDL, and dropping 30
  // leaves 225, which just fits. The temporary root must be short enough to leave at least 30
  // letters, or the subtraction or substr fails.
  const struct {
    int kind;
    std::optional<fs::path> chosen;
    FolderPick outcome;
    fs::path folder;
  } cases[] = {
      {1, std::nullopt, FolderPick::Cancelled, {}},
      {1, root / "moje projekty" / "projekt.db", FolderPick::Chosen, root / "moje projekty"},
      // A name that is itself a folder is that folder, not its parent.
      {1, root / "moje projekty", FolderPick::Chosen, root / "moje projekty"},
      {1, data / "PROJEKTY" / "projekt.db", FolderPick::Chosen, data / "PROJEKTY"},
      {1, data / "projekt.db", FolderPick::ProgramFolder, data},
      {2, data / "BAZA" / "projekt.db", FolderPick::ProgramFolder, data / "BAZA"},
      {3, data / "BAZA" / "stare" / "projekt.db", FolderPick::ProgramFolder, data / "BAZA" / "stare"},
      {1, data / "FORMAT" / "projekt.db", FolderPick::ProgramFolder, data / "FORMAT"},
      {1, data / "KONFIG" / "projekt.db", FolderPick::ProgramFolder, data / "KONFIG"},
      {1, data / "ZESTAW" / "projekt.db", FolderPick::ProgramFolder, data / "ZESTAW"},
      {1, data / "PROJEKTY" / ".." / "BAZA" / "projekt.db", FolderPick::ProgramFolder,
       data / "PROJEKTY" / ".." / "BAZA"},
      {1, root / "skrót" / "projekt.db", FolderPick::ProgramFolder, root / "skrót"},
      // Only project folders are kept out of the program's folders.
      {4, data / "rysunek.scr", FolderPick::Chosen, data},
      {8, data / "BAZA" / "dane.txt", FolderPick::Chosen, data / "BAZA"},
      // The settings field holds 255 characters (CDL's 225); a longer folder is refused.
      {1, root / "x" / (long255 + "a") / "projekt.db", FolderPick::TooLong, root / "x" / (long255 + "a")},
      {1, root / "x" / long255 / "projekt.db", FolderPick::Chosen, root / "x" / long255},
      {5, root / "x" / long255.substr(29) / "rysunek.cdl", FolderPick::TooLong, root / "x" / long255.substr(29)},
      {5, root / "x" / long255.substr(30) / "rysunek.cdl", FolderPick::Chosen, root / "x" / long255.substr(30)},
      // Polish letters count as one character each and are kept; others cannot be stored.
      {9, root / "ścieżki żółte" / "trasa.xyz", FolderPick::Chosen, root / "ścieżki żółte"},
      {9, root / "дороги" / "trasa.xyz", FolderPick::NotStorable, root / "дороги"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen->string() : "cancelled");
    // Kinds 1 to 3 are the project folders; the same pick can be refused for them and taken for
    // another kind, as the data folder is for 1 and 4.
    const shell::FolderChoice got = shell::JudgeChosenFile(c.kind, c.chosen, own);
    EXPECT_EQ(got.Outcome, c.outcome);
    // Paths compare element by element without touching the disk, so this also checks that the
    // folder comes back as it was picked: PROJEKTY/../BAZA is not shortened and the link is not
    // resolved, even though both were followed to reach the verdict.
    EXPECT_EQ(got.Folder, c.folder);
  }
}

// A folder that exists is used as it is. A missing one, a plain file and an empty path each fall
// back to the data folder, so the chooser has a real folder to open in.
TEST_F(FolderRulesTest, WhereTheChooserStarts) {
  std::ofstream(root / "plik.txt") << "x";
  const struct {
    fs::path current, start;
  } cases[] = {
      {root / "moje projekty", root / "moje projekty"},
      {root / "nie ma", data},
      {root / "plik.txt", data},
      {{}, data},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::ChooserStartFolder(c.current, data), c.start) << c.current;
}

TEST_F(FolderRulesTest, TheManualsFolderOpensOnlyAsAFolder) {
  // SetUp creates no INSTRUKCJE, so the first check sees the name missing. The later steps put a
  // file, a link to a file, a link to a folder and a real folder under that same name.
  EXPECT_EQ(shell::ManualsFolderToOpen(data), std::nullopt) << "missing";
  // With an empty data folder the joined name would be a relative path, looked up in whatever the
  // working folder happens to be.
  EXPECT_EQ(shell::ManualsFolderToOpen({}), std::nullopt);
  // A file (or a link to one) in its place would be run by the desktop: nothing is opened.
  std::ofstream(data / "INSTRUKCJE") << "#!/bin/sh\n";
  EXPECT_EQ(shell::ManualsFolderToOpen(data), std::nullopt) << "a file";
  // The name has to be free before each next step, because creating a link over an existing entry
  // throws. On a link, remove takes away the link and leaves its target.
  fs::remove(data / "INSTRUKCJE");
  std::ofstream(root / "program") << "#!/bin/sh\n";
  fs::create_symlink(root / "program", data / "INSTRUKCJE");
  EXPECT_EQ(shell::ManualsFolderToOpen(data), std::nullopt) << "a link to a file";
  fs::remove(data / "INSTRUKCJE");
  // A link to a folder opens that folder.
  fs::create_directory(root / "pdf");
  fs::create_directory_symlink(root / "pdf", data / "INSTRUKCJE");
  // The answer is the resolved target, root/pdf, and not the path of the link. The expected side
  // goes through canonical as well, since the temporary root may itself contain links.
  EXPECT_EQ(shell::ManualsFolderToOpen(data), fs::canonical(root / "pdf"));
  fs::remove(data / "INSTRUKCJE");
  fs::create_directory(data / "INSTRUKCJE");
  EXPECT_EQ(shell::ManualsFolderToOpen(data), fs::canonical(data / "INSTRUKCJE"));
}

// Browsing changes what is shown, B1Click returns that folder, and B3Click returns the one given
// to the constructor and shows it again. The second chooser browses twice, so stepping back by
// just one folder would fail the test.
TEST(FolderRowsTest, TheModalChooserLeavesTheBrowsedOrTheStartingFolder) {
  shell::TFormPath ok("/dane/start");
  ok.DirectoryListBox1Change("/dane/inny");
  EXPECT_EQ(ok.Shown(), "/dane/inny");
  EXPECT_EQ(ok.B1Click(), "/dane/inny");
  shell::TFormPath cancel("/dane/start");
  cancel.DirectoryListBox1Change("/dane/inny");
  cancel.DirectoryListBox1Change("/x");
  EXPECT_EQ(cancel.B3Click(), "/dane/start");
  EXPECT_EQ(cancel.Shown(), "/dane/start");
}

TEST(FolderRowsTest, TheWindowStandsCentredUnderTheCollapsedMainWindow) {
  // Left is mainLeft + (mainWidth - width) / 2 and top is mainTop + upperTop - 1. The first row
  // gives 12 + 400 / 2 = 212 and 0 + 80 - 1 = 79. In the second the window is wider than the main
  // one, so -500 + (-4) / 2 = -502 puts it further left, with no clamping to the screen.
  const struct {
    int mainLeft, mainTop, mainWidth, upperTop, width, left, top;
  } cases[] = {{12, 0, 1000, 80, 600, 212, 79}, {-500, 40, 1006, 61, 1010, -502, 100}};
  for (const auto& c : cases) {
    const shell::FolderWindowRect at = shell::FolderSettingsPlace(c.mainLeft, c.mainTop, c.mainWidth, c.upperTop, c.width);
    EXPECT_EQ(at.Left, c.left);
    EXPECT_EQ(at.Top, c.top);
  }
}

TEST(FolderRowsTest, EachRowHasItsOwnFieldAndText) {
  // A set drops duplicates, so ten entries after ten rows prove that no two rows share a settings
  // field, a text or a button. Two rows with one field would overwrite each other's folder.
  std::set<std::string> fields, texts, buttons;
  for (int kind = 1; kind <= 10; ++kind) {
    const shell::FolderRow* row = shell::FolderRowOfKind(kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, kind);
    fields.insert(row->Field);
    texts.insert(row->Text);
    buttons.insert(row->Button);
    EXPECT_EQ(row->HoldsProjects, kind <= 3) << kind;
  }
  EXPECT_EQ(fields.size(), 10u);
  EXPECT_EQ(texts.size(), 10u);
  EXPECT_EQ(buttons.size(), 10u);
  // The set is sorted and "Path1" comes before "Path10", so it is the first element.
  EXPECT_EQ(*fields.begin(), "Path1");
  EXPECT_EQ(shell::FolderRowOfKind(0), nullptr);
  EXPECT_EQ(shell::FolderRowOfKind(11), nullptr);
}

// ---- the window's buttons in a running program

class FolderSettingsTest : public shelltest::MainFormFixture {
 protected:
  // The form is built from the running program and its main form, so Start has to come first.
  // TearDown releases it before the base fixture takes them down.
  void SetUp() override {
    MainFormFixture::SetUp();
    Start();
    dir = std::make_unique<shell::TFormDir>(P(), *form);
    mine = FreshFolderFor("mine");
  }
  void TearDown() override {
    dir.reset();
    MainFormFixture::TearDown();
  }
  // Makes the folder beside the data folder, not in it, so the program's own folders can't be the
  // reason for a refusal. The path is canonical, free of "..", because tests compare it as text
  // with the stored setting; canonical needs the folder to exist, hence the order.
  fs::path FreshFolderFor(const std::string& name) {
    const fs::path f = folder / ".." / (folder.filename().string() + "-" + name);
    fs::create_directories(f);
    return fs::canonical(f);
  }
  std::string Field(const char* name) {
    // Moves to the first record before reading, so the value doesn't depend on where earlier steps
    // left the cursor.
    P().DMC->Config.First();
    return P().DMC->Config.FieldByName(name).AsString();
  }
  // Returns null when no save dialog was shown. The pointer leads into the recorded calls, so read
  // it before they are cleared or added to.
  const ui::ShellCall* LastDialog() const {
    const ui::ShellCall* last = nullptr;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::SaveFileDialog) last = &c;
    return last;
  }
  std::unique_ptr<shell::TFormDir> dir;
  fs::path mine;
};

TEST_F(FolderSettingsTest, AChosenFolderReachesTheProgramAndTheSettings) {
  const fs::path cwd = fs::current_path();
  // The kind is not the number of the field: kind 4 is stored in Path5, 5 in Path10 and 6 in
  // Path4. The last row checks that spaces and Polish letters reach the settings unchanged.
  const struct {
    int kind;
    const char* field;
    const char* suggested;
    const char* folderName;
  } cases[] = {{1, "Path1", "projekt.db", "tematy"},    {3, "Path3", "projekt.db", "kopie"},
               {4, "Path5", "rysunek.scr", "scr"},      {5, "Path10", "rysunek.cdl", "cdl"},
               {6, "Path4", "rysunek.mst", "mst"},      {10, "Path9", "mapa.dxf", "mapy"},
               {9, "Path8", "trasa.xyz", "trasy źródłowe ŁĄKI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // A copy, because Folder points at the value in use, which the click is about to replace.
    const fs::path before = *dir->Folder(c.kind);
    const fs::path target = FreshFolderFor(c.folderName);
    shell.QueueFileAnswer(target / c.suggested);
    EXPECT_EQ(dir->ButtonClick(c.kind), FolderPick::Chosen);
    const ui::ShellCall* d = LastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->line2, before.string()) << "starts in the folder in use";
    EXPECT_EQ(d->line3, c.suggested);
    EXPECT_EQ(*dir->Folder(c.kind), target);
    EXPECT_EQ(Field(c.field), target.string());
    EXPECT_EQ(dir->Text(c.kind), target.string());
    EXPECT_EQ(dir->Hint(c.kind), target.string());
  }
  // Folder hands out the program's own variables, not a copy kept by the window: kind 5 is the
  // main form's CdlFolder and kind 1 the program's ProjectsFolder.
  EXPECT_EQ(form->CdlFolder, *dir->Folder(5));
  EXPECT_EQ(P().ProjectsFolder, *dir->Folder(1));
  EXPECT_EQ(fs::current_path(), cwd) << "the working folder is never changed";
}

TEST_F(FolderSettingsTest, CancelledOrRefusedPicksKeepTheFolder) {
  const fs::path projects = P().ProjectsFolder;
  const struct {
    std::optional<fs::path> answer;
    FolderPick outcome;
    ui::ShellCall::Kind shown;  // what the user is told; Pause: nothing
  } cases[] = {
      {std::nullopt, FolderPick::Cancelled, ui::ShellCall::Kind::Pause},
      {folder / "projekt.db", FolderPick::ProgramFolder, ui::ShellCall::Kind::MessageBox},
      {folder / "BAZA" / "projekt.db", FolderPick::ProgramFolder, ui::ShellCall::Kind::MessageBox},
      {mine / std::string(300, 'k') / "projekt.db", FolderPick::TooLong, ui::ShellCall::Kind::ShowHintStrip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer->string() : "cancelled");
    // Each row counts its messages from zero, so that exactly one box or hint can be expected for
    // the click.
    shell.ClearCalls();
    // A field that drifted from the folder in use is written again even when nothing is chosen.
    P().DMC->Config.Edit();
    P().DMC->Config.FieldByName("Path1").SetString("/stare");
    P().DMC->Config.Post();
    shell.QueueFileAnswer(c.answer);
    EXPECT_EQ(dir->ButtonClick(1), c.outcome);
    EXPECT_EQ(P().ProjectsFolder, projects);
    EXPECT_EQ(Field("Path1"), projects.string());
    std::vector<ui::ShellCall> told;
    for (const ui::ShellCall& call : shell.Calls())
      if (call.kind == ui::ShellCall::Kind::MessageBox || call.kind == ui::ShellCall::Kind::ShowHintStrip)
        told.push_back(call);
    if (c.shown == ui::ShellCall::Kind::Pause) {
      EXPECT_TRUE(told.empty());
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, c.shown);
    // The two refusals are told differently: a folder that is too long gets a warning strip with a
    // fixed text, a program folder gets a message box.
    if (c.shown == ui::ShellCall::Kind::ShowHintStrip) {
      EXPECT_EQ(told[0].hintKind, ui::kHintWarning);
      EXPECT_EQ(told[0].line1, shell::kFolderTooLongHint);
    } else {
      EXPECT_NE(told[0].line1.find("należy do programu"), std::string::npos) << told[0].line1;
    }
  }
}

TEST_F(FolderSettingsTest, AFolderThatIsGoneStartsTheChooserInTheDataFolder) {
  const fs::path gone = FreshFolderFor("gone");
  *dir->Folder(8) = gone;
  // Removed after it became the folder in use, as when a folder is deleted between two uses of the
  // window.
  fs::remove(gone);
  shell.QueueFileAnswer(std::nullopt);
  EXPECT_EQ(dir->ButtonClick(8), FolderPick::Cancelled);
  ASSERT_NE(LastDialog(), nullptr);
  EXPECT_EQ(LastDialog()->line2, P().DataFolder.string());
  EXPECT_EQ(LastDialog()->line3, "dane.txt");
  // The data folder is just where the dialog opens. Cancelling must not store it in place of the
  // missing folder.
  EXPECT_EQ(form->TextFolder, gone);
}

}  // namespace
