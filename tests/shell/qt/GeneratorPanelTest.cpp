// The generator settings panel on screen: the controls each format leaves enabled, a typed path
// refused with its box while the name stays, the widgets' changes reaching CONFIG.DB, and a
// screenshot of it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "../../view/qt/SampleNetworkRun.h"
#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/ControlNames.h"
#include "edit/Install.h"
#include "shell/qt/GeneratorPanel.h"
#include "shell/qt/QtShell.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::Press;
using qttest::SeenBox;

// Two ways of reaching the same panel are driven here. The first fixture builds it directly over a
// fresh folder of copied templates with its own shell installed; its tests act on controls looked
// up by object name, then read the Config cursor to see what was stored. The second opens it from
// the profile sheet's button in the sample program, and sends real mouse and key events to the
// docked copy. In both, what the widget shows and what the table holds are checked separately.
class GeneratorPanelQtTest : public ::testing::Test {
 protected:
  // The order matters: the shell gets its window and folder before it is installed, the program's
  // table events are attached through the installed shell, and Config is open on its first row
  // before the panel is built over the program.
  void SetUp() override {
    folder = shelltest::FreshFolder("qt");
    shelltest::CopyTemplates(folder);
    main.setProperty("programWindow", true);
    main.resize(1000, 535);
    main.show();
    sh.SetMainWindow(&main);
    sh.SetDataFolder(folder);
    scoped = std::make_unique<ui::ScopedShell>(sh);
    program = std::make_unique<data::Program>(folder);
    edit::AttachTableEvents(*program, ui::Shell());
    program->DMC->SetConfigTableFolder();
    Config().Open();
    Config().First();
    panel = std::make_unique<shell::qt::GeneratorPanel>(*program, &main);
    panel->ShowUndocked();
  }
  // Undoes SetUp from the end: the panel refers to the program, so it goes first, and Config is
  // closed while the program that owns it still exists.
  void TearDown() override {
    panel.reset();
    Config().Close();
    program.reset();
    scoped.reset();
  }
  tables::Cursor& Config() { return program->DMC->Config; }
  int Field(const char* name) { return static_cast<int>(Config().FieldByName(name).AsInteger()); }
  // Matches both object name and type, at any depth. A miss records a failure but still returns
  // null and lets the test go on, so a caller must either know the name exists or check the
  // pointer, as Click does.
  template <class W>
  W* Find(const char* name) {
    W* w = panel->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Qt's click() does nothing on a disabled button, so a format that enables the control has to be
  // chosen beforehand.
  void Click(const char* name) {
    if (auto* b = Find<QAbstractButton>(name)) b->click();
  }

  // Declared first and so destroyed last, after the panel parented to it.
  QWidget main;
  shell::qt::QtShell sh;
  std::unique_ptr<ui::ScopedShell> scoped;
  fs::path folder;
  std::unique_ptr<data::Program> program;
  std::unique_ptr<shell::qt::GeneratorPanel> panel;
};

TEST_F(GeneratorPanelQtTest, ControlsEnabledPerFormat) {
  // The first four flags are about being enabled; hatchedItem is about one radio button being
  // shown at all.
  const struct {
    int format;
    bool sections, hatching, variant, script, hatchedItem;
  } cases[] = {
      {0, true, true, true, true, true},       // SCR-1
      {1, true, false, true, true, false},     // SCR-2
      {2, true, false, true, true, false},     // SCR-3
      {3, false, false, true, false, false},   // MST
      {4, false, false, true, false, false},   // DXF
      {5, false, false, false, false, false},  // CDL
  };
  // One panel goes through all the formats in turn, so each row also checks the switch from the
  // row before: from 2 to 3, for example, the section and script controls must turn off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    Click(("DBFormat" + std::to_string(c.format)).c_str());
    EXPECT_EQ(Field("R1"), c.format);
    EXPECT_EQ(Find<QGroupBox>("DBRodzKresk")->isEnabled(), c.sections);
    EXPECT_EQ(Find<QGroupBox>("DBWarstwyKresk")->isEnabled(), c.hatching);
    EXPECT_EQ(Find<QGroupBox>("DBSkalaKresk")->isEnabled(), c.hatching);
    EXPECT_EQ(Find<QGroupBox>("RGWersja")->isEnabled(), c.variant);
    for (const char* name : {"CBErase", "CBUCSWorld"}) EXPECT_EQ(Find<QCheckBox>(name)->isEnabled(), c.script) << name;
    for (const char* name : {"EditLTscale", "EditOSMOde"}) EXPECT_EQ(Find<QLineEdit>(name)->isEnabled(), c.script) << name;
    EXPECT_EQ(Find<QLabel>("Label4")->isEnabled(), c.script);
    EXPECT_EQ(Find<QRadioButton>("DBRodzKresk2")->isVisible(), c.hatchedItem);
    EXPECT_TRUE(Find<QRadioButton>(("DBFormat" + std::to_string(c.format)).c_str())->isChecked());
  }
  // Hatched sections under SCR-1 fall back to filled for DXF, on screen and in the settings.
  Click("DBFormat0");
  // The hatched item is shown only under format 0, which is why that was chosen again after the
  // loop ended on 5.
  Click("DBRodzKresk2");
  EXPECT_EQ(Field("R4"), 2);
  Click("DBFormat4");
  EXPECT_EQ(Field("R4"), 1);
  EXPECT_TRUE(Find<QRadioButton>("DBRodzKresk1")->isChecked());
  EXPECT_EQ(Find<QLabel>("LabelCAD")->text(), "DXF 2000");
  EXPECT_FALSE(Find<QWidget>("PanelPlan")->isVisible()) << "the plan's options only in the plan view";
}

TEST_F(GeneratorPanelQtTest, ATypedPathIsRefusedWithABox) {
  QLineEdit* name = Find<QLineEdit>("Edit1");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Rysunek");
  const struct {
    QString typed;
    bool accepted;
  } cases[] = {{"../x", false}, {"a/b", false}, {"/etc/x", false}, {"C:\\x", false}, {"<b>x</b>", false}, {"Sieć A", true}};
  // Expected text after each case. Refusals leave it alone, so the accepted name comes last and is
  // the only one to move it.
  QString kept = "Rysunek";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    SeenBox seen;
    // Armed before the signal, because a modal box would hold up the emit until something answers
    // it.
    if (!c.accepted) OnNextModal(Press("B1"), &seen);
    name->setFocus();
    name->setText(c.typed);
    // setText clears the modified flag, so it is set again to make the text count as typed by the
    // user.
    name->setModified(true);
    emit name->editingFinished();
    if (c.accepted) {
      kept = c.typed;
    } else {
      EXPECT_EQ(seen.title, "Uwaga!");
      EXPECT_TRUE(seen.line1.contains(c.typed)) << seen.line1.toStdString() << " (shown as typed, not as markup)";
    }
    EXPECT_EQ(name->text(), kept);
    EXPECT_EQ(QString::fromStdString(Config().FieldByName("Txt4").AsString()), kept);
  }
}

TEST_F(GeneratorPanelQtTest, ChangesReachTheSettingsAndAScreenshotIsTaken) {
  QLineEdit* lt = Find<QLineEdit>("EditLTscale");
  QLineEdit* os = Find<QLineEdit>("EditOSMOde");
  ASSERT_TRUE(lt && os);
  EXPECT_EQ(lt->text(), "2");
  // The hatch scale group clicked below is enabled only under format 0.
  Click("DBFormat0");
  lt->setText("2,5");
  // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand.
  emit lt->textEdited("2,5");
  os->setText("-7");
  emit os->textEdited("-7");
  Click("CBErase");
  Click("CBWersjaPL");
  Click("RGWersja1");
  Click("DBCBKolor");
  Click("DBSkalaKresk2");
  // The scale is stored in hundredths, with the comma read as the decimal sign: "2,5" gives 250.
  EXPECT_EQ(Field("G7"), 250);
  // The sign is dropped: "-7" is stored as 7, unlike the name test, where bad input is refused.
  EXPECT_EQ(Field("G8"), 7);
  EXPECT_EQ(Field("G5"), 0);
  EXPECT_EQ(Field("G9"), 1);
  EXPECT_EQ(Field("R2"), 1);
  EXPECT_EQ(Field("C8"), 1);
  EXPECT_EQ(Field("R6"), 2);
  EXPECT_EQ(Find<QLabel>("LabelCAD")->text(), "ZWCAD");
  EXPECT_EQ(lt->text(), "2,5") << "the edit keeps what was typed";
  // The condition is never true, so this simply lets events run for 100 ms before the picture is
  // taken.
  qttest::WaitUntil([] { return false; }, 100);
  qttest::Screenshot(*panel, "generator-panel.png");
  EXPECT_TRUE(fs::exists(qttest::ScreensFolder() / "generator-panel.png"));
}

// The panel docked in the profile view of the started program, as the user meets it there.
class GeneratorPanelInProgramTest : public qttest::SampleNetworkRun {
 protected:
  GeneratorPanelInProgramTest() : SampleNetworkRun("qt-generator-docked") {}
  // Opens a cursor of its own on every call, so the count comes from the table without moving a
  // cursor the program is using.
  int RouteRows() {
    tables::Cursor c("probeRoute");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    return c.RecordCount();
  }
};

// The drawing's file name: Delete deletes nothing there, with or without a modifier and over a
// selection, and starts nothing else (no question, no row gone); Backspace and typing edit the
// name, which Enter stores.
TEST_F(GeneratorPanelInProgramTest, TheFileNameSwallowsDelete) {
  view::qt::SheetPane* pane = OpenSheetPane("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* generator = window.findChild<QAbstractButton*>("SBGenerator");
  ASSERT_NE(generator, nullptr);
  QTest::mouseClick(generator, Qt::LeftButton, {}, generator->rect().center());
  QWidget* panel = window.findChild<QWidget*>("FormGDR");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  auto* name = panel->findChild<QLineEdit*>("Edit1");
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(name->isVisible());
  const QString before = name->text();
  ASSERT_EQ(before, "Rysunek");
  // At the name's first letter, where Delete would take it.
  QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(3, name->height() / 2));
  ASSERT_TRUE(name->hasFocus());
  ASSERT_EQ(name->cursorPosition(), 0);
  const int rows = RouteRows();
  const std::string stored = P().DMC->Config.FieldByName("Txt4").AsString();
  // Forgets whatever was recorded while the panel was being opened, so that only calls caused by
  // the Delete keys are counted.
  quiet.ClearCalls();
  const struct {
    Qt::KeyboardModifiers modifiers;
    bool selectAll;
  } cases[] = {{Qt::NoModifier, false}, {Qt::ControlModifier, false}, {Qt::ShiftModifier, false},
               {Qt::NoModifier, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.modifiers.toInt()) + (c.selectAll ? " over the whole name" : ""));
    if (c.selectAll) QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete, c.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(name->text(), before);
  }
  EXPECT_TRUE(quiet.Calls().empty()) << "Delete started something";
  EXPECT_EQ(RouteRows(), rows);
  EXPECT_EQ(P().DMC->Config.FieldByName("Txt4").AsString(), stored);
  // The other keys edit as ever.
  QTest::keyClick(name, Qt::Key_End);
  // End has dropped the selection left by the last case, so Backspace takes just the final letter:
  // "Rysunek" becomes "Rysune", then "Rysunei-2".
  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClicks(name, "i-2");
  QTest::keyClick(name, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(name->text(), "Rysunei-2");
  EXPECT_EQ(P().DMC->Config.FieldByName("Txt4").AsString(), "Rysunei-2");
  qttest::Screenshot(window, "profile-generator-file-name" + qttest::ScreenSuffix() + ".png");
}

}  // namespace
