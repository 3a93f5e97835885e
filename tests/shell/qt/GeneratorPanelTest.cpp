// The generator settings panel on screen: the controls each format leaves enabled, a typed path
// refused with its box while the name stays, the widgets' changes reaching CONFIG.DB, and a
// screenshot of it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/ControlNames.h"
#include "edit/Install.h"
#include "shell/qt/GeneratorPanel.h"
#include "shell/qt/QtShell.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::Press;
using qttest::SeenBox;

class GeneratorPanelQtTest : public ::testing::Test {
 protected:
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
    edit::AttachTableEvents(*program);
    program->DMC->SetConfigTableFolder();
    Config().Open();
    Config().First();
    panel = std::make_unique<shell::qt::GeneratorPanel>(*program, &main);
    panel->ShowUndocked();
  }
  void TearDown() override {
    panel.reset();
    Config().Close();
    program.reset();
    scoped.reset();
  }
  tables::Cursor& Config() { return program->DMC->Config; }
  int Field(const char* name) { return static_cast<int>(Config().FieldByName(name).AsInteger()); }
  template <class W>
  W* Find(const char* name) {
    W* w = panel->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) {
    if (auto* b = Find<QAbstractButton>(name)) b->click();
  }

  QWidget main;
  shell::qt::QtShell sh;
  std::unique_ptr<ui::ScopedShell> scoped;
  fs::path folder;
  std::unique_ptr<data::Program> program;
  std::unique_ptr<shell::qt::GeneratorPanel> panel;
};

TEST_F(GeneratorPanelQtTest, ControlsEnabledPerFormat) {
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
  QString kept = "Rysunek";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    SeenBox seen;
    if (!c.accepted) OnNextModal(Press("B1"), &seen);
    name->setFocus();
    name->setText(c.typed);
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
  Click("DBFormat0");
  lt->setText("2,5");
  emit lt->textEdited("2,5");
  os->setText("-7");
  emit os->textEdited("-7");
  Click("CBErase");
  Click("CBWersjaPL");
  Click("RGWersja1");
  Click("DBCBKolor");
  Click("DBSkalaKresk2");
  EXPECT_EQ(Field("G7"), 250);
  EXPECT_EQ(Field("G8"), 7);
  EXPECT_EQ(Field("G5"), 0);
  EXPECT_EQ(Field("G9"), 1);
  EXPECT_EQ(Field("R2"), 1);
  EXPECT_EQ(Field("C8"), 1);
  EXPECT_EQ(Field("R6"), 2);
  EXPECT_EQ(Find<QLabel>("LabelCAD")->text(), "ZWCAD");
  EXPECT_EQ(lt->text(), "2,5") << "the edit keeps what was typed";
  qttest::WaitUntil([] { return false; }, 100);
  qttest::Screenshot(*panel, "generator-panel.png");
  EXPECT_TRUE(fs::exists(qttest::ScreensFolder() / "generator-panel.png"));
}

}  // namespace
