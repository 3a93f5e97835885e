// The busy panel of the running main window: a click clears a busy flag left behind, but not while
// a write is under way. The workstation panels of a started program: their boxes write CONFIG, the
// minutes drive the autosave timer, the synchronisation box closes and reopens the windows, the
// panels stand under the tool bar and go when a sheet opens; screenshots of all three.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <stdlib.h>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "data/Program.h"
#include "shell/WindowGroups.h"
#include "shell/WindowLayout.h"
#include "shell/WorkstationPanels.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "shell/qt/WorkstationPanels.h"

namespace {

using qttest::WaitUntil;
using shell::qt::ProgramRun;

// The panel's click area covers it whole.
void Click(QWidget* busy) {
  auto* area = busy->findChild<QPushButton*>("PanelOpenClick");
  ASSERT_NE(area, nullptr);
  area->click();
}

TEST(BusyPanelTest, AClickClearsALeftOverFlagOnlyWhenNoWriteRuns) {
  const auto folder = shelltest::FreshFolder("qt");
  const auto data = folder / "dane";
  // The instance channel's socket needs a short path.
  char name[] = "/tmp/wdl-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const std::filesystem::path instance = name;
  shelltest::CopyTemplates(data);
  auto run = std::make_unique<ProgramRun>();
  ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
  ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
  data::Program& p = *run->Program();
  auto* busy = run->Main()->findChild<QWidget*>("PanelOpen");
  ASSERT_NE(busy, nullptr);

  p.BusyFlag = true;
  run->Main()->Form().ShowBusyPanel();
  EXPECT_FALSE(busy->isHidden());
  {
    tables::Session::ActionScope writing(p.Session);
    Click(busy);
    EXPECT_TRUE(p.BusyFlag);
    EXPECT_FALSE(busy->isHidden());
  }
  Click(busy);
  EXPECT_FALSE(p.BusyFlag);
  EXPECT_TRUE(busy->isHidden());
  run->Main()->close();
  run.reset();
  std::error_code ec;
  std::filesystem::remove_all(instance, ec);
}

}  // namespace

namespace {

using shell::WorkstationPanel;
using shell::qt::WorkstationPanelWindow;

class WorkstationPanelsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt-panels");
    data = folder / "dane";
    shelltest::CopyTemplates(data);
    config["Path1"] = instance.path.string();
    config["T1"] = int64_t{1};
    config["F7"] = int64_t{0};
    config["W1"] = int64_t{10};
    config["Txt9"] = std::string();
  }
  void Start() {
    shelltest::SetConfig(data, config);
    run = std::make_unique<ProgramRun>();
    ASSERT_EQ(run->Start(data, instance.path, std::nullopt), ProgramRun::Outcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return Main().StartFinished(); }));
  }
  void TearDown() override {
    if (run && run->Main() && run->Main()->isVisible()) run->Main()->close();
    run.reset();
  }
  shell::qt::MainWindow& Main() { return *run->Main(); }
  data::Program& P() { return *run->Program(); }
  int64_t Config(const char* field) { return P().DMC->Config.FieldByName(field).AsInteger(); }
  void SetConfigText(const char* field, const std::string& value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(field).SetString(value);
    c.Post();
  }
  template <class W>
  W& Child(QWidget* panel, const char* name) {
    W* w = panel->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return *w;
  }
  // The main window's repeating timer running every `ms` (the autosave timer when it is on).
  QTimer* RunningEvery(int ms) {
    for (QTimer* t : Main().findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
      if (t->isActive() && !t->isSingleShot() && t->interval() == ms) return t;
    return nullptr;
  }

  std::map<std::string, tables::Value> config;
  qttest::ShortFolder instance;
  std::filesystem::path folder, data;
  std::unique_ptr<ProgramRun> run;
};

// Types a text into the minutes box over what it holds, key by key, as the user would.
void TypeInto(QSpinBox& spin, const QString& text) {
  QLineEdit* edit = spin.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch.unicode() - '0'), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
  QApplication::processEvents();
}

TEST_F(WorkstationPanelsQtTest, TheSettingsBoxesWriteTheirValuesAtOnce) {
  Start();
  WorkstationPanelWindow* panel = Main().ShowSettingsPanel();
  ASSERT_NE(panel, nullptr);
  // Each box stores its own pair; "po uruchomieniu programu" stores 2 ticked and 1 not.
  const struct {
    const char* box;
    const char* field;
    int ticked, unticked;
  } cases[] = {{"DBCBPodpowiedzi", "P1", 1, 0}, {"DBCBHint", "P2", 1, 0},     {"DBCBInfo", "P3", 1, 0},
               {"DBCBAlert", "P4", 1, 0},       {"DBCBBackup", "W4", 1, 0},   {"DBCBW5", "W5", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    auto& box = Child<QCheckBox>(panel, c.box);
    if (!box.isChecked()) box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(Config(c.field), c.ticked);
    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(Config(c.field), c.unticked);
    EXPECT_EQ(P().DMC->Config.State(), tables::DataSetState::Browse);
  }
  // "Podpowiedzi" (left off above) silences the tool tips of the whole program; ticked, they show.
  QPushButton probe("?");
  probe.setToolTip("Podpowiedź");
  probe.show();
  QToolTip::hideText();
  QHelpEvent off(QEvent::ToolTip, QPoint(1, 1), probe.mapToGlobal(QPoint(1, 1)));
  EXPECT_TRUE(QApplication::sendEvent(&probe, &off));
  EXPECT_FALSE(QToolTip::isVisible());
  Child<QCheckBox>(panel, "DBCBPodpowiedzi").click();
  EXPECT_EQ(Config("P1"), 1);
  QHelpEvent on(QEvent::ToolTip, QPoint(1, 1), probe.mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(&probe, &on);
  EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }, 3000));
  QToolTip::hideText();
}

TEST_F(WorkstationPanelsQtTest, TheMinutesDriveTheAutosaveTimer) {
  Start();
  WorkstationPanelWindow* panel = Main().ShowSettingsPanel();
  ASSERT_NE(panel, nullptr);
  auto& spin = Child<QSpinBox>(panel, "SpinEdit1");
  auto& label = Child<QLabel>(panel, "LAutoZapis");
  EXPECT_EQ(spin.value(), 10);
  EXPECT_TRUE(label.isEnabled());
  const struct {
    const char* typed;
    int stored;
  } cases[] = {{"75", 60}, {"0", 0}, {"15", 15}, {"60", 60}, {"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInto(spin, c.typed);
    EXPECT_EQ(Config("W1"), c.stored);
    EXPECT_EQ(spin.value(), c.stored);
    EXPECT_EQ(label.isEnabled(), c.stored > 0);
    EXPECT_EQ(Main().TimerActive(shell::MainTimer::Autosave), c.stored > 0);
    if (c.stored > 0) EXPECT_NE(RunningEvery(c.stored * 60000), nullptr);
    EXPECT_EQ(Main().Form().AutosaveWasOn, c.stored > 0);
  }
  // Insert never reaches the box.
  QLineEdit* edit = spin.findChild<QLineEdit*>();
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  EXPECT_TRUE(QApplication::sendEvent(edit, &insert));
}

TEST_F(WorkstationPanelsQtTest, TheSynchronisationBoxClosesAndReopensTheWindows) {
  // The stored layout: the network sheet open at a place of its own.
  const int n = shell::LayoutNumberOfGroup(2);
  auto field = [n](int k) { return std::string(shell::LayoutFieldName(n * 10 + k)); };
  shelltest::SetLayout(data, {{field(1), 300}, {field(2), 400}, {field(3), 700}, {field(4), 200}, {field(5), 1}});
  // Not reopened at the start: the group button opens it.
  config["T10"] = int64_t{0};
  Start();
  shell::qt::GroupWindow& sheet = Main().CreateGroupWindow(n);
  Main().GroupButtonClick(2);
  ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
  struct Counter : QObject {
    int hides = 0, shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++hides;
      if (e->type() == QEvent::Show) ++shows;
      return false;
    }
  } counter;
  sheet.installEventFilter(&counter);

  WorkstationPanelWindow* panel = Main().ShowPlacementPanel();
  ASSERT_NE(panel, nullptr);
  // Opening the panel never writes T1.
  EXPECT_EQ(Config("T1"), 1);
  auto& synchro = Child<QCheckBox>(panel, "CBoxSynchro");
  EXPECT_TRUE(synchro.isChecked());
  const char* placed[] = {"DBRSiec", "DBRTrasa",  "DBROdcinki",   "DBRObiekty",
                          "DBRGeologia", "DBRPlan", "DBRProfil", "DBRRozmiar", "DBRRozmiarCfg"};
  auto enabling = [&](bool on) {
    for (const char* g : placed) EXPECT_EQ(Child<QGroupBox>(panel, g).isEnabled(), on) << g;
    EXPECT_TRUE(Child<QGroupBox>(panel, "DBRTabel").isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(panel, "DBCBMonitor").isEnabled());
  };
  enabling(true);

  // Unticking: T1 becomes 0 and the sheet closes and opens again at its stored place. Its opening
  // takes the panel away, as any sheet's does.
  QPointer<QWidget> first = panel;
  synchro.click();
  ASSERT_TRUE(WaitUntil([&] { return counter.shows > 0 && sheet.isVisible() && !first; }));
  EXPECT_GT(counter.hides, 0);
  EXPECT_EQ(Config("T1"), 0);
  EXPECT_EQ(sheet.frameGeometry().topLeft(), QPoint(300, 400));
  // The stored height; the width is the sheet's own.
  EXPECT_EQ(sheet.size(), QSize(800, 200));
  EXPECT_FALSE(P().BusyFlag);
  panel = Main().ShowPlacementPanel();
  EXPECT_FALSE(Child<QCheckBox>(panel, "CBoxSynchro").isChecked());
  EXPECT_EQ(Config("T1"), 0);
  enabling(false);

  // Ticking again: back under the placement rules.
  counter.hides = counter.shows = 0;
  Child<QCheckBox>(panel, "CBoxSynchro").click();
  ASSERT_TRUE(WaitUntil([&] { return counter.shows > 0 && sheet.isVisible(); }));
  EXPECT_GT(counter.hides, 0);
  EXPECT_EQ(Config("T1"), 1);
  panel = Main().ShowPlacementPanel();
  enabling(true);
  sheet.removeEventFilter(&counter);
}

TEST_F(WorkstationPanelsQtTest, PanelsStandUnderTheToolBarAndGoWhenASheetOpens) {
  Start();
  Main().move(40, 30);
  QApplication::processEvents();
  const QRect frame = Main().frameGeometry();
  const int top = frame.top() + shell::qt::MainWindow::kToolBarHeight + 22;
  const struct {
    WorkstationPanel which;
    const char* name;
    int left;
    QSize client;
    const char* screenshot;
  } cases[] = {
      {WorkstationPanel::Settings, "FormPanel1", 5, {195, 474}, "workstation-settings.png"},
      {WorkstationPanel::Placement, "FormPanel2", 210, {409, 317}, "workstation-placement.png"},
      {WorkstationPanel::About, "FormPanel3", 465, {210, 476}, "about.png"},
  };
  std::vector<QPointer<QWidget>> shown;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkstationPanelWindow* w = c.which == WorkstationPanel::Settings    ? Main().ShowSettingsPanel()
                                : c.which == WorkstationPanel::Placement ? Main().ShowPlacementPanel()
                                                                          : Main().ShowAboutPanel();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), c.name);
    EXPECT_EQ(Main().Panel(c.which), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // Its own size, widened only where its captions need more room.
    ASSERT_NE(w->layout(), nullptr);
    EXPECT_EQ(w->size(), c.client.expandedTo(w->layout()->totalMinimumSize()));
    EXPECT_EQ(w->pos(), QPoint(frame.left() + c.left, top));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 220, 192));
    qttest::Screenshot(*w, c.screenshot);
    shown.emplace_back(w);
  }
  // A second opening shows the same panel.
  EXPECT_EQ(Main().ShowAboutPanel(), shown.back().data());

  // A sheet opening closes and frees them all; the main window forgets them.
  Main().GroupButtonClick(2);
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : shown)
      if (w) return false;
    return true;
  }));
  for (const auto& c : cases) EXPECT_EQ(Main().Panel(c.which), nullptr);
  // The next opening makes a new panel.
  WorkstationPanelWindow* again = Main().ShowSettingsPanel();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  Main().CloseSettingsPanels();
  EXPECT_EQ(Main().Panel(WorkstationPanel::Settings), nullptr);
}

TEST_F(WorkstationPanelsQtTest, TheAboutPanelLinksToTheSiteOnlyWhenAHostIsSet) {
  Start();
  for (const char* host : {"", "wodoliniarz.example"}) {
    SCOPED_TRACE(host);
    SetConfigText("Txt9", host);
    auto* panel = static_cast<shell::qt::AboutPanel*>(Main().ShowAboutPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Child<QLabel>(panel, "LabelPP").text(), QString::fromStdString(Main().Form().ProgramTitle));
    EXPECT_EQ(Child<QLabel>(panel, "Numer").text(), QString::fromStdString(P().VersionText));
    EXPECT_EQ(Child<QLabel>(panel, "Data").text(), QString::fromStdString(Main().Form().ReleaseDate));
    std::vector<QUrl> opened;
    panel->OpenUrl = [&](const QUrl& u) {
      opened.push_back(u);
      return true;
    };
    auto& web = Child<QLabel>(panel, "Label4");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&web, &press);
    QApplication::sendEvent(&web, &release);
    if (*host) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].toString(), "http://wodoliniarz.example/");
      EXPECT_EQ(web.text(), "http://wodoliniarz.example/");
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_FALSE(web.text().startsWith("http"));
    }
    panel->close();
    QApplication::processEvents();
  }
}

}  // namespace
