// The print settings window in the started program over the sample network: opened by the print
// keys and the statement windows' output buttons with their output, its controls offered by the
// output and content chosen, its settings kept in CONFIG.DB, and "Wykonaj" handing the choice on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../view/qt/SampleNetworkRun.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "printing/qt/QtPrintCanvas.h"
#include "printing/qt/PrintWindow.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtShell.h"
#include "statements/qt/EarthworksWindow.h"
#include "statements/qt/ScopeControls.h"
#include "../../support/CommandOutput.h"

namespace {

using printing::qt::PrintWindow;
using qttest::WaitUntil;
namespace fs = std::filesystem;

std::string Command(const std::string& cmd) { return testsupport::CommandOutput(cmd).second; }

std::string ReadCp1250(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return text::Cp1250ToUtf8(s.str());
}

class PrintWindowTest : public qttest::SampleNetworkRun {
 protected:
  PrintWindowTest() : SampleNetworkRun("qt-print-window") {}

  void TearDown() override {
    if (run && run->Main())
      if (PrintWindow* w = Main().PrintSettings()) w->close();
    SampleNetworkRun::TearDown();
  }

  void SetConfig(const char* name, int value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(name).SetInteger(value);
    c.Post();
  }
  int Config(const char* name) { return static_cast<int>(P().DMC->Config.FieldByName(name).AsInteger()); }

  void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000));
  }
  PrintWindow* Window() { return Main().PrintSettings(); }
  // The window a key or button opened, shown and modal.
  PrintWindow& Opened() {
    EXPECT_TRUE(WaitUntil([&] { return Window() && Window()->isVisible(); }, 3000));
    PrintWindow* w = Window();
    EXPECT_EQ(QApplication::activeModalWidget(), w);
    return *w;
  }
  PrintWindow& OpenByKey(const char* key) {
    EXPECT_TRUE(qttest::PressKey(key));
    return Opened();
  }
  void CloseWindow() {
    QPointer<PrintWindow> w = Window();
    if (!w) return;
    Child<QPushButton>("BBClose")->click();
    EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 3000)) << "the window frees itself when closed";
  }
  template <class T>
  T* Child(const char* name) {
    T* c = Window() ? Window()->findChild<T*>(name) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A radio button or a check box clicked on its mark, as a user does.
  void Click(const char* name) {
    auto* b = Child<QAbstractButton>(name);
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
  }
  bool Checked(const char* name) {
    auto* b = Child<QAbstractButton>(name);
    return b && b->isChecked();
  }
  bool Enabled(const char* name) {
    auto* w = Child<QWidget>(name);
    return w && w->isEnabledTo(Window());
  }
  bool Shown(const char* name) {
    auto* w = Child<QWidget>(name);
    return w && w->isVisibleTo(Window());
  }
  // "Tabele", with the route table alone ticked.
  void RouteTablesOnly() {
    Click("RGZawartosc1");
    for (const char* box : {"CBTrasa1", "CBTrasa2", "CBTrasa3", "CBTrasa4", "CBTrasa5"})
      if (Checked(box) != (std::string(box) == "CBTrasa1")) Click(box);
  }
  // The output chosen and the controls it shows.
  void ExpectOutput(int output) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Checked(("RGZapis" + std::to_string(i)).c_str()), i == output) << i;
    EXPECT_EQ(Shown("GBOpcjePrint"), output != 2);
    EXPECT_EQ(Shown("BBFonty"), output != 2);
    EXPECT_EQ(Shown("GBOpcjeTxt"), output == 2);
    EXPECT_EQ(Enabled("FileEdit"), output == 2);
  }
};

TEST_F(PrintWindowTest, KeysOpenTheWindowForTheirOutputWithScopeAndContent) {
  const struct {
    const char* key;
    int output;
  } cases[] = {{"Ctrl+Shift+P", 0}, {"Ctrl+Shift+T", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    PrintWindow& w = OpenByKey(c.key);
    EXPECT_EQ(w.RequestedOutput(), c.output);
    EXPECT_EQ(w.windowTitle().toStdString(), "Ustawienia drukowania");
    ExpectOutput(c.output);
    // From the desktop: the printer panel, the scope and the content.
    EXPECT_TRUE(Shown("PanelPrinter"));
    EXPECT_TRUE(Shown("GBZakres"));
    EXPECT_TRUE(Shown("PanelControl"));
    const std::string id = P().DP->ProjektyPom.Fields(data::field::ID).AsString();
    EXPECT_EQ(Child<QLineEdit>("FileEdit")->text().toStdString(), id.empty() ? "dane" : id);
    // "Wykonaj" runs the job; "Przerwij..." only while a print runs.
    EXPECT_TRUE(Enabled("BBOK"));
    EXPECT_FALSE(Enabled("BBCancel"));
    EXPECT_TRUE(Enabled("BBClose"));
    CloseWindow();
  }
}

TEST_F(PrintWindowTest, StatementOutputButtonsOpenItForTheirOutputWithoutTheScope) {
  Main().ShowEarthworks();
  statements::qt::EarthworksWindow* e = Main().Earthworks();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return e->isVisible(); }, 5000));
  const struct {
    const char* button;
    int output;
  } cases[] = {{"BBDrukuj", 0}, {"BBGDR", 1}, {"BBTXT", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_NO_FATAL_FAILURE(Activate(*e));
    auto* b = e->findChild<QPushButton*>(c.button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    EXPECT_EQ(b->toolTip().toStdString(), "Shift + Ctrl + P lub T");
    b->click();
    PrintWindow& w = Opened();
    ExpectOutput(c.output);
    EXPECT_EQ(w.windowTitle().toStdString(), "Drukowanie: Roboty ziemne");
    EXPECT_TRUE(Checked("RGZawartosc4"));
    // The statement window shows the scope itself: the printer panel alone.
    EXPECT_TRUE(Shown("PanelPrinter"));
    EXPECT_FALSE(Shown("GBZakres"));
    EXPECT_FALSE(Shown("PanelControl"));
    CloseWindow();
  }
}

TEST_F(PrintWindowTest, FromTheRouteSheetItsPageIsTickedAndStored) {
  SetConfig("D2", 1);
  Main().GroupButtonClick(3);
  auto* route = Main().findChild<QWidget*>("FormTrasa");
  ASSERT_NE(route, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return route->isVisible(); }, 5000));
  auto* pages = route->findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(pages, nullptr);
  pages->setCurrentIndex(3);
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Activate(*route->window()));
  PrintWindow& w = OpenByKey("Ctrl+Shift+P");
  EXPECT_EQ(w.windowTitle().toStdString(), "Drukowanie danych z grupy TRASA");
  EXPECT_TRUE(Checked("RGZawartosc1"));
  EXPECT_TRUE(Checked("CBTrasa4")) << "the page shown";
  EXPECT_TRUE(Checked("CBTrasa1")) << "ticked before";
  EXPECT_EQ(Config("D2"), 1 + 8);
  EXPECT_FALSE(Shown("PanelControl")) << "a data sheet's group is chosen already";
  EXPECT_TRUE(Shown("GBZakres"));
  // The job prints the shown page of the route alone.
  const auto choice = w.Choice();
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->ContentKind, 1);
  EXPECT_EQ(choice->Masks[1], 8);
  CloseWindow();
}

TEST_F(PrintWindowTest, ControlsFollowTheOutputAndTheContentChosen) {
  SetConfig("B3", 0);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+P");
  const std::vector<std::string> all = {"CBProfile1", "CBTrasa5", "CBOdcinki2", "CBObiekty4",
                                        "CBWykopy3", "CBBilans1", "CBWykaz4"};
  const struct {
    const char* click;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> shown;
  } steps[] = {
      {"RGZapis2", {{"FileEdit", true}, {"STxtEdit", true}, {"DBRadioOgranicznik", false}},
       {{"GBOpcjeTxt", true}, {"GBOpcjePrint", false}, {"BBFonty", false}}},
      {"DBCBFormatTxt", {{"DBRadioOgranicznik", true}}, {}},
      {"DBCBFormatTxt", {{"DBRadioOgranicznik", false}}, {}},
      {"RGZapis1", {{"FileEdit", false}, {"STxtEdit", false}}, {{"GBOpcjeTxt", false}, {"GBOpcjePrint", true}, {"BBFonty", true}}},
      // No group chosen from the desktop: every box waits.
      {"RGZapis0",
       {{"CBProfile1", false}, {"CBTrasa5", false}, {"CBWykaz4", false}, {"RGZawartosc0", true}},
       {}},
      {"RGZawartosc3",
       {{"CBObiekty1", true}, {"CBObiekty4", true}, {"CBTrasa5", false}, {"CBWykopy3", false}},
       {}},
      {"CBAll",
       {{"CBProfile1", true}, {"CBTrasa5", true}, {"CBOdcinki2", true}, {"CBObiekty4", true}, {"CBWykopy3", true},
        {"CBBilans1", true}, {"CBWykaz4", true}, {"RGZawartosc3", false}},
       {}},
      {"CBAll", {{"CBObiekty4", false}, {"CBTrasa5", false}, {"RGZawartosc3", true}}, {}},
      {"RGZawartosc1", {{"CBTrasa5", true}, {"CBTrasa1", true}, {"CBObiekty1", false}}, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.click);
    Click(s.click);
    for (const auto& [name, on] : s.enabled) EXPECT_EQ(Enabled(name.c_str()), on) << name;
    for (const auto& [name, on] : s.shown) EXPECT_EQ(Shown(name.c_str()), on) << name;
  }
  // "Całość" leaves no group chosen.
  Click("CBAll");
  for (int g = 0; g < 7; ++g) EXPECT_FALSE(Checked(("RGZawartosc" + std::to_string(g)).c_str())) << g;
  EXPECT_EQ(Window()->Choice()->ContentKind, -1);
  Click("CBAll");
  EXPECT_FALSE(Window()->Choice().has_value()) << "no group and no \"Całość\": nothing to print";
  CloseWindow();
}

TEST_F(PrintWindowTest, SettingsAreStoredAndShownAgain) {
  for (const char* f : {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B5"}) SetConfig(f, 0);
  SetConfig("A7", 1);
  SetConfig("B4", 1);
  SetConfig("D2", 1);
  SetConfig("D5", 0);
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+T");
  EXPECT_TRUE(Checked("DBRadioAUTO1"));
  EXPECT_TRUE(Checked("DBRadioOgranicznik1"));
  // Filling the window stored nothing.
  EXPECT_EQ(Config("D2"), 1);
  EXPECT_EQ(Config("A7"), 1);
  Click("RGZawartosc1");
  Click("RGZawartosc4");
  const struct {
    const char* click;
    const char* field;
    int value;
  } cases[] = {
      {"DBCBNgTxt", "B1", 1},      {"DBCBSiatkaTxt", "B2", 1},   {"DBCBFormatTxt", "B3", 1},
      {"DBRadioOgranicznik0", "B4", 0}, {"DBCBPlansza", "B5", 1}, {"DBRadioAUTO2", "A7", 2},
      {"CBWykopy2", "D5", 2},      {"CBWykopy3", "D5", 6},       {"CBWykopy2", "D5", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.click);
    Click(c.click);
    EXPECT_EQ(Config(c.field), c.value);
  }
  Click("RGZawartosc1");
  Click("CBTrasa5");
  EXPECT_EQ(Config("D2"), 1 + 16) << "\"Uwagi\" is bit 16 of D2";
  Click("RGZapis0");
  const struct {
    const char* click;
    const char* field;
    int value;
  } printer[] = {{"DBCBNgPrint", "A1", 1}, {"DBCBSiatkaPrint", "A2", 1}, {"DBCBProfilePrint", "A3", 1},
                 {"DBRadioOdstep1", "A4", 1}};
  for (const auto& c : printer) {
    SCOPED_TRACE(c.click);
    Click(c.click);
    EXPECT_EQ(Config(c.field), c.value);
  }
  EXPECT_EQ(P().DMC->Config.State(), tables::DataSetState::Browse) << "every change is posted";
  const auto choice = Window()->Choice();
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->Output, 0);
  EXPECT_EQ(choice->ContentKind, 1);
  EXPECT_EQ(choice->Settings.A1, 1);
  EXPECT_EQ(choice->Settings.A2, 1);
  EXPECT_EQ(choice->Settings.A3, 1);
  EXPECT_EQ(choice->Settings.A4, 1);
  EXPECT_EQ(choice->Settings.A7, 2);
  EXPECT_EQ(choice->Settings.B5, 1);
  EXPECT_EQ(choice->Masks[1], 17);
  EXPECT_EQ(choice->Masks[4], 4);
  EXPECT_EQ(choice->Masks[8], 1);
  CloseWindow();

  // Shown again from the settings.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+T");
  for (const char* on : {"DBCBNgTxt", "DBCBSiatkaTxt", "DBCBFormatTxt", "DBRadioOgranicznik0", "DBCBPlansza",
                         "DBRadioAUTO2", "CBWykopy3", "CBTrasa1", "CBTrasa5", "DBCBNgPrint", "DBCBSiatkaPrint",
                         "DBCBProfilePrint", "DBRadioOdstep1"})
    EXPECT_TRUE(Checked(on)) << on;
  for (const char* off : {"CBWykopy1", "CBWykopy2", "CBTrasa2", "DBRadioAUTO1", "DBRadioOgranicznik1"})
    EXPECT_FALSE(Checked(off)) << off;
  EXPECT_TRUE(Enabled("DBRadioOgranicznik")) << "the delimiter follows the stored switch";
  CloseWindow();
}

// "Wykonaj" hands the window's choice to the job, which ends by closing the window; with nothing
// to print it starts nothing.
TEST_F(PrintWindowTest, ExecuteHandsTheChoiceToTheJob) {
  std::vector<printing::PrintWindowChoice> jobs;
  printing::qt::PrintWindowLink link;
  link.RunJob = [&](const printing::PrintWindowChoice& c, const printing::TPrintWindows&) { jobs.push_back(c); };
  QPointer<PrintWindow> w = new PrintWindow(P(), std::move(link), &Main());
  w->ShowFor(1, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return w->isVisible(); }, 3000));
  auto* ok = w->findChild<QPushButton*>("BBOK");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isEnabled());
  qttest::Screenshot(*w, "print-window.png");
  ok->click();
  QApplication::processEvents();
  EXPECT_TRUE(jobs.empty()) << "no group chosen";
  EXPECT_TRUE(w->isVisible());
  auto* all = w->findChild<QCheckBox*>("CBAll");
  ASSERT_NE(all, nullptr);
  QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
  ok->click();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Output, 1);
  EXPECT_EQ(jobs[0].ContentKind, -1);
  EXPECT_EQ(jobs[0].Masks[7], 1);
  EXPECT_EQ(jobs[0].FileName, w->findChild<QLineEdit*>("FileEdit")->text().toStdString());
  EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 3000)) << "the job closes the window";
}

// "Wykonaj" runs the job over the started program: the route to the printer (a PDF file beside
// the text files on a machine without printers) and to the text file, the earthworks statement
// from its window's text button, and a choice that names no table; each job closes the window.
TEST_F(PrintWindowTest, JobsWriteThePrintedAndTextTables) {
  if (!printing::qt::PrinterMissing()) GTEST_SKIP() << "a printer is set up: the print dialog would ask";
  const fs::path folder = Main().Form().TextFolder;
  const std::string id = P().DP->ProjektyPom.Fields(data::field::ID).AsString();
  const std::string name = id.empty() ? "dane" : id;
  const fs::path out = fs::path(TEST_OUTPUT_DIR) / "print";
  fs::create_directories(out);
  auto runJob = [&](const char* screenshot) {
    QPointer<PrintWindow> w = Window();
    if (screenshot) qttest::Screenshot(*w, screenshot);
    Child<QPushButton>("BBOK")->click();
    EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000)) << "the job closes the window";
  };

  // The printer: the route tables of every profile.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+P");
  RouteTablesOnly();
  const fs::path pdf = folder / (name + ".pdf");
  fs::remove(pdf);
  quiet.ClearCalls();
  quiet.QueueFileAnswer(pdf);
  runJob("print-window-printer.png");
  ASSERT_TRUE(fs::exists(pdf));
  {
    // The file is the user's to name: the save dialog proposes the project's name in the text folder.
    const auto asked = std::find_if(quiet.Calls().begin(), quiet.Calls().end(),
                                    [](const ui::ShellCall& c) { return c.kind == ui::ShellCall::Kind::SaveFileDialog; });
    ASSERT_NE(asked, quiet.Calls().end());
    EXPECT_EQ(asked->caption, "Drukowanie do pliku");
    EXPECT_EQ(asked->line2, folder.string());
    EXPECT_EQ(asked->line3, name + ".pdf");
  }
  EXPECT_EQ(quiet.HintStripText(), "Dane zostały zapisane w pliku: " + pdf.string());
  const std::string printed = Command("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(printed.find("TRASA SIECI"), std::string::npos);
  EXPECT_NE(printed.find("nr 1.1"), std::string::npos);  // pdftotext joins "fi" into one glyph
  EXPECT_NE(printed.find("W3"), std::string::npos);
  fs::copy_file(pdf, out / "okno-trasa.pdf", fs::copy_options::overwrite_existing);
  Command("pdftoppm -r 50 -png -f 1 -l 1 '" + pdf.string() + "' '" + (out / "okno-trasa").string() + "'");

  // The text file: the same tables, under the name in "Nazwa pliku:".
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+T");
  RouteTablesOnly();
  Child<QLineEdit>("FileEdit")->setText("trasa z okna");
  const fs::path txt = folder / "trasa z okna.txt";
  fs::remove(txt);
  runJob("print-window-text.png");
  ASSERT_TRUE(fs::exists(txt));
  EXPECT_EQ(quiet.HintStripText(), "Dane zostały zapisane w pliku: " + txt.string());
  const std::string text = ReadCp1250(txt);
  EXPECT_NE(text.find("TRASA SIECI"), std::string::npos);
  EXPECT_NE(text.find("Projekt: " + id), std::string::npos);
  fs::copy_file(txt, out / "okno-trasa.txt", fs::copy_options::overwrite_existing);

  // The earthworks window's text button: its statement, once for the scope.
  Main().ShowEarthworks();
  statements::qt::EarthworksWindow* e = Main().Earthworks();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return e->isVisible(); }, 5000));
  ASSERT_NO_FATAL_FAILURE(Activate(*e));
  e->findChild<QPushButton*>("BBTXT")->click();
  Opened();
  Child<QLineEdit>("FileEdit")->setText("wykopy");
  const fs::path works = folder / "wykopy.txt";
  fs::remove(works);
  runJob(nullptr);
  ASSERT_TRUE(fs::exists(works));
  const std::string worksText = ReadCp1250(works);
  EXPECT_NE(worksText.find("ROBOTY ZIEMNE"), std::string::npos);
  EXPECT_NE(worksText.find("CAŁKOWITY BILANS : ROBOTY ZIEMNE"), std::string::npos);
  EXPECT_NE(worksText.find("wszystkie profile"), std::string::npos) << "one table for the whole scope";
  EXPECT_EQ(worksText.find("Profil nr"), std::string::npos);
  e->close();
  ASSERT_TRUE(WaitUntil([&] { return !e->isVisible(); }, 3000));

  // Nothing ticked in the chosen group: no file, the hint says so.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+T");
  Click("RGZawartosc1");
  for (const char* box : {"CBTrasa1", "CBTrasa2", "CBTrasa3", "CBTrasa4", "CBTrasa5"})
    if (Checked(box)) Click(box);
  runJob(nullptr);
  EXPECT_EQ(quiet.HintStripText(), "Bieżące ustawienia zapisu nie wskazują żadnej tabeli");
}

// With no printer set up, "Wykonaj" asks for the PDF file's name in the program's own save
// dialog, answered by typing: the text folder and the project's name are proposed, the file named
// is written and the hint strip on the main window names it. A name that exists is written over
// only after "Tak"; "Nie" leaves the file as it was and says nothing of a saved file.
TEST_F(PrintWindowTest, PrinterlessPrintingAsksForTheFileAndWritesOverOnlyWhenTold) {
  if (!printing::qt::PrinterMissing()) GTEST_SKIP() << "a printer is set up: the print dialog would ask";
  scoped.reset();  // the program's own shell: its file dialog, boxes and hint strip
  auto* shell = dynamic_cast<shell::qt::QtShell*>(&ui::Shell());
  ASSERT_NE(shell, nullptr);
  const fs::path folder = Main().Form().TextFolder;
  const std::string id = P().DP->ProjektyPom.Fields(data::field::ID).AsString();
  const std::string name = id.empty() ? "dane" : id;
  fs::create_directories(folder);
  const fs::path earlier = folder / (name + ".pdf");
  files::AtomicWriteFile(earlier, "wydruk sprzed zadania");

  // What the save dialog proposed, and the name typed into it.
  struct Asked {
    bool seen = false;
    QString title, folder, proposed;
  };
  // Acts once on the first modal window that `match` accepts (polled while the job's own modal
  // loops run).
  const auto onModal = [](std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, match, act] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || !match(w)) return;
      timer->stop();
      timer->deleteLater();
      act(w);
    });
    timer->start();
  };
  const auto typeName = [&](Asked& asked, const QString& typed, const char* screenshot) {
    onModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [&asked, typed, screenshot](QWidget* w) {
              auto* dialog = qobject_cast<QFileDialog*>(w);
              auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
              ASSERT_NE(edit, nullptr);
              asked.seen = true;
              asked.title = dialog->windowTitle();
              asked.folder = dialog->directory().absolutePath();
              asked.proposed = edit->text();
              if (screenshot) qttest::Screenshot(*dialog, screenshot);
              dialog->activateWindow();
              edit->setFocus();
              EXPECT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 3000));
              QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
              QTest::keyClicks(edit, typed);
              QTest::keyClick(edit, Qt::Key_Return);
            });
  };
  // The program's question box: its lines read, the button with `caption` clicked.
  const auto answerBox = [&](qttest::SeenBox& seen, const char* caption) {
    onModal([](QWidget* w) { return w->objectName() == "FormQst"; },
            [&seen, caption](QWidget* w) {
              seen.title = w->windowTitle();
              seen.line1 = w->findChild<QLabel*>("Label1")->text();
              seen.line2 = w->findChild<QLabel*>("Label2")->text();
              for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == QString::fromUtf8(caption)) {
                  QTest::mouseClick(b, Qt::LeftButton);
                  return;
                }
              ADD_FAILURE() << "no button " << caption;
            });
  };
  const auto print = [&] {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    OpenByKey("Ctrl+Shift+P");
    RouteTablesOnly();
    QPointer<PrintWindow> w = Window();
    auto* ok = Child<QPushButton>("BBOK");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000)) << "the job closes the window";
  };
  const auto hint = [&]() -> std::string {
    QWidget* strip = shell->HintStrip();
    if (!strip || !strip->isVisible()) return {};
    auto* text = strip->findChild<QLabel*>("HintText");
    return text ? text->text().toStdString() : std::string();
  };

  // A new name, typed without its extension.
  Asked asked;
  typeName(asked, "trasa z drukarki", "print-pdf-file-dialog.png");
  ASSERT_NO_FATAL_FAILURE(print());
  ASSERT_TRUE(asked.seen) << "no save dialog";
  EXPECT_EQ(asked.title.toStdString(), "Drukowanie do pliku");
  EXPECT_EQ(fs::path(asked.folder.toStdString()), fs::canonical(folder));
  EXPECT_EQ(asked.proposed.toStdString(), name + ".pdf");
  const fs::path named = folder / "trasa z drukarki.pdf";
  ASSERT_TRUE(fs::exists(named));
  EXPECT_NE(Command("pdftotext '" + named.string() + "' - 2>/dev/null").find("TRASA SIECI"), std::string::npos);
  EXPECT_TRUE(files::ReadFile(earlier) == "wydruk sprzed zadania") << "a file the user did not name stays";
  ASSERT_TRUE(WaitUntil([&] { return !hint().empty(); }, 3000)) << "no hint strip on screen";
  EXPECT_EQ(hint(), "Dane zostały zapisane w pliku: " + named.string());
  EXPECT_EQ(shell->HintStrip()->window(), &Main()) << "the strip stays when the print window has gone";
  qttest::Screenshot(Main(), "print-pdf-saved-hint.png");

  // The name of the earlier file: "Nie" leaves it, "Tak" writes the pages over it.
  shell->HideHintStrip();
  for (const char* answer : {"&Nie", "&Tak"}) {
    SCOPED_TRACE(answer);
    Asked again;
    qttest::SeenBox box;
    typeName(again, QString::fromStdString(name), nullptr);
    answerBox(box, answer);
    ASSERT_NO_FATAL_FAILURE(print());
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(box.title.toStdString(), "Uwaga !");
    EXPECT_EQ(box.line1.toStdString(), "Plik " + earlier.string() + " istnieje.");
    EXPECT_EQ(box.line2.toStdString(), "Kontynuować ?");
    if (std::string(answer) == "&Nie") {
      EXPECT_TRUE(files::ReadFile(earlier) == "wydruk sprzed zadania");
      EXPECT_EQ(hint().rfind("Dane zostały zapisane", 0), std::string::npos) << hint();
    } else {
      EXPECT_NE(Command("pdftotext '" + earlier.string() + "' - 2>/dev/null").find("TRASA SIECI"), std::string::npos);
      EXPECT_EQ(hint(), "Dane zostały zapisane w pliku: " + earlier.string());
    }
  }
}

// The captions a button was painted with, each with the number of items its list held then.
class PaintedCaptions : public QObject {
 public:
  PaintedCaptions(QAbstractButton& button, QListWidget& list) : button_(button), list_(list) {
    button.installEventFilter(this);
  }
  ~PaintedCaptions() override { button_.removeEventFilter(this); }
  std::vector<std::pair<std::string, int>> Seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == &button_ && e->type() == QEvent::Paint) Seen.emplace_back(button_.text().toStdString(), list_.count());
    return false;
  }

 private:
  QAbstractButton& button_;
  QListWidget& list_;
};

// "Lista profili ..." pressed with "Dokładnie:" ticked: the button is painted saying "Proszę
// czekać ..." before the list has its first profile, and says "Lista profili:" over the filled
// list, with the tip on ranges in the hint strip.
TEST_F(PrintWindowTest, TheProfileListButtonAsksToWaitWhileTheListFills) {
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  PrintWindow& w = OpenByKey("Ctrl+Shift+P");
  Click("RGZakres20");
  if (!Checked("CBLpProfil2")) Click("CBLpProfil2");
  auto* button = Child<QToolButton>("SBLBox2");
  auto* list = Child<QListWidget>("LBoxProfil");
  ASSERT_TRUE(button && list);
  ASSERT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text().toStdString(), "Lista profili ...");
  EXPECT_FALSE(list->isVisible());
  {
    PaintedCaptions painted(*button, *list);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QApplication::processEvents();
    const auto waiting = std::find_if(painted.Seen.begin(), painted.Seen.end(),
                                      [](const auto& seen) { return seen.first == "Proszę czekać ..."; });
    ASSERT_NE(waiting, painted.Seen.end()) << "never painted asking to wait";
    EXPECT_EQ(waiting->second, 0) << "painted only once the list had its profiles";
    EXPECT_EQ(painted.Seen.back().first, "Lista profili:");
  }
  EXPECT_TRUE(button->isChecked());
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 4) << "the project's profiles";
  EXPECT_EQ(list->item(0)->text().left(8).toStdString(), "1       ");
  EXPECT_EQ(quiet.HintStripText(),
            "Możliwe jest stosowanie znaku  \"-\"  do określenia zakresu profili  (np. 14-23,25-36,42-58).");
  EXPECT_TRUE(w.rect().contains(QRect(list->mapTo(&w, QPoint(0, 0)), list->size()))) << "the list inside the window";
  qttest::Screenshot(w, "print-window-profile-list" + qttest::ScreenSuffix() + ".png");
  // Released it hides the list; the caption stays as the list left it.
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(button->text().toStdString(), "Lista profili:");
  CloseWindow();
}

// From the desktop while a statement window holds the scope, the print window still offers the
// content: the groups and their tables, chosen with the pointer, decide what is printed.
TEST_F(PrintWindowTest, FromTheDesktopTheContentIsOfferedWhileAStatementWindowHoldsTheScope) {
  Main().ShowEarthworks();
  statements::qt::EarthworksWindow* e = Main().Earthworks();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return e->isVisible(); }, 5000));
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  PrintWindow& w = OpenByKey("Ctrl+Shift+T");
  EXPECT_EQ(w.windowTitle().toStdString(), "Ustawienia drukowania");
  EXPECT_FALSE(Shown("GBZakres")) << "the earthworks window shows the scope";
  ASSERT_TRUE(Shown("PanelControl"));
  // Every content control lies inside the window as shown.
  for (const char* name : {"CBAll", "RGZawartosc1", "CBTrasa1", "RGZawartosc6", "CBWykaz4"}) {
    auto* c = Child<QWidget>(name);
    ASSERT_NE(c, nullptr);
    const QRect at(c->mapTo(&w, QPoint(0, 0)), c->size());
    EXPECT_TRUE(w.rect().contains(at)) << name;
  }
  qttest::Screenshot(w, "print-window-desktop-with-statement.png");
  RouteTablesOnly();
  Child<QLineEdit>("FileEdit")->setText("trasa przy wykopach");
  const fs::path txt = Main().Form().TextFolder / "trasa przy wykopach.txt";
  fs::remove(txt);
  QPointer<PrintWindow> shown = &w;
  auto* ok = Child<QPushButton>("BBOK");
  QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
  EXPECT_TRUE(WaitUntil([&] { return shown.isNull(); }, 10000));
  ASSERT_TRUE(fs::exists(txt));
  const std::string text = ReadCp1250(txt);
  EXPECT_NE(text.find("TRASA SIECI"), std::string::npos) << "the route group chosen";
  EXPECT_EQ(text.find("ROBOTY ZIEMNE"), std::string::npos);
}

// "Przerwij..." while the pages print: it is the one control that takes a click (a click on the
// main window's buttons goes nowhere), the document is dropped, a PDF file of the same name from
// before the job stays as it was, nothing is left beside it and there is no word of a saved file;
// "Zamknij" and "Przerwij..." are back as before.
TEST_F(PrintWindowTest, PrzerwijDropsThePrintedDocument) {
  if (!printing::qt::PrinterMissing()) GTEST_SKIP() << "a printer is set up: the print dialog would ask";
  const fs::path folder = Main().Form().TextFolder;
  const std::string id = P().DP->ProjektyPom.Fields(data::field::ID).AsString();
  const fs::path pdf = folder / ((id.empty() ? std::string("dane") : id) + ".pdf");
  fs::create_directories(folder);
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  files::AtomicWriteFile(pdf, "wydruk sprzed zadania");
  const std::vector<std::string> before = entries();
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+P");
  RouteTablesOnly();
  EXPECT_FALSE(Enabled("BBCancel"));
  EXPECT_TRUE(Enabled("BBClose"));
  QPointer<PrintWindow> w = Window();
  auto* cancel = Child<QPushButton>("BBCancel");
  auto* planButton = Main().findChild<QPushButton*>("SBPlan");
  ASSERT_TRUE(cancel && planButton);
  bool sawRunning = false, planOpened = false;
  // Runs inside the job, when it first lets the messages run.
  QTimer::singleShot(0, [&] {
    sawRunning = cancel->isEnabled() && !Window()->findChild<QPushButton*>("BBClose")->isEnabled();
    QTest::mouseClick(planButton, Qt::LeftButton);
    QApplication::processEvents();
    planOpened = Main().CreateGroupWindow(7).isVisible();
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  quiet.ClearCalls();
  quiet.QueueFileAnswer(pdf);
  quiet.QueueAnswer(ui::TModalAnswer::Yes);  // written over, as the user said
  Child<QPushButton>("BBOK")->click();
  EXPECT_TRUE(sawRunning) << "Przerwij enabled and Zamknij disabled while printing";
  EXPECT_FALSE(planOpened) << "the main window took a click during the job";
  EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000)) << "the job closes the window";
  EXPECT_TRUE(files::ReadFile(pdf) == "wydruk sprzed zadania") << "the earlier file stays";
  EXPECT_EQ(entries(), before) << "nothing left beside";
  EXPECT_EQ(quiet.HintStripText(), "Wydruk został przerwany.");

  // The next job prints whole.
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+P");
  RouteTablesOnly();
  EXPECT_FALSE(Enabled("BBCancel"));
  EXPECT_TRUE(Enabled("BBClose"));
  w = Window();
  quiet.QueueFileAnswer(pdf);
  quiet.QueueAnswer(ui::TModalAnswer::Yes);
  Child<QPushButton>("BBOK")->click();
  EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000));
  EXPECT_EQ(quiet.PendingExits(), 0u) << "asked before writing over the earlier file";
  EXPECT_NE(Command("pdftotext '" + pdf.string() + "' - 2>/dev/null").find("TRASA SIECI"), std::string::npos);
  EXPECT_EQ(entries(), before);
}

// The PDF file of a machine without printers that cannot be written: with the disk full while it
// is written, and into a text folder that is gone, a box names the file and the reason, the hint
// strip says nothing of a saved file, and the earlier file stays.
TEST_F(PrintWindowTest, PdfNotWrittenIsToldAndNotCalledSaved) {
  if (!printing::qt::PrinterMissing()) GTEST_SKIP() << "a printer is set up: the print dialog would ask";
  const fs::path folder = Main().Form().TextFolder;
  const std::string id = P().DP->ProjektyPom.Fields(data::field::ID).AsString();
  const std::string pdfName = (id.empty() ? std::string("dane") : id) + ".pdf";
  fs::create_directories(folder);
  // The file named in the save dialog (and written over when it exists, as the user confirms).
  const auto print = [&](const fs::path& named) {
    ASSERT_NO_FATAL_FAILURE(Activate(Main()));
    OpenByKey("Ctrl+Shift+P");
    RouteTablesOnly();
    QPointer<PrintWindow> w = Window();
    quiet.ClearCalls();
    quiet.QueueFileAnswer(named);
    if (fs::exists(named)) quiet.QueueAnswer(ui::TModalAnswer::Yes);
    Child<QPushButton>("BBOK")->click();
    EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000)) << "the job closes the window";
  };
  const auto expectBox = [&](const fs::path& pdf, const std::string& reason) {
    std::vector<ui::ShellCall> boxes;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) boxes.push_back(c);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Błąd zapisu pliku!");
    EXPECT_EQ(boxes[0].line1, "Dane nie zostały zapisane do pliku: " + pdf.string());
    EXPECT_EQ(boxes[0].line2, "Przyczyna: " + reason + ".");
    for (const ui::ShellCall& c : quiet.Calls()) {
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip) {
        EXPECT_NE(c.line1.rfind("Dane zostały zapisane", 0), 0u) << c.line1;
      }
    }
  };

  // The disk fills at the first write of the PDF file (the job's other files write as usual).
  const fs::path pdf = folder / pdfName;
  uint64_t pdfWrite = 0;
  {
    files::StepProbe count;
    print(pdf);
    uint64_t writes = 0;
    for (const std::string& step : count.Trace())
      if (step.rfind("write ", 0) == 0 && ++writes && !pdfWrite && step.find("." + pdfName + ".") != std::string::npos)
        pdfWrite = writes;
  }
  ASSERT_GT(pdfWrite, 0u) << "the PDF file is written through the file steps";
  files::AtomicWriteFile(pdf, "wydruk sprzed zadania");
  {
    files::StepProbe full;
    full.FailAt(files::Step::Write, pdfWrite, ENOSPC);
    print(pdf);
    EXPECT_TRUE(full.Fired());
  }
  expectBox(pdf, "brak miejsca na dysku");
  EXPECT_TRUE(files::ReadFile(pdf) == "wydruk sprzed zadania") << "the earlier file stays";

  // The text folder is gone: it is named, and not made.
  const fs::path gone = folder / "usunięty";
  Main().Form().TextFolder = gone;
  print(gone / pdfName);
  Main().Form().TextFolder = folder;
  expectBox(gone / pdfName, "folder nie istnieje");
  EXPECT_FALSE(fs::exists(gone));
}

// "Plik GDR" in the window: the chosen tables go into the CAD file of the drawing settings'
// format, and the hint names it.
TEST_F(PrintWindowTest, PlikGdrWritesTheTablesFile) {
  ASSERT_NO_FATAL_FAILURE(Activate(Main()));
  OpenByKey("Ctrl+Shift+P");
  Click("RGZapis1");
  ExpectOutput(1);
  RouteTablesOnly();
  QPointer<PrintWindow> w = Window();
  quiet.ClearCalls();
  Child<QPushButton>("BBOK")->click();
  EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }, 10000)) << "the job closes the window";
  const std::string said = "Dane zostały zapisane w pliku: ";
  const std::string hint = quiet.HintStripText();
  ASSERT_EQ(hint.rfind(said, 0), 0u) << hint;
  const fs::path file = hint.substr(said.size());
  EXPECT_EQ(file.stem(), "zestawienia");
  ASSERT_TRUE(fs::exists(file));
  const std::string text = ReadCp1250(file);
  EXPECT_NE(text.find("TRASA SIECI"), std::string::npos);
  EXPECT_NE(text.find("W3"), std::string::npos);
}

}  // namespace
